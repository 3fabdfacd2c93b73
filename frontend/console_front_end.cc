// The console front end's answers to the engine.
#include "frontend/console_front_end.h"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <signal.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/blocks/kernel_blocks.h"
#include "engine/session/start_option_tokens.h"
#include "platform/win/code_pages.h"
#include "zevo/frontend_link.h"

namespace zevo::frontend {

std::atomic<bool> ConsoleFrontEnd::interrupt_requested{false};
std::atomic<bool> ConsoleFrontEnd::stop_requested{false};
volatile std::sig_atomic_t ConsoleFrontEnd::stop_signal = 0;
std::atomic<bool> ConsoleFrontEnd::interrupt_stops{false};
std::atomic<bool> ConsoleFrontEnd::line_typed{false};
std::atomic<bool> ConsoleFrontEnd::line_interrupted{false};

bool ConsoleFrontEnd::signal_request(int signal) {
  if (signal == SIGINT) {
    if (line_typed) {
      line_interrupted = true;
      return true;
    }
    if (!interrupt_requested.exchange(true)) {
      // A batch job ends at the interrupt, in order: the program then ends
      // as the signal would have ended it.
      if (interrupt_stops) stop_signal = SIGINT;
      return true;
    }
  }
  if (stop_requested.exchange(true)) return false;
  stop_signal = signal;
  return true;
}

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The prompt of a new command with no command or structure unfinished.
constexpr std::string_view kCommandPrompt = "ZEVO> ";
// The prompts of a new command, inside a structure or not.
constexpr std::string_view kNewCommandPrompts[] = {"ZEVO> ", "MATRIX> ", "LOOP> ", "DO IF> "};
// The prompt of a line of in-line data, and the line that ends them.
constexpr std::string_view kDataPrompt = "DATA> ";
constexpr std::string_view kEndData = "END DATA.";
// The engine's own words for an interrupt taken.
constexpr std::string_view kInterrupted = "Interrupted..";
// Lines kept in the history file.
constexpr int kHistoryLines = 1000;

// Reads the terminal for readline a character at a time, so that a stop
// request made while readline waits ends the wait (readline then returns
// what was typed, and no line is handed on), and an interrupt ends the line
// (which is then thrown away). The requests are tested with the signals
// held back and the wait lets them in, so that none arriving between the
// test and the wait goes unseen.
// Set when the wait hook broke the line being typed off; it may only at
// the prompt of a new command outside any block, where a line of the front
// end's own cannot land inside a command.
bool set_aside_requested = false;
bool may_set_aside = false;
// The text the next prompt starts with.
std::string restored_text;

int put_back_typed_text() {
  if (!restored_text.empty()) rl_insert_text(restored_text.c_str());
  restored_text.clear();
  return 0;
}

int terminal_getc(FILE* stream) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
  for (;;) {
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    const bool stop = ConsoleFrontEnd::stop_requested;
    const bool interrupted = ConsoleFrontEnd::line_interrupted;
    pollfd wait{fileno(stream), POLLIN, 0};
    const timespec tick{0, 20'000'000};
    const int ready = stop || interrupted ? 0
                      : ppoll(&wait, 1, ConsoleFrontEnd::terminal_wait_hook ? &tick : nullptr, &before);
    const int wait_error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (stop) return EOF;
    if (interrupted) return '\n';
    if (ready < 0) {
      if (wait_error == EINTR) continue;
      return EOF;
    }
    if (ready == 0) {
      if (ConsoleFrontEnd::terminal_wait_hook() && may_set_aside) {
        set_aside_requested = true;
        return '\n';
      }
      continue;
    }
    unsigned char c = 0;
    ssize_t n = read(fileno(stream), &c, 1);
    if (n == 1) return c;
    if (n == 0 || errno != EINTR) return EOF;
  }
}

bool name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
         c == '@';
}

// A line whose command word is FINISH (or its abbreviation to three letters
// or more) becomes the front end's own _FINISH, which ends an attached
// session: the user at the console means to end it.
void make_finish_ours(std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return;
  std::size_t end = start;
  while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
  if (end - start < 3 || end - start > 6 || (end < line.size() && name_character(line[end])))
    return;
  for (std::size_t i = start; i < end; ++i) {
    if (std::toupper(static_cast<unsigned char>(line[i])) != "FINISH"[i - start]) return;
  }
  line.replace(start, end - start, "_FINISH");
}

