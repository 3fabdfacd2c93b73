// The error reporter and the end of the job. ERROR prints a numbered message
// with its header and context lines on the listing, journals it, counts it
// against the limits, tells an attached front end that the command failed
// and ends the job when a limit is passed or the error is catastrophic.
// FINISH prints the end-of-job lines and leaves for WINBASEM's shutdown.
// The hook lets tests see what was reported instead. The session sits above
// the reporter: the journal and the front end's notices go through the
// services session entry installs (ReporterServices), and the session ends
// through MSEXIT and ABTERM.
#include "engine/kernel/error_report.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/integer_text.h"
#include "engine/kernel/job_clock.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/message_file_layout.h"
#include "engine/kernel/message_text.h"
#include "engine/kernel/scanner_token.h"
#include "engine/kernel/session_record.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/session.h"

namespace zevo::kernel {
namespace {

namespace layout = message_file;

// A header or text line of a message holds at most this many characters.
constexpr std::size_t kMessageLineWidth = 75;
// Number of the message that frames the text of a catastrophic error. The template below takes its
// place when cached_message returns no text; in it, )1 marks where the error's own text goes.
constexpr std::int32_t kCatastrophicFrame = 42;
constexpr std::size_t kCatastrophicLimit = 300;
constexpr std::string_view kCatastrophicTemplate =
    "The ZEVO Processor is terminating due to a catastrophic error. Any working data file is "
    "lost. )1 Restart the processor?";

std::string_view trim_right(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The session's part, through the services session entry installs.
void journal_line(std::string_view text) {
  if (auto journal = session().reporter.journal_line) journal(text);
}

void call_session(void (*service)()) {
  if (service) service();
}

// One line of a report: page control for it, then the line, and the journal.
void report_line(std::int32_t unit, std::int32_t carriage, std::string_view text, bool journal) {
  // A line with carriage 2 asks for room for two lines, any other for one.
  page_check(unit, carriage == 2 ? 2 : 1);
  display_line(unit, carriage, text);
  if (journal) journal_line(text);
}

// Assembles the value byte by byte, highest first, so the result does not depend on the machine's
// byte order: 2C 01 00 00 gives 300. The cast to uint8_t prevents sign extension of a plain char.
// A top byte of 80 or more gives a negative number, which read_message_lines takes as damage.
std::int32_t little_endian(const char* bytes) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(bytes[i]);
  return static_cast<std::int32_t>(u);
}

// While ERROR reads the message-text file, a failure of that read is the
// reader's to report (its "unable to read" lines): the file layer's own
// report of it must not come back into ERROR, which would read the file
// again, fail again, and never end.
class ReadingMessages {
 public:
  // The earlier state is kept and put back, so an inner scope does not clear the flag for an outer
  // one.
  ReadingMessages() : previous_(session().reading_messages) { session().reading_messages = true; }
  ~ReadingMessages() { session().reading_messages = previous_; }
  ReadingMessages(const ReadingMessages&) = delete;
  ReadingMessages& operator=(const ReadingMessages&) = delete;

 private:
  bool previous_;
};

// The highest placeholder ")1" .. ")9" of LINE, 0 none ("))" is none).
int highest_placeholder(std::string_view line) {
  int highest = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != ')') continue;
    if (line[i + 1] == ')') {
      // Steps over the second parenthesis so that it cannot begin a placeholder: in "))1" the 1 is
      // plain text.
      ++i;
    } else if (line[i + 1] >= '1' && line[i + 1] <= '9') {
      highest = std::max(highest, line[i + 1] - '0');
    }
  }
  return highest;
}

// LINE with its placeholders filled from ARGUMENTS, within WIDTH.
std::string filled_line(std::string_view line, MessageArguments arguments, std::size_t width) {
  // fill_template takes its arguments as equal slots in one buffer, so each is padded with blanks
  // to the longest. "AB" and "CDE" are packed as "AB CDE" with a slot length of 3. The minimum of
  // 1 keeps the slot length above zero when every argument is empty.
  std::size_t longest = 1;
  for (std::string_view a : arguments) longest = std::max(longest, a.size());
  std::string packed(longest * arguments.size(), ' ');
  std::size_t at = 0;
  for (std::string_view a : arguments) {
    packed.replace(at, a.size(), a);
    at += longest;
  }
  const TemplateArguments args{packed.data(), static_cast<std::int32_t>(longest),
                               static_cast<std::int32_t>(arguments.size())};
  std::string out(width, ' ');
  const std::int32_t length = fill_template(line, args, out.data(), static_cast<std::int32_t>(width));
  out.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(width))));
  return out;
}

}  // namespace

