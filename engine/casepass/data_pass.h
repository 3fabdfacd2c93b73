// The data pass: the one road by which cases reach a consumer. A procedure
// lays out the pass once (OBINIT), then per read of the active file starts
// a pass (OBPINI), takes one case per OBSERV and ends it (OBPEND); the pass
// runs the program sections, applies N OF CASES, TEMPORARY, WEIGHT and
// FILTER, marks split-file groups and rewrites the work file when needed.
#pragma once

#include <cstdint>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/files/binary_records.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/session_record.h"
#include "engine/memory/workspace.h"

namespace zevo::casepass {

void start_procedure(std::int32_t* w);  // OBINIT
void start_pass(std::int32_t* w);       // OBPINI
void next_case(std::int32_t* w);        // OBSERV
void end_pass(std::int32_t* w);         // OBPEND

// For a consumer that takes the cases one at a time and works between them
// (the time-series pass): how many of the open pass's next cases the plain
// pass reads from the work file with nothing to run and nothing due before
// them (a poll, the case counter, the end of the data or of a group), held
// by the input's buffer (IN, its block); 0 when the next case needs
// OBSERV. take_ready_case takes one of them as OBSERV would: read, counted
// and delivered.
// In line: it runs for every case of a batch.
std::int64_t ready_cases(std::int32_t* w, files::FileInfoBlock*& in);
// PLAN: the session's pass plan, as the caller holds it.
inline void take_ready_case(std::int32_t* w, files::FileInfoBlock& in, const kernel::PassPlan& plan) {
  const std::int32_t read = ++CMNOBV.NCREAD;
  if (const std::int32_t at = CMNOBV.AREA[2]) memory::Cells(w).set_real(at, static_cast<double>(read));
  CMNOBV.REJECT.set(false);
  // One of the cases ready_cases counted: the buffer holds it.
  const std::size_t bytes = plan.read_bytes;
  files::copy_slots(reinterpret_cast<std::byte*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1) * 8,
                    in.buffer.data() + in.buf_cur, bytes);
  in.buf_cur += bytes;
  in.line_serial = 0;
  if (CMNOBV.CASLFT > 0) --CMNOBV.CASLFT;
  ++CMNGLB.NPASSD;
  CMNOBV.FIRSTC.set(false);
  ++CMNOBV.DELIVD;
}

// OBPFRE with the pass's own areas: frees the program and the areas as
// KEEP_PROGRAM and KEEP_AREAS say; without KEEP_AREAS the areas are no
// longer ready.
void free_pass(std::int32_t* w, bool keep_program, bool keep_areas);

// IPCSAV: IPCT_CHANGED with FLAG as its payload.
void send_changed(std::int32_t flag);

// TRENDP: the clean-up after a procedure that reads the active file; DUE
// says whether a pass no procedure made is to be made now.
void end_procedure(std::int32_t* w, bool due);
// A closed program waits for a procedure: the last one, attached, was
// refused before its pass began. The next procedure runs it as it stands;
// a transformation discards it first, as the end of a procedure does.
bool closed_program_waits();
void discard_closed_program(std::int32_t* w);

// The case pass's part of RESTRT, before the workspace is cleared: a pass
// given up by an interrupt or a failed work file passes over the in-line
// data it did not read, and the pass, its areas and the loaded program are
// forgotten, so that the next procedure starts from nothing.
void abandon_pass();

// Passes over the in-line data that follow in the command source, up to
// and past END DATA, and lists how many lines were passed over: for data
// no pass read, and for the data of a BEGIN DATA that was refused.
void skip_inline_data();

// Drops the plan of the open pass (pass_plan.h): its cases take every step.
void forget_pass_plan();

}  // namespace zevo::casepass