// The text of a system error: it may end with a zero byte.
std::string_view up_to_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

SessionKind session_kind(std::string_view options) {
  bool attached = true;
  bool command_file = false;
  bool listing = false;
  session::for_each_start_option(options, [&](std::string_view token) {
    if (token.size() < 2 || (token[0] != '-' && token[0] != '/')) return;
    std::size_t at = 1;
    const bool negated = lower(token[at]) == 'n';
    if (negated && ++at >= token.size()) return;
    const std::string_view value = token.substr(at + 1);
    switch (lower(token[at])) {
      case 'w':
        attached = !negated;
        break;
      case 'c':
        if (!negated && !value.empty()) command_file = true;
        break;
      case 'l':
        if (value.empty()) listing = !negated;
        break;
      default:
        break;
    }
  });
  const bool batch = !attached && command_file;
  return {batch, batch && listing};
}

std::string batch_options(std::string_view options, std::string_view file) {
  std::string text(options);
  if (!text.empty()) text += ' ';
  text += "-nw -c'";
  for (char c : file) {
    text += c;
    if (c == '\'') text += '\'';
  }
  text += "' -l";
  return text;
}

bool (*ConsoleFrontEnd::terminal_wait_hook)() = nullptr;

ConsoleFrontEnd::ConsoleFrontEnd(std::istream* input, bool interactive, std::FILE* out,
                                 std::FILE* err)
    : input_(input), interactive_(interactive), out_(out), err_(err) {}

void ConsoleFrontEnd::keep_history(std::string file) {
  history_file_ = std::move(file);
  if (history_file_.empty()) return;
  read_history(history_file_.c_str());
  history_truncate_file(history_file_.c_str(), kHistoryLines);
}

bool ConsoleFrontEnd::terminal_line(std::string& line) {
  rl_getc_function = terminal_getc;
  const std::string prompt = win::cp1252_to_utf8(prompt_);
  // An interrupt asked for while the last command ran has nothing left to
  // interrupt.
  interrupt_requested = false;
  for (;;) {
    line_interrupted = false;
    line_typed = true;
    restored_text = std::exchange(typed_so_far_, std::string());
    rl_startup_hook = put_back_typed_text;
    set_aside_requested = false;
    may_set_aside = std::string_view(prompt_).starts_with(kCommandPrompt);
    char* read = readline(prompt.c_str());
    line_typed = false;
    if (std::exchange(set_aside_requested, false)) {
      // Broken off for the front end's own work: what was typed waits for
      // the next prompt.
      typed_so_far_ = read ? read : "";
      std::free(read);
      set_aside_ = true;
      return false;
    }
    if (line_interrupted.exchange(false)) {
      std::free(read);
      const std::string_view prompt_text(prompt_);
      if (prompt_text.starts_with(kCommandPrompt) || prompt_text.starts_with(kDataPrompt)) {
        print(out_, "");
        print(out_, kInterrupted);
        print(out_, "");
      }
      if (prompt_text.starts_with(kCommandPrompt)) continue;
      if (prompt_text.starts_with(kDataPrompt)) {
        // The data typed so far are kept: they end here, as END DATA typed
        // would end them.
        line = kEndData;
      } else {
        interrupt_requested = true;
        line.clear();
      }
      return true;
    }
    if (!read) return false;
    line = read;
    std::free(read);
    if (!line.empty()) {
      add_history(line.c_str());
      // The file is written as each line is typed, so that a session that
      // ends however it ends keeps its lines.
      if (!history_file_.empty() && append_history(1, history_file_.c_str()) != 0)
        write_history(history_file_.c_str());
    }
    return true;
  }
}

