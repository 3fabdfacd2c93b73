// Source line input (SSGETL, FCGMVP), the journal (SSJLIN, SSJWRT) and the
// listing echoes of input lines (SSECHO, PRCARD).
#include "engine/command/source_lines.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/command/macro_hooks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"
#include "engine/kernel/interrupt_poll.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/message_payloads.h"
#include "engine/memory/workspace_state.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"

namespace zevo::command {
namespace {

using blocks::text_of;

// Lines from the front end are taken up to this width; the command source
// hands on 80 columns of them.
constexpr std::int32_t kPromptedLineWidth = 255;
constexpr std::int32_t kJournalWidth = 80;
constexpr std::int32_t kEchoUnit = 4;
constexpr std::int32_t kResultsUnit = 1;
constexpr std::int32_t kCommandWidth = 80;  // columns of a line the command source takes
constexpr std::int32_t kContextUnit = 2;
constexpr std::size_t kContextWidth = 80;
constexpr std::int32_t kCutLine = 209;
constexpr std::string_view kMainPrompt = "ZEVO> ";
constexpr std::string_view kDefinePrompt = "DEFINE> ";

constexpr std::array<std::string_view, 9> kPrompts = {
    "ZEVO> ", "CONTINUE> ", "DATA> ", "HELP> ", "USERCODE> ",
    "DEFINE> ", "MATRIX> ", "LOOP> ", "DO IF> "};

std::string_view trimmed(std::string_view text) { return text.substr(0, kernel::significant_size(text)); }

std::size_t first_nonblank(std::string_view text) {
  std::size_t n = text.find_first_not_of(' ');
  return n == std::string_view::npos ? text.size() : n;
}

// Output unit 4 (the echo of commands) reaches the paged listing.
bool echo_unit_lists() {
  std::int32_t route = CMNSYS.OUTUNT[kEchoUnit - 1];
  return route == -3 || route == -4;
}

// Right-justified N mod 10^width in WIDTH characters.
std::string counter_field(std::int32_t value, std::size_t width, std::int32_t modulus) {
  std::string digits = std::to_string(((value % modulus) + modulus) % modulus);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

// Writes PREFIX and TEXT to the listing; a text longer than the room after
// the prefix goes on over further lines with a blank prefix 3 columns wider.
void list_wrapped(std::int32_t unit, const std::string& prefix, std::string_view text) {
  const std::size_t width = static_cast<std::size_t>(std::max<std::int32_t>(CMNGLB.PAGWID, 20));
  const std::size_t p = prefix.size();
  // The echo's lines stay together on one listing page where they can.
  const auto n = static_cast<std::int32_t>(text.size());
  const auto continued_room = static_cast<std::int32_t>(width > p + 3 ? width - p - 3 : 1);
  std::int32_t lines = (n > 4 ? (n - 4) / continued_room : 0) + 1;
  std::int32_t page_unit = unit;
  DSPLCK(&page_unit, &lines);
  std::size_t room = width > p ? width - p : 1;
  std::string line = prefix;
  line.append(text.substr(0, room));
  kernel::display_line(unit, 1, line);
  text.remove_prefix(std::min(room, text.size()));
  const std::size_t indent = p + 3;
  room = width > indent ? width - indent : 1;
  while (!text.empty()) {
    line.assign(indent, ' ');
    line.append(text.substr(0, room));
    kernel::display_line(unit, 1, line);
    text.remove_prefix(std::min(room, text.size()));
  }
}

// Outside interactive input a line whose column 1 is not blank starts a
// command whatever mode it was read for; it is journaled as one, so that the
// journal run as a command file keeps the boundaries.
bool starts_batch_command(std::string_view line) {
  return !CMNGLB.INTACT && !line.empty() && line.front() != ' ';
}

void flush_journal() {
  if (CMNSTK.JRNSTA == 1) {
    std::int32_t handle = CMNSTK.JRNFIL;
    FCFLSH(&handle);
  }
}

void send_status(std::string_view text) { kernel::send_text(IPCT_STATUS, text); }

// Interrupt requests that arrive while the main prompt is shown are dropped,
// so that one pressed at an idle prompt does not abort the next command.
void poll_attention(bool discard) {
  kernel::check_interrupts();
  if (discard) {
    while (CMNSYS.INTRPT) {
      CMNSYS.INTRPT.set(false);
      kernel::check_interrupts();
    }
  }
}

// An "_ECHO" line: the text between its first two apostrophes (at least one
// character) goes to the listing and to the front end.
void handle_echo_line(std::string_view line) {
  std::size_t open = line.find('\'');
  if (open != std::string_view::npos) {
    std::size_t close = line.find('\'', open + 1);
    if (close != std::string_view::npos && close > open + 1) {
      std::string_view text = line.substr(open + 1, close - open - 1);
      kernel::display_line(kResultsUnit, 1, text);
      flush_journal();
      kernel::send_text(IPCT_ECHO, text);
    }
  }
  if (CMNSTK.ECHOIN && CMNSTK.ECHOUS && echo_unit_lists())
    list_wrapped(kEchoUnit, "-> ", trimmed(line));
}

bool is_echo_line(std::string_view line) {
  if (line.size() < 6) return false;
  constexpr std::string_view kEcho = "_ECHO ";
  for (std::size_t i = 0; i < kEcho.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != kEcho[i]) return false;
  return true;
}

// Reads one line of UNIT into LINE with the file layer.
void read_unit_line(std::int32_t unit, std::span<char> line, bool& eof) {
  std::int32_t handle = unit;
  auto size = static_cast<std::int32_t>(line.size());
  std::uint8_t at_end = 0;
  FCGMC(&handle, line.data(), &size, &at_end);
  eof = at_end != 0;
}

std::string_view pending_raw_line() {
  return std::string_view(CMAMCS.RAWLIN, static_cast<std::size_t>(std::clamp<std::int32_t>(
                                             CMNMCS.RAWLEN, 0, sizeof CMAMCS.RAWLIN)));
}

// A command line longer than the command source takes loses its end: warning
// 209 and the text lost. In-line data lines are the record reader's to
// report, against their record's length.
void report_cut_command_line(std::string_view text) {
  kernel::report_error(kCutLine, 1, 2);
  write_cut_line_context(0, text, kCommandWidth);
}

// A batch line's cut is reported after its echo, which waits for the next
// read, so that the warning follows the line it is about.
void report_cut_raw_line() {
  if (!CMNMCS.INDATA && CMNMCS.RAWLEN > kCommandWidth) report_cut_command_line(pending_raw_line());
}

// The pending raw line leaves: its echo, then (for a line read outside
// interactive mode, REPORT_CUT) the report of a cut.
void release_raw_line(bool report_cut) {
  echo_raw_line(std::string_view(CMAMCS.RAWLIN, sizeof CMAMCS.RAWLIN));
  CMNMCS.RAWPND.set(false);
  if (report_cut) report_cut_raw_line();
}

// The line before goes to the listing (it is counted now), and TEXT, just
// read, waits for its echo in its place.
void pend_raw_line(std::string_view text, bool report_cut) {
  if (CMNMCS.RAWPND) {
    ++CMNSYS.LINENO;
    release_raw_line(report_cut);
  }
  blocks::set_text(CMAMCS.RAWLIN, text);
  CMNMCS.RAWLEN = static_cast<std::int32_t>(kernel::significant_size(text.substr(0, sizeof CMAMCS.RAWLIN)));
  CMNMCS.RAWPND.set(true);
  ++CMNMCS.NRAW;
  CMNMCS.NREADS = 0;
}

}  // namespace

IncludeEnd& include_end() {
  static IncludeEnd end = nullptr;
  return end;
}

std::string_view prompt_of(std::int32_t mode) {
  if (mode < 1 || mode > static_cast<std::int32_t>(kPrompts.size())) return {};
  return kPrompts[static_cast<std::size_t>(mode - 1)];
}

void read_prompted_line(std::int32_t unit, std::span<char> line, bool& eof,
                        std::string_view prompt, std::int32_t echo_kind) {
  eof = false;
  const bool from_front_end =
      CMNINC.DEPTH == 1 && unit == CMNSYS.INUNIT && static_cast<bool>(CMNGLB.INTACT);
  if (from_front_end && CMNSYS.ATTACH) {
    const bool main_prompt = prompt.starts_with(kMainPrompt);
    for (;;) {
      send_status(prompt);
      read_unit_line(unit, line, eof);
      if (kernel::significant_size(text_of(CMASYS.CMDNAM)) > 0) send_status(text_of(CMASYS.CMDNAM));
      poll_attention(main_prompt);
      if (eof) break;
      std::string_view text(line.data(), line.size());
      if (!is_echo_line(text)) break;
      handle_echo_line(text);
    }
  } else if (from_front_end && CMNSYS.TERMIN) {
    poll_attention(false);
    CMNSYS.INTRPT.set(false);
    kernel::display_line(kEchoUnit, 1, prompt);
    read_unit_line(unit, line, eof);
    poll_attention(false);
    CMNSYS.INTRPT.set(false);
  } else {
    read_unit_line(unit, line, eof);
  }

  if (eof || !CMNSTK.ECHOIN || !echo_unit_lists()) return;
  std::string_view text = trimmed(std::string_view(line.data(), line.size()));
  if (CMNSYS.ATTACH && !CMNSTK.ECHOUS) {
    if (echo_kind == kNeverEchoed) return;
    if (echo_kind == kCommandLine && text.starts_with('_')) return;
  }
  std::string prefix;
  if (CMNSYS.ATTACH) {
    prefix = "-> ";
  } else {
    prefix = std::string(prompt);
    prefix.resize(std::max<std::size_t>(prefix.size(), 10), ' ');
  }
  list_wrapped(kEchoUnit, prefix, text);
}

void read_source_line(std::int32_t mode, std::span<char> line, bool& eof, bool hold_include_end) {
  std::array<char, kPromptedLineWidth> buffer;
  // Interactive lines are echoed as they are read, so a cut is reported at
  // once; a batch line's is reported with its echo. The state is taken
  // before the read, which may end an INCLUDE file and so change it.
  const bool interactive = static_cast<bool>(CMNSTK.INTACT);
  // A batch line the macro reader reads only to look past the line before
  // belongs to the command line after: it is held, uncounted and unechoed,
  // until that line is read.
  const bool ahead = CMNMCS.LOOKAH && !interactive && !(CMNGLB.INTACT && CMNINC.DEPTH == 1);
  commit_read_ahead();
  for (;;) {
    eof = false;
    const bool terminal = CMNGLB.INTACT && CMNINC.DEPTH == 1;
    const bool ended_before = CMNSYS.INEOF && CMNINC.DEPTH == 1;
    std::int32_t echo_kind = kAlwaysEchoed;
    bool resumed = false;
    std::string resumed_echo;
    std::span<char> got(buffer);
    if (CMNSYS.INEOF && CMNINC.DEPTH == 1) {
      // The primary source has ended, at a terminal or the front end as in
      // a file: the file layer takes a read after the end for a fault.
      eof = true;
    } else if (terminal) {
      // While a macro call's arguments are read, the prompt says which.
      std::string_view prompt;
      std::string argument;
      if (CMNMCS.FRAME != 0) {
        argument = macro_hooks().argument_prompt(reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()));
        argument.resize(std::min<std::size_t>(argument.size(), 80));
        prompt = argument;
      } else if (CMNMCS.DEFOPN && mode != kContinuation) {
        prompt = kDefinePrompt;
      } else {
        if (mode == kNewCommand)
          echo_kind = kCommandLine;
        else if (mode == kContinuation && CMASYS.CMDWRD[0] == '_')
          echo_kind = kNeverEchoed;
        std::int32_t prompt_mode = mode;
        if (CMNSTK.INTACT && mode == kNewCommand && CMNMCS.PRMSEL >= 1 && CMNMCS.PRMSEL <= 3)
          prompt_mode = 6 + CMNMCS.PRMSEL;
        prompt = prompt_of(prompt_mode);
      }
      read_prompted_line(CMNSYS.INUNIT, got, eof, prompt, echo_kind);
    } else {
      // An end held before is met without reading the file again.
      if (CMNMCS.INCEND) {
        CMNMCS.INCEND.set(false);
        eof = true;
      } else {
        read_unit_line(CMNSYS.INUNIT, got, eof);
      }
      if (eof) CMNSYS.INEOF.set(true);
      if (eof && CMNINC.DEPTH > 1 && hold_include_end) {
        // The macro reader meets the file's end as an end of input, so that
        // the line it builds ends with the file; the level ends afterwards.
        CMNMCS.INCEND.set(true);
        std::fill(line.begin(), line.end(), ' ');
        return;
      }
      if (eof && CMNINC.DEPTH > 1) {
        // The end of an INCLUDE file: the level below resumes, with the
        // line it had read ahead (already journaled) as the line read.
        resumed_echo = include_end()(got, eof);
        resumed = true;
      }
    }
    std::string_view text(got.data(), got.size());
    if (eof) std::fill(got.begin(), got.end(), ' ');
    if (!eof && !resumed && CMNSTK.JRNSTA == 1) journal_input_line(mode, text, echo_kind);
    // Lines marked ">" are the journal's record of INCLUDE files: running a
    // journal as a command file must not run them twice.
    if (!terminal && !eof && !resumed && text.front() == '>') continue;

    if (ahead && !eof) {
      blocks::set_text(CMAMCS.AHDLIN, text);
      CMNMCS.RAWAHD.set(true);
    } else if (!eof && !(resumed && CMNGLB.INTACT)) {
      // A resumed line is echoed as it was read, not as it was rebuilt.
      pend_raw_line(resumed && !resumed_echo.empty() ? std::string_view(resumed_echo) : text, !interactive);
      if (interactive && mode != kInlineData && CMNMCS.RAWLEN > static_cast<std::int32_t>(line.size()))
        report_cut_command_line(pending_raw_line());
    } else {
      // The end met while reading ahead is the next command line's too.
      if (CMNMCS.RAWPND && !ahead) {
        ++CMNSYS.LINENO;
        release_raw_line(!interactive);
      }
      if (CMNINC.DEPTH == 1) CMNMCS.ENDINP.set(true);
      if (ahead && eof && !ended_before) CMNMCS.ENDAHD.set(true);
    }
    const std::size_t n = std::min(line.size(), got.size());
    std::copy_n(got.begin(), n, line.begin());
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(n), line.end(), ' ');
    return;
  }
}

