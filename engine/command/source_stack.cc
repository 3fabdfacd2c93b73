// SSREDC and the source stack beneath it: the next-entry readers (MCPOPL,
// MCPLIN), the line builder on the no-macro path (SSMLIN), the pending-entry
// stack, the INCLUDE push and pop (INCPSH, INCPOP) with the end of an
// INCLUDE file, and the unwinding of nested sources (SSSDIN, MCQUIT).
#include "engine/command/source_stack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/command/macro_hooks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/preserved_settings.h"
#include "engine/command/source_lines.h"
#include "engine/command/settings.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"
#include "engine/command/pending_input.h"
#include "engine/memory/workspace_state.h"
#include "zevo/transform.h"
#include "zevo/files.h"

namespace zevo::command {
namespace {

constexpr std::int32_t kLineWidth = 80;
constexpr std::int32_t kMaxDepth = blocks::kIncludeLevels + 1;
constexpr std::int32_t kEchoUnit = 4;
constexpr std::int32_t kNoOutput = -1;

bool macros_defined() { return CMNMAC.CHAIN != 0; }

std::int32_t significant_length(const char* text, std::int32_t width) {
  return static_cast<std::int32_t>(kernel::significant_size(std::string_view(text, static_cast<std::size_t>(width))));
}

bool interactive() { return static_cast<bool>(CMNGLB.INTACT); }

std::int32_t* workspace() { return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()); }

// The line builder met the end of an INCLUDE file and has handed on the
// file's last line: the level ends now, and the line the level below
// resumes with (outside interactive mode, the parked command line, which
// was built before the push) is the line read.
void end_held_include(std::int32_t mode, bool& eof) {
  read_source_line(mode, std::span<char>(CMAMCS.OUTLIN, kLineWidth), eof);
  CMNMCS.STLINE.set(true);
}

// SSMLIN: one command line into the macro reader's output line. While a
// macro is defined and the line is not taken whole, it is rebuilt from
// macro tokens, and a macro name in it starts an expansion.
void build_line(std::int32_t mode, bool& eof) {
  CMNMCS.RDMODE = mode;
  const bool defined = macros_defined();
  CMNMCS.NOEXPN.set(!CMNSTK.MEXPND || !defined);
  // With expansion off, lines pass whole once the reader holds nothing of
  // its own (a rest of a line, a token to be read again).
  const bool tokens = defined && mode != kInlineData && !CMNMCS.INDATA &&
                      (CMNSTK.MEXPND || CMNMCS.LSTAT >= 0 || top_record_kind() == kSymbolRecord ||
                       top_record_kind() == kCharacterRecord);
  if (CMNMCS.INCEND && top_record_kind() < 0) {
    end_held_include(mode, eof);
    return;
  }
  if (tokens) {
    macro_hooks().build_macro_line(mode, eof, workspace());
    // Nothing of the file was left to build: its level ends at once.
    if (eof && CMNMCS.INCEND) end_held_include(mode, eof);
    return;
  }
  take_whole_line(eof);
  std::copy_n(CMAMCS.LINE, kLineWidth, CMAMCS.OUTLIN);
  CMNMCS.LSTAT = -1;
  // The next line the tokenizer reads starts afresh.
  CMNMCS.STLINE.set(true);
}

std::size_t level_index(std::int32_t depth) { return static_cast<std::size_t>(depth - 1); }

// What an INCLUDE push parks besides the command line, for the echo when
// the file ends (CMNINC.PARKED).
constexpr std::int32_t kParkedRawLine = 1;    // the command line as read
constexpr std::int32_t kParkedReadAhead = 2;  // the line read ahead after it

}  // namespace

void push_pending_line(std::string_view text, std::int32_t pos) { push_text_record(text, pos); }

bool pop_pending_entry() {
  PoppedRecord record;
  if (!pop_record(record)) return false;
  CMNMCS.LINENO = record.line;
  std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
  if (record.kind == kTextRecord) {
    std::copy_n(record.text.begin(), kLineWidth, CMAMCS.LINE);
    std::copy(record.text.begin() + kLineWidth, record.text.end(), CMAMCS.LINE + kLineWidth);
    CMNMCS.LSTAT = record.words[0];
    CMNMCS.LLEN = significant_length(CMAMCS.LINE, CMNSTK.SEQNUM ? 72 : blocks::kSourceLineLength);
  } else {
    CMNMCS.LSTAT = -1;
    CMNMCS.LLEN = 0;
    if (record.kind == kSymbolRecord) {
      // Taken whole (in-line data): the token stands for nothing.
      CMNMSY.KIND = record.words[0];
    } else {
      CMNMCS.CHCODE = record.words[0];
      CMNMCS.CHCLS = record.words[1];
    }
  }
  return true;
}

