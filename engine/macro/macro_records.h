// The workspace records of the macro facility: blocks of int32 cells with a
// kind in cell 1, a link in cell 2 and their size in cell 3, the cell layout
// of definitions and parameter entries, and the chain of stored definitions
// whose head is CMNMAC.CHAIN. The expansion side and the scratch file read
// these layouts as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/memory/workspace.h"

namespace zevo::macro {

using memory::Workspace;

enum BlockKind : std::int32_t {
  kDefinitionBlock = 1,
  kParameterBlock = 2,
  kPoolBlock = 3,
  kOperatorBlock = 4,
  kCodeBlock = 5,
  kToLoopBlock = 6,
  kInLoopBlock = 7,
  kIfBlock = 8,
  kBreakBlock = 9,
  kOperandBlock = 10,
};

inline constexpr std::int32_t kKindCell = 1, kLinkCell = 2, kSizeCell = 3, kFillCell = 4;
inline constexpr std::int32_t kRecordCells = 13;     // definitions and parameter entries
inline constexpr std::int32_t kCodeBlockCells = 28;  // code blocks while compiling
inline constexpr std::int32_t kNameLength = 8;

// Cells of a MacroDefinition.
namespace definition {
inline constexpr std::int32_t kParameters = 4, kCode = 5, kPool = 6, kPositionals = 7,
                              kKeywords = 8, kLocals = 9, kPoolSize = 10, kCodeLength = 11,
                              kName = 12;
}
// Cells of a MacroParameter.
namespace parameter {
inline constexpr std::int32_t kDefault = 4, kClass = 5, kNumber = 6, kExpand = 7, kDelimiting = 8,
                              kTokens = 9, kOpening = 10, kClosing = 11, kName = 12;
inline constexpr std::int32_t kPositional = 1, kKeyword = 2, kLocal = 3;
}

// A zeroed, unlinked block of SIZE cells with its kind and size (MCDBLK);
// 0 when the workspace has no room.
std::int32_t new_block(Workspace w, std::int32_t kind, std::int32_t size);
// Frees one block with the size its third cell holds.
void free_block(Workspace w, std::int32_t block);
// MCLPOP: frees the first block of the chain at HEAD.
void pop_block(Workspace w, std::int32_t& head);
// MCLFRE: frees every block of the chain at HEAD; HEAD becomes 0.
void free_chain(Workspace w, std::int32_t& head);
// MCFLAT: replaces the chain at HEAD by one block of the same KIND holding
// the TOTAL used cells of its blocks (each block's cells 5 to its fill
// cell) after four header cells; TOTAL 0 leaves HEAD 0. The old blocks are
// added to FREED for the caller to free. False when the block cannot be
// obtained (the chain is then left as it was).
bool flatten_chain(Workspace w, std::int32_t& head, std::int32_t total, std::int32_t kind,
                   std::vector<std::int32_t>& freed);
// Adds the blocks of the chain at HEAD to BLOCKS.
void collect_chain(Workspace w, std::int32_t head, std::vector<std::int32_t>& blocks);
// Frees BLOCKS, lowest address first (see macro_records.cc).
void free_blocks(Workspace w, std::vector<std::int32_t> blocks);

// The 8-character name held from CELL of BLOCK on.
std::string record_name(Workspace w, std::int32_t block, std::int32_t cell);
void set_record_name(Workspace w, std::int32_t block, std::int32_t cell, std::string_view name);
// The text of LENGTH characters from cell CELL of BLOCK on.
std::string cell_text(Workspace w, std::int32_t block, std::int32_t cell, std::int32_t length);
void set_cell_text(Workspace w, std::int32_t block, std::int32_t cell, std::string_view text,
                   std::int32_t cells);

// Frees a definition with its parameter chain, code and string pool (each
// one block or a chain of them).
void free_definition(Workspace w, std::int32_t definition);
// The stored definition named NAME (8 characters, blank-padded); 0 none.
std::int32_t find_definition(Workspace w, std::string_view name);
// Puts DEFINITION into the chain in name order; a definition of the same
// name gives up its place and is freed.
void insert_definition(Workspace w, std::int32_t definition);

// NAME blank-padded or cut to 8 characters.
std::string padded_name(std::string_view name);

}  // namespace zevo::macro