bool ConsoleFrontEnd::next_line(std::string& line) {
  if (interactive_) {
    if (!terminal_line(line)) return false;
    for (std::string_view prompt : kNewCommandPrompts) {
      if (std::string_view(prompt_).starts_with(prompt)) {
        make_finish_ours(line);
        break;
      }
    }
    return true;
  }
  if (!input_) return false;
  line.clear();
  for (std::string piece;;) {
    errno = 0;
    const bool got = static_cast<bool>(std::getline(*input_, piece));
    line += piece;
    if (got && !input_->eof()) break;
    // A signal that breaks off the wait for standard input (an interrupt
    // asked for at an idle prompt) is no end of input: the wait goes on,
    // unless a stop was asked for.
    if (input_ == &std::cin && std::ferror(stdin) && errno == EINTR && !stop_requested) {
      std::clearerr(stdin);
      input_->clear();
      continue;
    }
    if (!got && line.empty()) return false;
    break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void ConsoleFrontEnd::print(std::FILE* stream, std::string_view text) {
  const bool console = stream == out_;
  if (console && output_lost_) return;
  std::FILE* other = console ? err_ : out_;
  if (other != stream && !(other == out_ && output_lost_)) std::fflush(other);
  std::string line = win::cp1252_to_utf8(text);
  line += '\n';
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size();
  // Standard error failing (the console of a batch job whose listing is on
  // standard output) loses nothing the job must deliver.
  if (console && out_ != err_ && (!written || std::ferror(stream))) {
    // Nobody reads the console any more (a closed pipe, a terminal gone):
    // the session ends as a stop request ends it, and nothing more is shown.
    output_lost_ = true;
    stop_requested = true;
  }
}

std::int32_t ConsoleFrontEnd::get(std::int32_t type, std::span<std::uint8_t> buffer,
                                  std::int32_t& length, std::int32_t& /*extra*/) {
  length = 0;
  switch (type) {
    case IPCT_LINE: {
      std::string line;
      // With a stop asked for no more lines are given: the engine sees the
      // end of its input and takes the stop at its next poll.
      if (stop_requested || !next_line(line) || stop_requested) {
        input_ended_ = true;
        return 1;
      }
      std::string text = win::utf8_to_cp1252(line);
      std::size_t n = std::min(text.size(), buffer.size());
      std::memcpy(buffer.data(), text.data(), n);
      length = static_cast<std::int32_t>(n);
      return 0;
    }
    case IPCT_ATTN:
      return interrupt_requested.exchange(false) ? 0 : 1;
    case IPCT_STOP:
      if (stop_requested.exchange(false)) {
        interrupt_requested = false;
        return 0;
      }
      // The end of a terminal session (end of file typed) asks to stop; the
      // end of a command file or a pipe is the end of the job, which the
      // engine finishes with its end-of-job lines.
      return input_ended_ && interactive_ ? 0 : 1;
    case IPCT_SYNCACK:
      // Nothing of ours reads the engine's files, so synchronising is immediate.
      return 0;
    default:  // no data chunks
      return 1;
  }
}

std::int32_t ConsoleFrontEnd::put(const Message& message) {
  switch (message.type) {
    case IPCT_CONSOLE:
    case IPCT_NOTE:
      print(out_, message.text());
      break;
    case IPCT_ECHO:
      // The echo notice serves a window of its own beside the listing; here
      // the listing, printed on the same console, already holds the line
      // (cut to the output width as in a batch listing), so it is shown once.
      break;
    case IPCT_SYSERR:
      start_failed_ = true;
      print(err_, up_to_zero(message.text()));
      break;
    case IPCT_FATAL:
      print(err_, up_to_zero(message.text()));
      break;
    case IPCT_STATUS:
      if (!message.data.empty()) prompt_ = std::string(message.text());
      break;
    case IPCT_END:
      // The job status the engine ends with: 5 when a catastrophic error,
      // a limit passed or a listing that could not be written ended the job.
      job_failed_ = CMNGLB.JOBERR >= 5;
      errors_detected_ = CMNSYS.ERRCNT > 0;
      if (out_ != err_ && !output_lost_ && (std::fflush(out_) != 0 || std::ferror(out_)))
        output_lost_ = true;
      std::fflush(err_);
      break;
    default:  // notices meant for windows this front end does not have
      break;
  }
  return 0;
}

}  // namespace zevo::frontend