void journal_input_line(std::int32_t mode, std::string_view line, std::int32_t echo_kind) {
  if (CMNSTK.JRNSTA != 1 || mode == kHelpInput) return;
  const bool include_level = CMNINC.DEPTH > 1;
  if (include_level && !CMNSTK.ECHOIN) return;
  std::string_view text = trimmed(line);
  const std::size_t lead = first_nonblank(text);
  if (!include_level && mode != kInlineData) {
    if (echo_kind == kNeverEchoed) return;
    if (echo_kind == kCommandLine && lead < text.size() && text[lead] == '_') return;
  }
  bool cut = false;
  auto limited = [&cut](std::string_view t, std::size_t limit) {
    if (t.size() > limit) {
      cut = true;
      return t.substr(0, limit);
    }
    return t;
  };
  if (include_level) {
    write_journal_line(limited(text, kJournalWidth), true);
  } else if (mode == kInlineData) {
    write_journal_line(text, false);
  } else if (mode == kNewCommand || (mode == kContinuation && starts_batch_command(line))) {
    std::string_view body = limited(text.substr(lead), kJournalWidth);
    write_journal_line(body.empty() ? std::string_view(" ") : body, false);
  } else {
    std::string continued = " ";
    continued.append(limited(text.substr(lead), kJournalWidth - 1));
    write_journal_line(continued, false);
  }
  // A line longer than the command source takes has had its cut reported
  // (report_cut_command_line); here only the journal's own cuts are.
  if (cut && kernel::significant_size(line) <= static_cast<std::size_t>(kCommandWidth)) kernel::report_error(kCutLine, 1, 2);
}