// Reads the lines of one message and fills in its arguments. An unknown number, or one without
// lines, returns with defined false. A read failure sets damaged; if it comes partway, the lines
// already read are kept, so a result can be both defined and damaged.
MessageLines read_message_lines(std::int32_t number, std::size_t width, MessageArguments arguments) {
  MessageLines result;
  const ReadingMessages reading;
  std::vector<std::int32_t> buffer(static_cast<std::size_t>(std::max(CMNERR.RECLEN, 1)));
  MessageLocation location = locate_message(number, buffer.data());
  if (location.io_error) {
    result.damaged = true;
    return result;
  }
  if (!location.found || location.lines <= 0) return result;
  result.defined = true;
  result.count = location.lines;
  // The offset counts words from 0 while records count from 1. With 128 words to a record, offset
  // 300 is word 44 of record 3.
  std::int32_t record = location.text_offset / CMNERR.RECLEN + 1;
  std::int32_t word = location.text_offset % CMNERR.RECLEN;
  for (std::int32_t k = 0; k < location.lines; ++k) {
    // Each line is stored as one word holding its length in words, followed by the text. The loop
    // does not change word and record itself; it relies on move_message_words to advance them, so
    // the count must be read before the text.
    char count[4];
    if (!move_message_words(buffer.data(), word, record, count, 1, 4)) {
      result.damaged = true;
      break;
    }
    const std::int32_t words = little_endian(count);
    if (words < 0) {
      result.damaged = true;
      break;
    }
    std::string line(width, ' ');
    if (!move_message_words(buffer.data(), word, record, line.data(), words,
                            static_cast<std::int32_t>(width))) {
      result.damaged = true;
      break;
    }
    const int highest = highest_placeholder(line);
    // A line that needs an argument the caller did not give is left out whole: with one argument,
    // a line containing )2 is dropped.
    if (highest > static_cast<int>(arguments.size())) continue;
    result.lines.emplace_back(trim_right(highest > 0 ? filled_line(line, arguments, width) : line));
  }
  // Dropped or unread lines must not count, since report_error uses this number to decide how much
  // room the message needs.
  result.count = static_cast<std::int32_t>(result.lines.size());
  return result;
}

namespace {

// The header line of kinds 1 to 3.
std::string header_line(std::int32_t number, std::int32_t kind, std::int32_t level) {
  std::string header = level == 1 ? ">Note # " : level == 2 ? ">Warning # " : ">Error # ";
  header += std::to_string(number);
  if (kind != 2 && kind != 3) return header;
  const TokenPlace place = current_token_place();
  if (!CMNGLB.INTACT) header += " on line " + std::to_string(place.line);
  if (kind == 3) {
    if (place.column > 0) header += " in column " + std::to_string(place.column);
    header += ".  Text: ";
    if (place.type == kEndOfCommandToken) {
      header += "(End of Command)";
    } else {
      std::string_view token = current_token_text();
      // The token gets what the header leaves of the line: after 40 characters, 35 remain. The
      // comparison comes first because the unsigned subtraction would wrap around for a header
      // already past the limit.
      std::size_t room = kMessageLineWidth > header.size() ? kMessageLineWidth - header.size() : 0;
      header += trim_right(token.substr(0, std::min(room, token.size())));
    }
  } else {
    header += ".  Command name: ";
    header += current_command_name();
  }
  return header;
}

// GETTXT of NUMBER placed into message 42, or into the built-in template.
std::string catastrophic_text(std::int32_t number) {
  const ReadingMessages reading;
  char message[kCatastrophicLimit];
  MessageTextResult text = message_text(number, message, static_cast<std::int32_t>(kCatastrophicLimit));
  // The text of the error becomes the single argument of the frame, with its length as the slot
  // length.
  TemplateArguments args{message, text.length, 1};
  char filled[kCatastrophicLimit];
  std::int32_t length =
      cached_message(kCatastrophicFrame, args, filled, static_cast<std::int32_t>(kCatastrophicLimit));
  if (length == 0) {
    length = fill_template(kCatastrophicTemplate, args, filled,
                           static_cast<std::int32_t>(kCatastrophicLimit));
  }
  length = std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(kCatastrophicLimit));
  return std::string(filled, static_cast<std::size_t>(length));
}

