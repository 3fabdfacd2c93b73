// What the expression compiler and the assignment commands take from the rest
// of the transformation compiler, in the terms they use: emitting an
// operation, pooling constants, reporting, finding and creating variables and
// vectors, conditions and jumps, and the program's value-stack and
// temporary-string counters. compiler_services.cc maps them onto the
// compiler's support routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/transform/operations.h"

namespace zevo::transform::expression {

// Emits OP with OPERANDS into the current section; the opcode cell's
// workspace position, 0 when the emitter failed.
std::int32_t emit_op(std::int32_t* w, Op op, std::initializer_list<std::int32_t> operands);
// The current token's value as a numeric constant number (TRNCON).
std::int32_t numeric_constant(std::int32_t* w);
// The current token's text as a string constant label (TRSCON).
std::int32_t string_constant(std::int32_t* w);

void report(std::int32_t number, std::int32_t kind, std::int32_t level);
bool command_failed();

std::int32_t current_section();
void select_section(std::int32_t section);

// The variable the current token names, which must exist (TRTARG); 0 after a
// report. AREA gets its area and the current-variable blocks the variable.
std::int32_t find_operand(std::int32_t* w, std::int32_t& area);
// The variable named NAME (TRVFND) without a report; 0 when absent.
std::int32_t look_up(std::int32_t* w, const char* name8, std::int32_t& area);
// Loads entry N of AREA's dictionary into the current-variable blocks.
void load_entry(std::int32_t* w, std::int32_t area, std::int32_t n);

// The vector dictionary's entry named by the current token, 0 none; a found
// entry is loaded into the current-variable blocks.
std::int32_t find_vector(std::int32_t* w, const char* name8);
void load_vector(std::int32_t* w, std::int32_t n);

// COUNT new anonymous scratch variables of format TYPE WIDTH.DECIMALS; the
// first one's cell (TRSCRN).
std::int32_t new_scratch_variables(std::int32_t* w, std::int32_t count, std::int32_t type,
                                   std::int32_t width, std::int32_t decimals);

// The compiled value-stack depth moves by DELTA; the program's maximum follows.
void move_depth(std::int32_t delta);
// The program needs at least N temporary string areas.
void need_temporary_strings(std::int32_t n);
// LAG is refused while TEMPORARY is in force or a model or time program is compiled.
bool lag_refused();
// The cell of workspace position P, for rewriting an emitted operation.
void set_cell(std::int32_t* w, std::int32_t p, std::int32_t value);
std::int32_t cell(const std::int32_t* w, std::int32_t p);
// Leaves a checked format in the compile state's format being compiled.
void set_format_being_compiled(std::int32_t type, std::int32_t width, std::int32_t decimals);

// The assignment target the current token names (TRTARG); 0 after a report.
// MUST_EXIST refuses a new name; otherwise a new numeric variable is made.
std::int32_t find_target(std::int32_t* w, bool must_exist, std::int32_t& area);
// BCSM with VALUE and both targets 0 (TRJMP3); its position.
std::int32_t emit_three_way_branch(std::int32_t* w, std::int32_t value);
// TRGT (TRJTGT); its label.
std::int32_t emit_jump_target(std::int32_t* w);
// Operand K + 2 of the operation at POSITION becomes VALUE (TRFIXK).
void patch_operand(std::int32_t* w, std::int32_t position, std::int32_t k, std::int32_t value);
// The entry count of AREA's dictionary (1 active, 2 scratch), and its
// truncation to N entries.
std::int32_t area_entry_count(std::int32_t* w, std::int32_t area);
void truncate_area(std::int32_t* w, std::int32_t area, std::int32_t n);

// Where the current section ends now, so that a command that must leave no
// trace can cut its operations off again.
struct SectionMark {
  std::int32_t section = 0;
  std::int32_t label = 0;   // the section's label counter
  std::int32_t block = 0;   // its current block, 0 none
  std::int32_t used = 0;    // cells used in that block
  std::int32_t depth = 0;   // the compiled value-stack depth
};
SectionMark mark_section(std::int32_t* w);
void cut_section(std::int32_t* w, const SectionMark& mark);

}  // namespace zevo::transform::expression
