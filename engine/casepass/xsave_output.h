// XSAVE at run time: the case projection that builds a record of the kept
// variables (OBMPRJ), the XSAV operation's record writer and counter
// (OBXSAV), and the report of the XSAVE files after the procedure. The
// operation itself is compiled by an outside procedure library; the file
// list it fills is CMNXSV.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// One entry of a projection map: COUNT cells to TARGET (from 1) of the
// scattered side, then GAP cells of the dense side passed over.
struct ProjectionEntry {
  std::int32_t target;
  std::int32_t count;
  std::int32_t gap;
};

// OBMPRJ: walks DENSE from its first cell by the N entries of MAP (3 cells
// each), copying each entry's run of 8-byte cells to SCATTERED.
void project_case(const std::byte* dense, std::byte* scattered, std::int32_t n, const std::int32_t* map);

// The operands of one XSAV operation (its cells 2 to 9 and the map after).
struct XsaveOperands {
  std::int32_t handle;
  std::int32_t file_number;
  std::int32_t write_flag;
  std::int32_t whole;
  std::int32_t length;
  std::int32_t area_position;
  std::int32_t entries;
  const std::int32_t* map;
};

// OBXSAV: when CMNOBV.XSVON, writes the case (CASE_SLOTS 8-byte cells at
// CASE) whole or projected into the record area at the workspace W's
// value position, and counts it for its file. A map or length that reaches
// outside the case, the record or the workspace, or a file number outside
// the file list, is the damaged-program error; nothing is written.
void write_xsave_record(const XsaveOperands& op, const std::byte* case_vector, std::int32_t case_slots,
                        std::int32_t* w);

// TRENDP's XSAVE report: "n XSAVE commands were processed" and per file
// "N cases were written to FILE", each file given its count and put in
// place; the counts and the number of files are cleared. Nothing when no
// XSAVE was compiled. Unless WHOLE (a pass wrote the files) each file goes
// instead, the file of its name left as it was, and the listing says so.
void report_xsave_files(bool whole);

}  // namespace zevo::casepass