// Ends the job from ERROR: FINISH, or straight to the shutdown when FINISH
// is already running (an error inside it must not enter it again).
[[noreturn]] void end_job() {
  CMNGLB.JOBERR = 5;
  if (session().finishing) MSEXIT(nullptr);
  finish_job();
}

}  // namespace

void report_error(std::int32_t number, std::int32_t kind, std::int32_t level,
                  MessageArguments arguments) {
  // With a hook installed nothing is printed or counted and the job goes on, even at level 5.
  // Callers must therefore expect this function to return.
  if (ErrorHook& hook = session().error_hook) {
    hook(number, kind, level);
    return;
  }
  if (session().reading_messages) return;  // the read failed: see ReadingMessages
  const bool interactive_errors = static_cast<bool>(CMNGLB.EDMODE);
  if (kind < 0 || kind > 5) kind = 1;
  std::int32_t l = level;
  // Kinds 4 and 5 are held at level 1, so they are not counted as warnings or errors and cannot
  // end the job.
  if (kind == 4 || kind == 5) {
    l = 1;
  } else if (l == -4) {
    l = interactive_errors ? 3 : 4;
  }
  l = std::clamp(l, 1, 5);

  std::int32_t d = kind;
  // Kind 0 prints no message, but one that will pass a limit is shown as kind 1 so that the end of
  // the job is explained. The counters do not yet include this error: with ERRLIM and ERRCNT both
  // 10, a level 3 error becomes the eleventh and ends the run.
  if (kind == 0 && !interactive_errors &&
      ((l >= 3 && CMNSYS.ERRCNT >= CMNSYS.ERRLIM) ||
       (l >= 2 && CMNSYS.WRNCNT + CMNSYS.ERRCNT >= CMNSYS.WRNLIM))) {
    d = 1;
  }
  const bool journal = d != 4 && d != 5 && l != 5;
  const std::int32_t unit = d == 4 ? 1 : d == 5 ? (CMNSYS.ATTACH ? 1 : kErrorStream) : 2;

  if (d != 0) {
    const bool prefixed = d != 4 && d != 5;
    // Prefixed lines are read one character narrower, which leaves room for the ">" added below.
    MessageLines message =
        read_message_lines(number, prefixed ? kMessageLineWidth - 1 : kMessageLineWidth, arguments);
    std::int32_t k = message.count;
    if (!message.defined) {
      k = 1;
      // An undefined message of kind 4 is shown with a header like kind 1. The unit and the
      // journal flag were settled above from kind 4, so it still goes to unit 1 and is not
      // journaled.
      if (d == 4) d = 1;
    }
    const std::int32_t left = lines_remaining(unit);
    // Kind 4 needs three lines beyond the message, the others seven. For a two-line message with
    // eight lines left, kind 4 stays on the page and kind 1 calls for page control.
    if (left < k + 3 || (d != 4 && left < k + 7)) page_check(unit, -1);
    if (d != 4 && d != 5) report_line(unit, 2, header_line(number, d, l), journal);
    const std::string prefix = d != 4 && d != 5 ? ">" : "";
    if (message.defined) {
      for (const std::string& line : message.lines) {
        report_line(unit, 1, trim_right(prefix + line), journal);
      }
    } else if (!message.damaged) {
      report_line(unit, 1, ">The message is undefined.", journal);
    }
    if (message.damaged) {
      page_check(unit, 2);
      for (std::string_view line : {">Unable to read from the error message file (ZEVO.ERR).",
                                    ">The file appears to have been damaged."}) {
        display_line(unit, 1, line);
        if (journal) journal_line(line);
      }
    }
  }

  // Counted only after the message is out and before the limits are tested, so the tests below
  // include this error. Levels 4 and 5 count as errors too.
  if (l >= 3) ++CMNSYS.ERRCNT;
  if (l == 2) ++CMNSYS.WRNCNT;

  bool terminate = l >= 5;
  if (l >= 5) {
    report_line(unit, 1, ">This is an error from which ZEVO cannot recover.", false);
  } else {
    // JOBERR still holds the worst level before this error, as it is raised further down. The
    // notice therefore appears on first reaching level 4 and is not repeated. The NOPASS test
    // below depends on the same order.
    if (l >= 4 && CMNGLB.JOBERR < 4) {
      report_line(unit, 1, ">No further commands will be executed.  Error scan continues.", false);
    }
    if (l == 3 && !CMNGLB.NOPASS) report_line(unit, 1, ">This command not executed.", false);
    // Reaching the limit is allowed and passing it ends the job: with a limit of 10 the eleventh
    // error terminates. Interactive errors are exempt from both limits.
    if (l >= 3 && CMNSYS.ERRCNT > CMNSYS.ERRLIM && !interactive_errors) {
      report_line(unit, 1,
                  ">The limit of " + std::to_string(CMNSYS.ERRLIM) + " errors has been exceeded.",
                  false);
      terminate = true;
    }
    // Testing terminate keeps a second limit notice from following the first.
    if (l >= 2 && !terminate && CMNSYS.WRNCNT + CMNSYS.ERRCNT > CMNSYS.WRNLIM &&
        !interactive_errors) {
      report_line(unit, 1,
                  ">The limit of " + std::to_string(CMNSYS.WRNLIM) +
                      " warnings plus errors has been exceeded.",
                  false);
      terminate = true;
    }
  }

  // JOBERR keeps the worst level so far; a later, milder error does not lower it.
  CMNGLB.JOBERR = std::max(CMNGLB.JOBERR, l);
  if (l >= 3) {
    CMNGLB.ERRCMD.set(true);
    CMNGLB.NOPASS.set(true);
    call_session(session().reporter.command_failed);
  }

  if (terminate) {
    report_line(2, 1, ">The ZEVO run will terminate now.", false);
    // Only level 5 takes this path; a run stopped by a limit goes directly to end_job. With ABORT
    // set, ABTERM is called before the working file is given up or the catastrophic text is built.
    if (l == 5) {
      if (CMNSYS.ABORT) ABTERM(nullptr);
      call_session(session().reporter.working_file_gone);
      const std::string text = catastrophic_text(number);
      if (auto catastrophic = session().reporter.catastrophic) catastrophic(text);
    }
    end_job();
  }
  // Reached only when the job goes on, since end_job does not return. The blank line also follows
  // a kind 0 error that was raised to kind 1 above.
  if (d >= 1 && d <= 3) {
    page_check(unit, 1);
    display_line(unit, 1, "", 0);
  }
}

