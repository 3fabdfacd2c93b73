// Pieces of code that REPEATING DATA, FILE TYPE and RECORD TYPE emit alike:
// one field of the current record converted into a variable, a copy of one
// variable into another, and the inequality of two variables.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

// Where a variable stands and its string width (0 numeric).
struct VariableRef {
  std::int32_t area = 0, cell = 0, width = 0;
};

// CONV (CBCV when COLUMN_BINARY) over one field: T to COLUMN, the format
// item TYPE WIDTH.DECIMALS, RTPR, then the target item.
void emit_field_read(Workspace w, std::int32_t column, std::int32_t type, std::int32_t width,
                     std::int32_t decimals, const VariableRef& target, bool column_binary);
// TARGET := SOURCE (LDDA, LDDV, ASGN; LDDS, LDDS, ASGS for strings).
void emit_copy(Workspace w, const VariableRef& target, const VariableRef& source);
// Pushes A .NE. B (string: $NE$ over their widths); depth + 1 on the way.
void emit_not_equal(Workspace w, const VariableRef& a, const VariableRef& b);
// A new anonymous numeric scratch variable in the compiler's own format;
// its cell, 0 after a report.
std::int32_t new_hidden_number(Workspace w);
// The same of format TYPE WIDTH.DECIMALS (a string for A and AHEX).
std::int32_t new_hidden_variable(Workspace w, std::int32_t type, std::int32_t width, std::int32_t decimals);
// The maximum value-stack depth is at least the compiled depth + N.
void need_stack(std::int32_t n);

}  // namespace zevo::transform
