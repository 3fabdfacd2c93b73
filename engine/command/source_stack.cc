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

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_source.h"
#include "engine/command/preserved_settings.h"
#include "engine/command/source_lines.h"
#include "engine/command/settings.h"
#include "engine/command/source_stack_seams.h"
#include "engine/kernel/error_report.h"
#include "zevo/transform.h"
#include "zevo/files.h"

namespace zevo::command {
namespace {

constexpr std::int32_t kLineWidth = 80;
constexpr std::int32_t kMaxDepth = blocks::kIncludeLevels + 1;
constexpr std::int32_t kEchoUnit = 4;
constexpr std::int32_t kNoOutput = -1;

// Record kinds of the pending-entry stack.
constexpr std::int32_t kTextRecord = 0;
constexpr std::int32_t kTokenRecord = 1;
constexpr std::int32_t kCharacterRecord = 2;

// The four words every record starts with.
struct RecordHeader {
  std::int32_t length;     // text length
  std::int32_t back_link;  // position of the previous record, 0 none
  std::int32_t line;       // line number
  std::int32_t kind;
};

// SEAM: the macro facility is not built, so its definition chain is empty.
// With no macro defined every line passes whole; the macro-aware line
// builder replaces this when macros land.
bool macros_defined() { return false; }

std::int32_t significant_length(const char* text, std::int32_t width) {
  for (std::int32_t n = width; n > 0; --n)
    if (text[n - 1] != ' ') return n;
  return 0;
}

bool interactive() { return static_cast<bool>(CMNGLB.INTACT); }

// The pending-entry stack's virtual file, opened as a scratch file the
// first time a record is pushed. 0 when it cannot be had.
std::int32_t pending_file() {
  if (CMNMCS.VFILE > 0) return CMNMCS.VFILE;
  std::memset(reinterpret_cast<char*>(&CMNIO) + sizeof CMNIO.NWORDS, 0,
              static_cast<std::size_t>(blocks::kInfoRecordWords) * 4);
  CMNIO.KIND = 3;
  CMNIO.SCRTCH = 1;
  blocks::blank(CMNIO.STDNAM);
  blocks::blank(CMNIO.RECFM);
  blocks::blank(CMNIO.FNAME);
  std::int32_t handle = 0;
  std::int32_t flag = -1;
  std::int32_t rc = -1;
  FDEFIN2(&handle, "MCSTACK ", &flag, &rc);
  if (rc != 0) return 0;
  std::int32_t mode = 2;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) {
    FUNDEF(&handle);
    return 0;
  }
  CMNMCS.VFILE = handle;
  return handle;
}

void put_word(std::vector<char>& out, std::int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

// A record popped from the stack.
struct PendingRecord {
  RecordHeader header{};
  std::array<std::int32_t, 3> words{};  // kind 0: status; 1: type, code, length; 2: char, class
  std::array<char, blocks::kSourceLineLength> text{};
};

// Pops the top record above the floor; false when there is none.
bool pop_record(PendingRecord& record) {
  std::int32_t file = CMNMCS.VFILE;
  std::int32_t at = CMNMCS.LASTPS;
  if (file <= 0 || at <= 0 || CMNMCS.NREC <= CMNMCS.FLOOR) return false;
  FVPNT(&file, &at);
  std::int32_t count = 4;
  std::int32_t size = 4;
  std::int32_t header[4];
  FVRDXN(&file, header, &count, &size);
  record.header = {header[0], header[1], header[2], header[3]};
  const std::int32_t length =
      std::clamp<std::int32_t>(record.header.length, 0, blocks::kSourceLineLength);
  count = record.header.kind == kTextRecord ? 1 : record.header.kind == kTokenRecord ? 3 : 2;
  FVRDXN(&file, record.words.data(), &count, &size);
  record.text.fill(' ');
  if (record.header.kind != kCharacterRecord && length > 0) {
    count = length;
    size = 1;
    FVRDXN(&file, record.text.data(), &count, &size);
  }
  FVLSET(&file, &at);
  CMNMCS.LASTPS = record.header.back_link;
  --CMNMCS.NREC;
  return true;
}

// MCPOPL: makes the next entry current in the macro reader's line buffer:
// the top pending record above the floor, else a fresh line.
void take_next_entry(bool& eof) {
  eof = false;
  std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
  if (pop_pending_entry()) return;
  read_source_line(CMNMCS.RDMODE, std::span<char>(CMAMCS.LINE, kLineWidth), eof);
  if (eof) {
    CMNMCS.LSTAT = -1;
    CMNMCS.LLEN = 0;
    std::fill_n(CMAMCS.LINE, kLineWidth, ' ');
    return;
  }
  CMNMCS.LSTAT = 1;
  CMNMCS.LLEN = significant_length(CMAMCS.LINE, CMNSTK.SEQNUM ? 72 : kLineWidth);
}

// MCPLIN: the next entry as one whole line; "END DATA" ends in-line data.
void take_whole_line(bool& eof) {
  take_next_entry(eof);
  if (eof || !CMNMCS.INDATA) return;
  constexpr std::string_view kEndData = "END DATA";
  bool ends = true;
  for (std::size_t i = 0; i < kEndData.size(); ++i)
    ends = ends && std::toupper(static_cast<unsigned char>(CMAMCS.LINE[i])) == kEndData[i];
  if (ends) CMNMCS.INDATA.set(false);
}

// SSMLIN on the no-macro path: the output line is the next entry's 80
// columns.
void build_line(std::int32_t mode, bool& eof) {
  CMNMCS.RDMODE = mode;
  if (!CMNSTK.MEXPND || !macros_defined()) CMNMCS.NOEXPN.set(true);
  take_whole_line(eof);
  CMNMCS.STLINE.set(false);
}

std::size_t level_index(std::int32_t depth) { return static_cast<std::size_t>(depth - 1); }

}  // namespace

void push_pending_line(std::string_view text, std::int32_t status) {
  std::int32_t file = pending_file();
  if (file <= 0) return;
  text = text.substr(0, std::min<std::size_t>(text.size(), blocks::kSourceLineLength));
  std::vector<char> record;
  put_word(record, static_cast<std::int32_t>(text.size()));
  put_word(record, CMNMCS.LASTPS);
  put_word(record, CMNMCS.LINENO);
  put_word(record, kTextRecord);
  put_word(record, status);
  record.insert(record.end(), text.begin(), text.end());
  auto count = static_cast<std::int32_t>(record.size());
  std::int32_t size = 1;
  std::int32_t pos = 0;
  FVLODN(&file, record.data(), &count, &size, &pos);
  CMNMCS.LASTPS = pos;
  ++CMNMCS.NREC;
}

bool pop_pending_entry() {
  PendingRecord record;
  if (!pop_record(record)) return false;
  CMNMCS.LINENO = record.header.line;
  if (record.header.kind == kTextRecord) {
    std::copy_n(record.text.begin(), kLineWidth, CMAMCS.LINE);
    CMNMCS.LSTAT = record.words[0];
    CMNMCS.LLEN = significant_length(CMAMCS.LINE, CMNSTK.SEQNUM ? 72 : kLineWidth);
  } else {
    // Token and character records belong to macro expansions, which this
    // build never writes.
    CMNMCS.LSTAT = -1;
    CMNMCS.LLEN = 0;
  }
  return true;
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
    const bool ended = static_cast<bool>(CMNSYS.INEOF);
    build_line(mode, eof);
    CMNSYS.INEOF.set(eof);
    // Every line read is counted once: the line reader counts it when the
    // line before it still waits for its echo, else it is counted here. This
    // holds for in-line data as for commands (in batch the echo of BEGIN DATA
    // has gone before the first data line comes). A line read again keeps
    // its number. The end of the input counts once (the end of the job takes
    // it off again); met again, it is no line.
    if (CMNSYS.LINENO == counted && !(ended && eof)) ++CMNSYS.LINENO;
  }
  std::copy_n(CMAMCS.LINE, line.size(), line.begin());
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
  if (!interactive()) {
    push_pending_line(std::string_view(CMASYS.LINE, kLineWidth), 1);
    --CMNSYS.LINENO;
  }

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
  next_command_line();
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

void end_include(std::span<char> line, bool& eof) {
  do {
    pop_include();
  } while (CMNINC.DEPTH > 1 && CMNSYS.INEOF);
  eof = static_cast<bool>(CMNSYS.INEOF);
  if (CMNMCS.LSTAT >= 0) pop_pending_entry();
  std::fill(line.begin(), line.end(), ' ');
  PendingRecord record;
  if (!interactive() && pop_record(record)) {
    const std::size_t n = std::min<std::size_t>(line.size(), kLineWidth);
    std::copy_n(record.text.begin(), n, line.begin());
  }
  start_input_source();
  CMNSYS.CMDRDY.set(interactive() && !eof);
  CMNSTK.ECHOCM.set(!interactive());
  CMNMCS.RDMODE = kNewCommand;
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

bool quit_nested_sources(std::int32_t* /*w*/) {
  const bool any = CMNMCS.FRAME != 0 || CMNINC.DEPTH >= 2 || CMNMCS.PRSDEP >= 1;
  while (CMNMCS.FRAME != 0) seam::close_expansion_frame();
  // Every open PRESERVE level is restored, the outermost last.
  while (CMNMCS.PRSDEP > 0) restore_saved_settings();
  while (CMNINC.DEPTH > 1) pop_include();

  std::fill_n(CMASYS.LINE, kLineWidth, ' ');
  blocks::blank(CMASYS.CMDWRD);
  CMNMCS.LINENO = 0;
  CMNMCS.PRSDEP = 0;
  CMNMCS.LASTPS = 0;
  CMNMCS.INDATA.set(false);
  CMNMCS.LINAGN.set(false);
  CMNSTK.LINAGN.set(false);
  CMNMCS.LSTAT = -1;
  CMNMCS.NREC = 0;
  CMNMCS.FLOOR = 0;
  CMNMCS.LWIDTH = kLineWidth;
  CMNMCS.LLEN = 0;
  if (CMNMCS.VFILE > 0) {
    std::int32_t file = CMNMCS.VFILE;
    std::int32_t start = 1;
    FVLSET(&file, &start);
  }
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

}  // namespace zevo::command
