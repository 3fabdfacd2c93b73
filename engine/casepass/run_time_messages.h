// Run-time messages of the transformation program: the context lines that
// say where in the data a message arose, the limiter that stops run-time
// warnings after MXWARNS in the interactive error mode, and the two paths
// every operation of the executor and its out-of-line routines report by.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// QOBWRN: true when a run-time warning may be shown. Outside the interactive
// error mode always; in it the pass's warnings are counted in CMNOLC and the
// one that reaches the limit (CMNSYS.WRNLIM) reports message 92 first.
bool warning_allowed();

// OBCTXC: ">Command line: L  Current case: C  Current splitfile group: G" on
// unit 2; when ADVANCE is not 0 an empty line advanced by it follows.
void write_case_context(std::int32_t advance);

// OBCTXR: the record context of a field starting at COLUMN of a record of
// LENGTH bytes on the current input slot; ADVANCE as above.
void write_record_context(std::int32_t column, std::int32_t length, std::int32_t advance);

// The common warning path: the fallback result is already in place; the
// warning and its context are shown unless the limiter says no.
void run_time_warning(std::int32_t number);

// Warning 5212: a file whose header gives COUNT cases ended after READ;
// the pass goes on with the cases read.
void report_short_file(std::int32_t count, std::int32_t read);

// The path of the unrecoverable run-time errors 526 to 531 (and 4002 of a
// damaged program): three lines kept together, an empty line, the context,
// then ERROR at level 5, which ends the session (and returns only under a
// test hook).
void run_time_error(std::int32_t number);

}  // namespace zevo::casepass
