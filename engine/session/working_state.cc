// RESTRT: the restore of the working state after an interrupt, or after the
// case pass gave up a data pass. The workspace is cleared; what must survive
// it (the macro definitions, the dictionary images) goes through scratch
// files, and the working file returns to the transformation compiler's last
// return point. Control then goes back to the job loop.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/dictionary/dictionary_counts.h"
#include "engine/kernel/error_report.h"
#include "engine/session/front_end_notices.h"
#include "engine/session/interrupts.h"
#include "engine/kernel/job_clock.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/pooled_heap.h"
#include "engine/session/procedure_libraries.h"
#include "engine/session/startup_seams.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/transform.h"
#include "zevo/files.h"
#include "zevo/macro.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::session {
namespace {

constexpr std::int32_t kRestoreUnit = 2;
constexpr std::int32_t kNoActiveFile = 1;
constexpr std::int32_t kAfterProcedure = 4;

// Clears the workspace, keeping the macro definitions through their scratch
// file. The label file's end is marked with a one-word record and cut back
// to it afterwards, so that nothing written there meanwhile stays.
void clear_workspace(std::int32_t* w) {
  std::int32_t label_file = CMNGLB.LABFIL;
  std::int32_t mark = 0;
  if (label_file > 0) {
    const std::int32_t one = 1;
    std::int32_t count = 1;
    std::int32_t size = 4;
    FVLODN(&label_file, &one, &count, &size, &mark);
  }
  // The macro file is cut back the same way once the chain is read back.
  std::int32_t macro_file = CMNMAC.MACFIL;
  std::int32_t macro_mark = 0;
  std::int32_t macros = 0;
  if (w && macro_file > 0) {
    const std::int32_t one = 1;
    std::int32_t count = 1;
    std::int32_t size = 4;
    FVLODN(&macro_file, &one, &count, &size, &macro_mark);
    MCDSAV(w, &CMNMAC.CHAIN, &macros);
  }
  if (w) MEMCLR(w);
  CMNMAC.CHAIN = 0;
  if (w && macro_file > 0) {
    MCDRST(w, &macros, &CMNMAC.CHAIN);
    FVLSET(&macro_file, &macro_mark);
  }
  if (label_file > 0) FVLSET(&label_file, &mark);
}

// Matches the dictionary to the entries the active file's cases hold.
// Without a work file there are no cases to match.
void match_dictionary_to_cases(std::int32_t* w) {
  const std::int32_t entries = zevo::dict::dictionary_entries(w, 1);
  const std::int32_t held = CMNSYS.WRKFIL ? CMNSYS.RECLEN : entries;
  if (entries > held) {
    std::int32_t keep = held;
    DICTRU(&keep, w);
    kernel::report_error(36, 1, 2);
  } else if (entries < held) {
    kernel::report_error(37, 1, 5);
  }
}

void activate(std::int32_t* w, std::int32_t handle) {
  CMNDIC.HANDLE = handle;
  DICGNV(w);
}

// The dictionary copy that pending transformations were compiled against
// (image PENDING) comes back, followed by the restored dictionary's entries
// above LAST, and becomes the active dictionary.
void carry_pending_entries(std::int32_t* w, std::int32_t pending, std::int32_t last) {
  const std::int32_t restored = CMNDIC.HANDLE;
  DICGNV(w);
  const std::int32_t restored_entries = CMNDIC.NENTRY;
  CMNDIC.HANDLE = 0;
  DICRTV(&pending, w);
  const std::int32_t copy = CMNDIC.HANDLE;
  if (copy == 0) {
    // No room for the copy (reported): the restored dictionary stays.
    activate(w, restored);
    return;
  }
  DICGNV(w);
  const std::int32_t copy_entries = CMNDIC.NENTRY;
  std::int32_t expected = copy_entries + restored_entries - last;
  for (std::int32_t i = last + 1; i <= restored_entries; ++i) {
    activate(w, restored);
    std::int32_t n = i;
    DICGET(&n, w);
    activate(w, copy);
    std::int32_t position = copy_entries + i - last;
    DICPUT(&position, &expected, w);
  }
  activate(w, restored);
  std::int32_t none = 0;
  DICTRU(&none, w);
  activate(w, copy);
}

}  // namespace

void report_restored_state(std::string_view file_time) {
  std::string since = "Any changes made to the working file since ";
  since.append(file_time.substr(0, 8));
  since.resize(43 + 8, ' ');
  since.append(" have been lost.");
  const kernel::DateTimeTexts now = kernel::date_and_time_texts();
  std::string time_now = "The time now is ";
  time_now.append(now.time.data(), now.time.size());
  time_now.push_back('.');
  kernel::page_check(kRestoreUnit, 4);
  kernel::display_line(kRestoreUnit, 2, since);
  kernel::display_line(kRestoreUnit, 1, time_now);
  kernel::display_line(kRestoreUnit, 1, {});
}

void restore_working_state(std::int32_t* w) {
  reset_progress_displays();
  // The dictionary copy of TEMPORARY or a model program, when the pass ran
  // its transformations to the end.
  std::int32_t pending = CMNTPM.DICCPY;
  if (!CMNOBV.PSTART || !CMNOBV.PSEND) pending = 0;
  const std::int32_t last = pending != 0 ? CMNSYS.NVLAST : 0;
  // The pass is given up before the command source is reset, so that the
  // in-line data it did not read are passed over, and before TRESET, which
  // would take the loaded program for the compiler's block chains.
  casepass::abandon_pass();
  std::uint8_t any_open = 0;
  MCQUIT(w, &any_open);

  free_user_library();
  memory::close_heap_pool(1);
  memory::close_heap_pool(2);
  std::uint8_t keep = 0;
  TRESET(w, &keep, &keep);

  std::int32_t image = 0;
  if (CMNDIC.HANDLE != 0) {
    DICGSV(&image, w);
    std::int32_t none = 0;
    DICTRU(&none, w);
  }
  CMNDIC.HANDLE = 0;
  clear_workspace(w);
  if (image != 0) DICRTV(&image, w);

  std::uint8_t returned = 0;
  TRFLRS(w, &returned);
  if (returned != 0) {
    if (pending != 0) carry_pending_entries(w, pending, last);
    match_dictionary_to_cases(w);
    report_restored_state(std::string_view(CMNOBV.RPTIME, sizeof CMNOBV.RPTIME));
    CMNSYS.PSTATE = kAfterProcedure;
  } else {
    kernel::report_error(35, 1, 1);
    CMNSYS.PSTATE = kNoActiveFile;
  }
  next_command();
}

}  // namespace zevo::session