void write_journal_line(std::string_view text, bool marked) {
  if (CMNSTK.JRNSTA != 1) return;
  std::string line;
  if (marked) {
    line = ">";
    line.append(text.substr(0, kJournalWidth - 1));
  } else {
    line = std::string(text.substr(0, kJournalWidth));
  }
  std::int32_t handle = CMNSTK.JRNFIL;
  auto length = static_cast<std::int32_t>(line.size());
  FCPMV(&handle, line.data(), &length);
}

void echo_raw_line(std::string_view text) {
  if (CMNSTK.INTACT || !CMNSTK.ECHOIN || CMNMCS.INDATA || !echo_unit_lists()) return;
  const std::string_view tag = text.size() > 72 ? text.substr(72, 8) : std::string_view{};
  const std::string prefix = batch_echo_prefix(CMNSYS.LINENO, tag) + ' ';
  std::string_view body = text;
  if (CMNSTK.SEQNUM) body = body.substr(0, 72);
  list_wrapped(kEchoUnit, prefix, trimmed(body.substr(0, 80)));
}

std::string batch_echo_prefix(std::int32_t line, std::string_view tag) {
  const std::int32_t width = CMNGLB.PAGWID;
  std::string prefix = counter_field(line, 4, 10000);
  if (width >= 89) prefix.append(1, ' ').append(counter_field(CMNSYS.CTLDEP, 2, 100));
  if (width >= 98 && CMNSTK.SEQNUM) prefix.append(1, ' ').append(tag.substr(0, 8));
  return prefix;
}