std::string end_of_job_summary(std::int32_t lines, std::int32_t errors, std::int32_t warnings,
                               std::int32_t seconds) {
  std::string line = "End of job:  ";
  line += std::to_string(lines) + " command lines  ";
  line += std::to_string(errors) + " errors  ";
  line += std::to_string(warnings) + " warnings";
  const std::string elapsed = std::to_string(seconds);
  // The test leaves out the eight characters of " seconds": 72 plus 8 is the limit of 80, so an
  // elapsed time that is added is not cut by the substr below. If it does not fit, it is left out
  // whole.
  if (line.size() + 2 + elapsed.size() <= 72) line += "  " + elapsed + " seconds";
  return line.substr(0, 80);
}

void finish_job() {
  // Set before any other step, so that a terminating error raised during the shutdown makes
  // end_job call MSEXIT instead of entering this function again.
  session().finishing = true;
  call_session(session().reporter.working_file_gone);
  call_session(session().reporter.give_up_files_being_written);

  const JobTimes times = job_times();
  // Milliseconds are rounded to the nearest second: 1499 gives 1 and 1500 gives 2.
  const std::int32_t elapsed = (times.since_first + 500) / 1000;
  const std::int32_t lines = CMNSYS.LINENO - (CMNSYS.INEOF ? 1 : 0);

  // Room for the whole block is requested once, because the display_line calls below do no page
  // check of their own.
  page_check(3, 7);
  struct EndLine {
    std::int32_t carriage;
    std::int32_t value;
    std::string_view text;
  };
  const EndLine end_lines[] = {
      {2, lines, " command lines read."},
      {1, CMNSYS.ERRCNT, " errors detected."},
      {1, CMNSYS.WRNCNT, " warnings issued."},
      {1, elapsed, " seconds elapsed time."},
  };
  char* work = CMNPRL.LINE1;
  for (const EndLine& e : end_lines) {
    blocks::blank(CMNPRL.LINE1);
    // The value takes the first six characters and the text follows directly, its leading blank
    // separating the two.
    encode_integer_right(e.value, std::span<char>(work, 6));
    std::memcpy(work + 6, e.text.data(), e.text.size());
    display_line(3, e.carriage, std::string_view(work, 6 + e.text.size()));
  }
  display_line(3, 1, "       End of job.");

  const std::int32_t summary_class = CMNSYS.ATTACH ? kPagedListing : kErrorStream;
  // If unit 3 already has this class, the lines above have gone there and the summary would repeat
  // them.
  if (!unit_has_class(3, summary_class)) {
    page_check(summary_class, 2);
    display_line(summary_class, 2, end_of_job_summary(lines, CMNSYS.ERRCNT, CMNSYS.WRNCNT, elapsed));
  }
  if (!CMNSYS.ATTACH) display_line(kErrorStream, 1, "", 0);

  // Variable sets are closed before the files, and the files before MSEXIT, which must not return
  // because this function is declared not to.
  call_session(session().reporter.close_variable_sets);
  std::int32_t all = 0;
  FICLOS(&all);
  FUNDEF(&all);
  XCPCLS();
  MSEXIT(nullptr);
}

