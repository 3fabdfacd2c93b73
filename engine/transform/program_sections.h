// The transformation program as the compilers build it: sections of chained
// workspace blocks of op cells, the one emitter TRGENO, labels and jump
// patching, the two constant sections (string constants in 13, numeric
// constants in 15 with an index beside them), reading ops back, freeing a
// section, and the listing of a section that tests compare.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/memory/workspace.h"
#include "engine/transform/operations.h"

namespace zevo::transform {

using memory::Workspace;

// Cells of a new program block at least (header of 3 included).
inline constexpr std::int32_t kProgramBlockCells = 64;
inline constexpr std::int32_t kBlockHeaderCells = 3;

// TRGENO: appends the op of CMNTLC's next opcode and operands to the current
// section. Afterwards CMNTLC.LSTPOS / LSTLAB describe it; both 0 on failure.
void emit(Workspace w);
// Sets the next opcode and operands (the rest 0) and emits.
void emit(Workspace w, Op op, std::initializer_list<std::int32_t> operands = {});

// TRGROW: reserves NEED cells in the current section (a new block when the
// current one has fewer left); LSTPOS / LSTLAB name the reserved cells.
// False after a reported failure.
bool grow(Workspace w, std::int32_t need);
// TRNGRO: the same for section 15 in 8-byte slots.
bool grow_numeric(Workspace w, std::int32_t need);

// TRGLAB: the label the next op of the current section will get, also
// stored as the last op label.
std::int32_t next_label();

// TRJMP3, TRJCND, TRJGTO, TRJTGT.
void emit_three_way(Workspace w, std::int32_t value, std::int32_t label_equal,
                    std::int32_t label_missing);
void emit_conditional_jump(Workspace w, std::int32_t value, std::int32_t label);
void emit_jump(Workspace w, std::int32_t label);
void emit_jump_target(Workspace w);

// TRFIX1, TRFIX2, TRFIXK: operand K (1-based) of the op at absolute
// position POS becomes VALUE; nothing for POS 0 or in error scan.
void fix_operand(Workspace w, std::int32_t pos, std::int32_t k, std::int32_t value);

// TROPRD with TROPND: loads the op at NEXT into CMNTLC's next opcode and
// operands and steps past it, following the chain. Returns its opcode, or 0
// at the end of the chain (BLOCK is then 0). END 0: recomputed. AT, when
// given, receives the op's position.
std::int32_t read_op(Workspace w, std::int32_t& next, std::int32_t& block, std::int32_t& end,
                     std::int32_t* at = nullptr);

// TRNCON: the current token's value as a numeric constant; its number in
// CMNTLC.RESULT (0 after a failure). Equal values share one constant.
void numeric_constant(Workspace w);
// The same for VALUE.
std::int32_t numeric_constant(Workspace w, double value);
// TRSCON: the current token's text as a string constant; its label in
// section 13 in CMNTLC.RESULT (0 after a failure).
void string_constant(Workspace w);
// The same for TEXT (at most 255 characters kept); returns the label.
std::int32_t string_constant(Workspace w, std::string_view text);

// Constants held: numeric constant N (1-based), and the count.
double numeric_constant_value(Workspace w, std::int32_t n);
std::int32_t numeric_constant_count();

// TRSFRE: frees every block of section K and resets its table entries.
void free_section(Workspace w, std::int32_t k);
// Frees the sections SECTIONS as free_section does, their blocks together.
void free_sections(Workspace w, std::span<const std::int32_t> sections);

// Blocks of section chains freed together, lowest address first. The
// workspace's free list is kept in address order from the top and a freed
// block finds its place by walking the free blocks above it; the chains of a
// program lie interleaved, so freeing them one after the other walks past
// every block freed from the chains before (quadratic in the program's
// size), where lowest first every block finds at most a few above it.
class SectionBlocks {
 public:
  // Adds BLOCK of SIZE units (cells, or slots in section 15) of section K.
  void add(std::int32_t k, std::int32_t block, std::int32_t size);
  // Adds every block of section K's chain.
  void add_chain(Workspace w, std::int32_t k);
  // Frees the blocks added; none is held after.
  void release(Workspace w);

 private:
  struct Block {
    std::int64_t first_cell;
    std::int32_t index, unit, size;
  };
  std::vector<Block> blocks_;
};

// The ops of SECTION, one line each: the name, then the operands ("LDDA 1
// 3"); a counted op shows every cell of its length. Section 13 lists its
// string constants as "label 'text'", section 15 its values.
std::string list_section(Workspace w, std::int32_t section);

}  // namespace zevo::transform
