// The job loop MSTASK: asks the dispatcher for work, runs the task that comes
// back (the transformation compiler, a built-in procedure, a procedure
// routine, or DLL LOAD's readying of a procedure library) and closes it: the
// pending data pass, the dictionary lock notice and, for procedures and the
// timed statuses, the elapsed-time line.
#include "engine/session/job_loop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/session/command_table.h"
#include "engine/session/front_end_notices.h"
#include "engine/session/interrupts.h"
#include "engine/kernel/job_clock.h"
#include "engine/command/command_seams.h"
#include "engine/session/job_seams.h"
#include "engine/session/library_preload.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/transform/program_state.h"
#include "zevo/casepass.h"
#include "zevo/transform.h"
#include "engine/session/procedure_libraries.h"
#include "zevo/listing.h"
#include "zevo/macro.h"
#include "zevo/output.h"
#include "zevo/timeseries.h"

namespace zevo::session {
namespace {

bool one_of(std::int32_t status, std::initializer_list<std::int32_t> statuses) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// DEFINE's status: it compiles no program.
constexpr std::int32_t kDefineStatus = 95;

// Statuses timed even when they do not read the active file.
bool timed_status(std::int32_t status) {
  return one_of(status, {4, 45, 50, 52, 54, 55, 61, 93});
}

// Statuses after which the pending data pass is not due.
bool pass_not_due(std::int32_t status) {
  return one_of(status, {7, 14, 21, 29, 30, 32, 33, 44, 67});
}

// Statuses that run nothing.
bool idle_status(std::int32_t status) {
  return one_of(status, {4, 5, 8, 25, 26, 39, 40, 41, 42, 52, 54, 56, 61, 89}) ||
         (status >= 116 && status <= 120);
}

void run_status(std::int32_t status, std::int32_t* w) {
  if (status > kLibraryOnlyStatus) return prepare_command_library(status);
  if (status == 1) return TRNSFM(w);
  if (status == 14) return DUMP(w);
  if (status == 32 || status == 33) {
    std::uint8_t begin_data = status == 33 ? 1 : 0;
    return EXECTL(&begin_data, w);
  }
  if (status == 95) return MCDEFN(w);
  if (const ProcedureRoutine routine = routine_for_status(status); !routine.name.empty())
    return run_procedure(routine.name, w, routine.mode);
  if (idle_status(status)) return;
  // A built-in procedure without its routine yet.
  command::seam::utility_not_available();
}

// "Preceding task required <s.ss> seconds elapsed." on output unit 3, in the
// first character work line.
void write_elapsed_time(std::int32_t milliseconds) {
  constexpr std::string_view kLead = "Preceding task required ";
  constexpr std::string_view kTail = " seconds elapsed.";
  constexpr std::int32_t kLineWidth = 80;
  char* line = CMNPRL.LINE1;
  std::memset(line, ' ', kLineWidth);
  std::memcpy(line, kLead.data(), kLead.size());
  const double seconds = milliseconds / 1000.0;
  std::array<char, 10> field{};
  const std::int32_t field_length = 10, start = 1, width = 10, decimals = 2;
  const double threshold = 0;
  ENCDCC(&seconds, field.data(), &field_length, &start, &width, &decimals, &threshold);
  const std::string_view digits(field.data(), field.size());
  const std::string_view number = digits.substr(std::min(digits.find_first_not_of(' '), digits.size()));
  std::size_t at = kLead.size();
  std::memcpy(line + at, number.data(), number.size());
  at += number.size();
  std::memcpy(line + at, kTail.data(), kTail.size());
  at += kTail.size();
  const std::int32_t unit = 3, lines = 3, two = 2, one = 1, none = 0;
  const auto length = static_cast<std::int32_t>(at);
  DSPLCK(&unit, &lines);
  DSPLST(&unit, &two, line, kLineWidth, &length);
  DSPLST(&unit, &one, "", 0, &none);
}

}  // namespace

void run_task(std::int32_t& status, std::int32_t* w, std::uint8_t& procedure_flag) {
  if (status <= 0) {
    if (status == 0) seam::prepare_command_source();
    dispatch_commands(status, w, procedure_flag);
    CMNGLB.NOPASS.set(CMNGLB.JOBERR >= 4);
    if (status == 0) return;
  }
  if (procedure_flag) {
    if (!casepass::closed_program_waits()) TRFINL(w);
    TRRDIC(w);
  } else {
    // A program closed for a procedure that was refused is not added to:
    // a transformation, XSAVE or a merge discards it first.
    if (status != kDefineStatus && status <= kLibraryOnlyStatus && casepass::closed_program_waits())
      casepass::discard_closed_program(w);
    CMNOBV.WRKCHG.set(false);
  }
  const bool timed = procedure_flag || timed_status(status);
  const std::int32_t started = timed ? kernel::job_times().since_second : 0;

  run_status(status, w);
  // A refused command that was to start a new active file leaves the old one.
  if (transform::settle_set_aside_file(memory::Workspace(w), static_cast<bool>(CMNGLB.ERRCMD)))
    report_restored_state(std::string_view(CMAFIL.TIME, sizeof CMAFIL.TIME));

  const bool changed = static_cast<bool>(CMNOBV.WRKCHG);
  if (changed) notify_file(2);
  std::uint8_t pass_due = !pass_not_due(status) && !CMNGLB.NOPASS ? 1 : 0;
  // The end of the procedure completes the pending pass unless the pass is
  // refused: by the job's error state, or by an error the task itself
  // reported (EXECUTE with operands runs no pass); after a procedure that
  // made its own pass nothing is left to read.
  CMNGLB.NOPASS.set(CMNGLB.NOPASS || CMNGLB.JOBERR >= 4);
  if (procedure_flag) TRENDP(w, &pass_due);
  CMNGLB.NOPASS.set(CMNGLB.JOBERR >= 4);
  LKDICT();
  if (status == 60 || changed) CHKDDT(w);

  if (timed && !CMNGLB.NOTIME) {
    std::int32_t elapsed = kernel::job_times().since_second - started;
    if (elapsed < 0) elapsed += kernel::kMillisecondsPerDay;  // the clock passed midnight
    write_elapsed_time(elapsed);
  }
  status = -1;
}

}  // namespace zevo::session