void commit_read_ahead() {
  if (!CMNMCS.RAWAHD) return;
  CMNMCS.RAWAHD.set(false);
  pend_raw_line(std::string_view(CMAMCS.AHDLIN, sizeof CMAMCS.AHDLIN), true);
}

void drop_raw_line() {
  if (!CMNMCS.RAWPND) return;
  CMNMCS.RAWPND.set(false);
  if (!CMNSTK.INTACT) report_cut_raw_line();
}

void write_cut_line_context(std::int32_t line, std::string_view text, std::int32_t kept) {
  std::string context = ">";
  if (line > 0) context += "Line: " + std::to_string(line) + "  ";
  context += "Text after column " + std::to_string(kept) + ": '";
  text = trimmed(text);
  const auto from = std::min(static_cast<std::size_t>(std::max(kept, 0)), text.size());
  // The closing quote keeps the line within the context width.
  const std::size_t room = context.size() + 1 < kContextWidth ? kContextWidth - 1 - context.size() : 0;
  context.append(text.substr(from, room));
  context += '\'';
  kernel::display_line(kContextUnit, 0, context);
  std::int32_t unit = kContextUnit, one = 1;
  DSPLCK(&unit, &one);
  kernel::display_line(kContextUnit, 1, "");
}

void echo_command_line() {
  // The line a macro call stands on is echoed before the lines of its
  // expansion, which follow as M> lines.
  if (!CMNSTK.INTACT && CMNMCS.RAWPND) release_raw_line(true);
  if (CMNSYS.MPRINT && CMNSTK.ECHOCM && !CMNMCS.INDATA && echo_unit_lists()) {
    const std::int32_t width = CMNGLB.PAGWID;
    std::string prefix = counter_field(CMNSYS.LINENO, 4, 10000);
    if (width < 89) {
      prefix += " M>";
    } else {
      prefix.append(1, ' ').append(counter_field(CMNSYS.CTLDEP, 2, 100)).append(1, ' ');
      prefix += (width >= 98 && CMNSTK.SEQNUM) ? "MACRO>   " : "M> ";
    }
    if (width < 89) prefix += ' ';
    list_wrapped(kEchoUnit, prefix, trimmed(std::string_view(CMASYS.LINE, 80)));
  }
  CMNSTK.ECHOCM.set(false);
}

}  // namespace zevo::command