bool take_next_entry(bool& eof, bool hold_include_end) {
  eof = false;
  std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
  if (pop_pending_entry()) return false;
  // The macro reader may ask again after the end (a string or an argument
  // list that the end cut short): the end is met again, the source is not
  // read past it.
  if (CMNMCS.ENDMET && CMNINC.DEPTH == 1) eof = true;
  else read_source_line(CMNMCS.RDMODE, std::span<char>(CMAMCS.LINE, kLineWidth), eof, hold_include_end);
  if (eof && CMNINC.DEPTH == 1 && macros_defined()) CMNMCS.ENDMET.set(true);
  if (eof) {
    CMNMCS.LSTAT = -1;
    CMNMCS.LLEN = 0;
    std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
    return false;
  }
  CMNMCS.LSTAT = 1;
  CMNMCS.LLEN = significant_length(CMAMCS.LINE, CMNSTK.SEQNUM ? 72 : kLineWidth);
  return true;
}

void take_whole_line(bool& eof) {
  take_next_entry(eof, false);
  if (eof || !CMNMCS.INDATA) return;
  constexpr std::string_view kEndData = "END DATA";
  bool ends = true;
  for (std::size_t i = 0; i < kEndData.size(); ++i)
    ends = ends && std::toupper(static_cast<unsigned char>(CMAMCS.LINE[i])) == kEndData[i];
  if (ends) CMNMCS.INDATA.set(false);
}

void read_command_line(std::int32_t mode, std::span<char> line, bool& eof) {
  if (line.size() > static_cast<std::size_t>(kLineWidth)) {
    kernel::report_error(213, 1, 5);
    eof = true;
    return;
  }
  if (CMNSTK.LINAGN) {
    CMNSTK.LINAGN.set(false);
    eof = static_cast<bool>(CMNSYS.INEOF);
  } else {
    const std::int32_t counted = CMNSYS.LINENO;
    const std::int32_t raw_lines = CMNMCS.NRAW;
    // A line the macro reader read ahead is the line read now, and so is an
    // end it met: the end is counted as read now.
    const bool ended = CMNSYS.INEOF && !CMNMCS.ENDAHD;
    CMNMCS.ENDAHD.set(false);
    commit_read_ahead();
    build_line(mode, eof);
    // When a macro call's arguments ran into the end of the input, the
    // line built from its expansion is no end, but the next read must be.
    CMNSYS.INEOF.set(eof || CMNMCS.ENDMET);
    // Every line read is counted once: the line reader counts it when the
    // line before it still waits for its echo, else it is counted here. This
    // holds for in-line data as for commands (in batch the echo of BEGIN DATA
    // has gone before the first data line comes). A line read again keeps
    // its number. The end of the input counts once (the end of the job takes
    // it off again); met again, it is no line.
    // Lines of a macro expansion are no lines of the source. A macro
    // call's arguments may read lines ahead: each of them counts, the last
    // being the line the next echo shows.
    const std::int32_t advanced = CMNSYS.LINENO - counted;
    const std::int32_t read = CMNMCS.NRAW - raw_lines;
    if (advanced < read) CMNSYS.LINENO = counted + read;
    else if (advanced == 0 && read == 0 && eof && !ended) ++CMNSYS.LINENO;
  }
  std::copy_n(CMAMCS.OUTLIN, line.size(), line.begin());
}

void start_input_source() {
  const bool interactive = static_cast<bool>(CMNGLB.INTACT);
  const bool command_start = static_cast<bool>(CMNSYS.CMDRDY);
  CMNSTK.INTACT.set(interactive);
  CMNSTK.SRCSTR.set(true);
  CMNSTK.ENDLIN.set(interactive && !command_start);
  CMNSTK.NEWCMD.set(interactive && command_start);
  CMNSTK.KEEPTM.set(false);
}