void assertion_failed(std::string_view routine, std::string_view condition) {
  const auto width = static_cast<std::size_t>(std::clamp(CMNGLB.PAGWID, 0, kListingWidth));
  std::string line = "_ASSERT(";
  // 8 and 12 are the lengths of "_ASSERT(" and ") failed in ". The condition gives way first: at
  // width 72, a condition of 50 and a routine name of 10 would need 80, so only the name is
  // printed.
  if (8 + condition.size() + 12 + routine.size() <= width) line += condition;
  line += ") failed in ";
  if (line.size() + routine.size() <= width) line += routine;
  page_check(2, 1);
  display_line(2, 1, line.substr(0, kListingWidth));
  // Level 5 ends the job, so the line naming the assertion has to be displayed first.
  report_error(91, 1, 5);
}

void report_file_error(std::int32_t handle, std::int32_t number, std::int32_t level) {
  // The message comes before the file name, so an error that ends the job does not reach the line
  // about the file.
  report_error(number, 2, level);
  std::string line = ">The error involves file ";
  std::string_view spec;
  if (handle >= 1 && handle <= 999) {
    char name[8];
    FINFO2(&handle, name);
    // The view points into CMNIO, which the FINFO2 call has just filled, so it must be used before
    // another call changes that block. For a handle outside 1 to 999, or a KIND of -1, the name
    // stays empty.
    if (CMNIO.KIND != -1) spec = std::string_view(CMNIO.FNAME, sizeof CMNIO.FNAME);
  }
  // 25 is the length of the introductory text, so the file name gets the rest of the page width.
  line += fit_file_specification(spec, std::max(CMNGLB.PAGWID - 25, 0));
  display_line(2, 0, line.substr(0, kListingWidth));
}

std::string fit_file_specification(std::string_view spec, std::int32_t width) {
  std::size_t first = spec.find_first_not_of(' ');
  if (first == std::string_view::npos || width <= 0) return {};
  spec = trim_right(spec.substr(first));
  const auto w = static_cast<std::size_t>(width);
  const std::size_t s = spec.size();
  if (s <= w) return std::string(spec);
  // Three characters or fewer leave no room for text beside the dots, so the start alone is
  // returned.
  if (w <= 3) return std::string(spec.substr(0, w));
  auto separator = [](char c) { return c == '/' || c == '\\'; };
  // Starting at the full width makes the test below fail when there are fewer than two separators,
  // which selects the split in the middle.
  std::size_t h = w;
  int seen = 0;
  for (std::size_t i = 0; i < s; ++i) {
    if (separator(spec[i]) && ++seen == 2) {
      h = i + 1;
      break;
    }
  }
  std::string_view tail;
  if (h + 3 < w) {
    const std::size_t r = w - h - 3;
    tail = spec.substr(s - r);
    for (std::size_t i = s - r; i < s; ++i) {
      if (separator(spec[i])) {
        tail = spec.substr(i);
        break;
      }
    }
  } else {
    // Shares the space beside the dots between both ends: width 20 leaves 17, of which 8 go to the
    // start and 9 to the tail.
    h = (w - 3) / 2;
    tail = spec.substr(s - (w - 3 - h));
  }
  std::string result(spec.substr(0, h));
  result += "...";
  result += tail;
  return result;
}

// Hands back the replaced hook so that the caller can reinstall it later.
ErrorHook set_error_hook(ErrorHook hook) {
  ErrorHook previous = std::move(session().error_hook);
  session().error_hook = std::move(hook);
  return previous;
}

// The hook holds a pointer to this object, so the object must stay in place while installed.
// Nested captures must end in reverse order, because each destructor puts back the hook it found.
ErrorCapture::ErrorCapture()
    : previous_(set_error_hook([this](std::int32_t number, std::int32_t kind, std::int32_t level) {
        errors.push_back({number, kind, level});
      })) {}

ErrorCapture::~ErrorCapture() { set_error_hook(std::move(previous_)); }

}  // namespace zevo::kernel
