// The SET CODE listing of the program loaded for a data pass: each section
// operation by operation (before relocation, after it, or both) and the two
// constant pools, as 80-column listing lines. The loader (pass_areas.cc)
// calls it; OBDMPP and OBDMPC export it.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// OBDMPP: lists the LENGTH cells of program section SECTION (1 .. 12) that
// begin at program position START of CELLS (cells counted from 1).
void list_program_section(const std::int32_t* cells, std::int32_t start, std::int32_t length,
                          std::int32_t section);

// OBDMPC: lists a constant pool: section 13 (string constants) from CELLS,
// section 15 (numeric constants) from VALUES, LENGTH cells from START.
void list_constant_pool(const std::int32_t* cells, const double* values, std::int32_t start,
                        std::int32_t length, std::int32_t section);

}  // namespace zevo::casepass