std::int32_t push_include(std::int32_t* /*w*/, std::int32_t unit, bool no_echo) {
  const std::int32_t depth = CMNINC.DEPTH;
  if (depth < 1 || depth >= kMaxDepth) return 17;
  const std::size_t at = level_index(depth);
  CMNINC.INUNIT[at] = CMNSYS.INUNIT;
  CMNINC.SEQNUM[at] = CMNSTK.SEQNUM ? 1 : 0;
  CMNINC.SRCWID[at] = CMNSTK.SRCWID;
  CMNINC.PRTUNT[at] = CMNSYS.OUTUNT[kEchoUnit - 1];
  CMNINC.INEOF[at] = CMNSYS.INEOF ? 1 : 0;
  CMNINC.INTACT[at] = CMNGLB.INTACT ? 1 : 0;
  CMNINC.FLOOR[at] = CMNMCS.FLOOR;
  CMNINC.LSTAT[at] = CMNMCS.LSTAT;
  CMNINC.LLEN[at] = CMNMCS.LLEN;
  CMNINC.NOECHO[at] = no_echo ? 1 : 0;
  std::copy_n(CMNSTA.TAG, sizeof CMNSTA.TAG, CMAINC.TEXT[at]);

  // Outside interactive mode the line read ahead to find the INCLUDE
  // command's end is parked, to be read again when the file ends; it is
  // counted again then. Typed input reads no line ahead, so nothing is
  // parked and no count is taken back.
  // With a macro defined the command line is the rebuilt one: its text as
  // read is parked for its echo, and so is a line the macro reader read
  // ahead after it, to be counted and echoed after it.
  std::int32_t parked = 0;
  if (!interactive()) {
    if (CMNMCS.RAWAHD) {
      push_pending_line(std::string_view(CMAMCS.AHDLIN, sizeof CMAMCS.AHDLIN), 1);
      CMNMCS.RAWAHD.set(false);
      parked |= kParkedReadAhead;
    }
    if (CMNMCS.RAWPND && macros_defined() && CMNMCS.FRAME == 0) {
      push_pending_line(std::string_view(CMAMCS.RAWLIN, sizeof CMAMCS.RAWLIN), 1);
      parked |= kParkedRawLine;
      CMNMCS.RAWPND.set(false);  // its cut is reported after its echo
    }
    push_pending_line(std::string_view(CMASYS.LINE, kLineWidth), 1);
    --CMNSYS.LINENO;
  }
  CMNINC.PARKED[at] = parked;

  blocks::blank(CMASYS.LINE);
  blocks::blank(CMASYS.CMDWRD);
  CMNSTK.ECHOCM.set(false);
  drop_raw_line();
  CMNINC.DEPTH = depth + 1;
  CMNSYS.INUNIT = unit;
  CMNSYS.INEOF.set(false);
  CMNGLB.INTACT.set(false);
  if (no_echo) {
    CMNSYS.OUTUNT[kEchoUnit - 1] = kNoOutput;
    CMNSTK.ECHOIN.set(false);
  }
  CMNMCS.STLINE.set(true);
  // The macro reader's current line is parked too, so that the end of the
  // file finds it again above the parked command line.
  if (CMNMCS.LSTAT >= 0)
    push_pending_line(std::string_view(CMAMCS.LINE, kLineWidth), CMNMCS.LSTAT);
  CMNMCS.LSTAT = -1;
  CMNMCS.FLOOR = CMNMCS.NREC;
  start_input_source();
  return 0;
}

void pop_include() {
  const std::int32_t depth = CMNINC.DEPTH;
  if (depth <= 1 || depth > kMaxDepth) {
    kernel::report_error(16, 1, 5);
    return;
  }
  std::int32_t input = CMNSYS.INUNIT;
  if (input > 0) FICLOS(&input);
  const std::int32_t level = depth - 1;
  CMNINC.DEPTH = level;
  const std::size_t at = level_index(level);
  CMNSYS.INUNIT = CMNINC.INUNIT[at];
  if (CMNINC.NOECHO[at] != 1 || level == 1) {
    CMNSTK.SEQNUM.set(CMNINC.SEQNUM[at] == 1);
    CMNSTK.SRCWID = CMNINC.SRCWID[at];
    if (CMNSYS.OUTUNT[kEchoUnit - 1] != CMNINC.PRTUNT[at]) {
      CMNSYS.OUTUNT[kEchoUnit - 1] = CMNINC.PRTUNT[at];
      send_setting_notice(20);
    }
    CMNSTK.ECHOIN.set(CMNSYS.OUTUNT[kEchoUnit - 1] != kNoOutput);
  }
  CMNSYS.INEOF.set(CMNINC.INEOF[at] == 1);
  CMNGLB.INTACT.set(CMNINC.INTACT[at] == 1);
  CMNMCS.FLOOR = CMNINC.FLOOR[at];
  CMNMCS.LSTAT = CMNINC.LSTAT[at];
  CMNMCS.LLEN = CMNINC.LLEN[at];
  std::copy_n(CMAINC.TEXT[at], sizeof CMNSTA.TAG, CMNSTA.TAG);
  std::fill_n(CMAINC.TEXT[at], sizeof CMNSTA.TAG, ' ');
}

