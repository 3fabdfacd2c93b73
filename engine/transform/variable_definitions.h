// The commands that define variables or change their dictionary entries
// while they are compiled: STRING, NUMERIC, PRINT FORMATS, FORMATS, WRITE
// FORMATS, VARIABLE LABELS and MISSING VALUES; and the variable-list reader
// they share with RECODE (TRVLIS). None of them emits an operation.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

// What TRVLIS does with each name of its list.
enum class ListMode : std::int32_t {
  kCheck = 0,         // syntax only
  kNewStrings = 1,    // STRING: new string variables with the compiler format
  kPrintFormat = 2,   // PRINT FORMATS
  kBothFormats = 3,   // FORMATS
  kWriteFormat = 4,   // WRITE FORMATS
  kNewNumerics = 5,   // NUMERIC: new numeric variables
  kCount = 6,         // RECODE INTO: the names are counted, new or existing
};

// TRVLIS: the variable list from the token after STREAM's current one; the
// first token after the list is left current. Returns false when the list
// reported an error or marked the command failed; COUNTED receives the
// names counted in mode kCount.
bool read_definition_list(Workspace w, std::int32_t stream, ListMode mode, std::int32_t* counted = nullptr);

// TRVREL: a dictionary entry that is a variable of its own (not a long
// string's continuation, nor an anonymous scratch variable's inner entry).
bool own_variable_entry(std::int32_t width, std::string_view name);

// The change of entry ENTRY of AREA reported to the front end (DICRPT
// action 4): always for a scratch variable; for an ordinary one unless it
// existed when the compiler's dictionary copy was taken.
void report_variable_change(Workspace w, std::int32_t area, std::int32_t entry);

// The command compilers (TRSTRG, TRNUMR, TRFRMT with mode 2, 3 or 4, TRVARL,
// TRMISV) in the calling form of the command table.
void compile_string(Workspace w, std::int32_t stream, std::int32_t mode);
void compile_numeric(Workspace w, std::int32_t stream, std::int32_t mode);
void compile_formats(Workspace w, std::int32_t stream, std::int32_t mode);
void compile_variable_labels(Workspace w, std::int32_t stream, std::int32_t mode);
void compile_missing_values(Workspace w, std::int32_t stream, std::int32_t mode);

}  // namespace zevo::transform