bool primary_source_interactive() {
  return CMNINC.DEPTH > 1 ? CMNINC.INTACT[level_index(1)] == 1 : interactive();
}

std::string end_include(std::span<char> line, bool& eof) {
  do {
    pop_include();
  } while (CMNINC.DEPTH > 1 && CMNSYS.INEOF);
  eof = static_cast<bool>(CMNSYS.INEOF);
  if (CMNMCS.LSTAT >= 0) pop_pending_entry();
  std::fill(line.begin(), line.end(), ' ');
  std::string as_read;
  PoppedRecord record;
  if (!interactive() && pop_record(record)) {
    const std::size_t n = std::min<std::size_t>(line.size(), kLineWidth);
    std::copy_n(record.text.begin(), n, line.begin());
    // The macro reader may have met the end of the level below while it
    // read ahead for the INCLUDE command's end: the parked command still
    // comes first, and the end is met again by the next read.
    if (significant_length(line.data(), static_cast<std::int32_t>(n)) > 0) eof = false;
    const std::int32_t parked = CMNINC.PARKED[level_index(CMNINC.DEPTH)];
    if ((parked & kParkedRawLine) != 0 && pop_record(record))
      as_read.assign(record.text.begin(), record.text.end());
    if ((parked & kParkedReadAhead) != 0 && pop_record(record)) {
      blocks::set_text(CMAMCS.AHDLIN, std::string_view(record.text.data(), record.text.size()));
      CMNMCS.RAWAHD.set(true);
    }
  }
  start_input_source();
  CMNSYS.CMDRDY.set(interactive() && !eof);
  CMNSTK.ECHOCM.set(!interactive());
  CMNMCS.RDMODE = kNewCommand;
  return as_read;
}

void abandon_nested_sources(std::int32_t* w) {
  if (CMNINC.DEPTH <= 1) return;
  if (CMNGLB.ERRCMD) {
    std::uint8_t returned = 0;
    TRFLRS(w, &returned);
    if (returned != 0) {
      kernel::report_error(213, 1, 1);
    } else {
      kernel::report_error(214, 1, 1);
      CMNSYS.PSTATE = 1;
    }
  }
  quit_nested_sources(w);
}

bool quit_nested_sources(std::int32_t* w) {
  const bool any = CMNMCS.FRAME != 0 || CMNINC.DEPTH >= 2 || CMNMCS.PRSDEP >= 1;
  // The dispatcher's interrupt path passes no workspace: the session's is it.
  while (CMNMCS.FRAME != 0) macro_hooks().pop_frame(w != nullptr ? w : workspace());
  // The unread end-of-macro markers go with the stack, so no expansion is
  // open any more and calls are accepted again.
  macro_hooks().reset_expansion_state();
  // Every open PRESERVE level is restored, the outermost last.
  while (CMNMCS.PRSDEP > 0) restore_saved_settings();
  while (CMNINC.DEPTH > 1) pop_include();

  std::fill_n(CMASYS.LINE, kLineWidth, ' ');
  blocks::blank(CMASYS.CMDWRD);
  CMNMCS.LINENO = 0;
  CMNMCS.PRSDEP = 0;
  CMNMCS.LASTPS = 0;
  CMNMCS.INDATA.set(false);
  CMNMCS.INCEND.set(false);
  CMNMCS.LINAGN.set(false);
  CMNSTK.LINAGN.set(false);
  CMNMCS.LSTAT = -1;
  CMNMCS.NREC = 0;
  CMNMCS.FLOOR = 0;
  CMNMCS.LWIDTH = kLineWidth;
  CMNMCS.LLEN = 0;
  clear_pending_input();
  start_input_source();
  CMNSYS.CMDRDY.set(interactive() && !CMNSYS.INEOF);
  CMNSTK.ECHOCM.set(!interactive());
  if (any) {
    kernel::report_error(236, 1, 1);
    if (CMNSYS.ATTACH && CMNSTK.JRNSTA == 1) {
      std::int32_t journal = CMNSTK.JRNFIL;
      FCFLSH(&journal);
    }
  }
  return any;
}

namespace {

// The line reader meets the end of an INCLUDE file through this.
const bool kIncludeEndSet = [] {
  include_end() = end_include;
  return true;
}();

}  // namespace
}  // namespace zevo::command
