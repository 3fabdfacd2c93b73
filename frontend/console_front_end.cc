// The console front end's answers to the engine.
#include "frontend/console_front_end.h"

#include <readline/history.h>
#include <readline/readline.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win/code_pages.h"
#include "zevo/frontend_link.h"

namespace zevo::frontend {

std::atomic<bool> ConsoleFrontEnd::interrupt_requested{false};
std::atomic<bool> ConsoleFrontEnd::stop_requested{false};

bool ConsoleFrontEnd::signal_request() {
  if (!interrupt_requested.exchange(true)) return true;
  return !stop_requested.exchange(true);
}

namespace {

// Reads the terminal for readline a character at a time, so that a stop
// request made while readline waits ends the wait (readline then returns
// what was typed, and no line is handed on).
int terminal_getc(FILE* stream) {
  for (;;) {
    if (ConsoleFrontEnd::stop_requested) return EOF;
    unsigned char c = 0;
    ssize_t n = read(fileno(stream), &c, 1);
    if (n == 1) return c;
    if (n == 0 || errno != EINTR) return EOF;
  }
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(std::istream* input, bool interactive, std::FILE* out,
                                 std::FILE* err)
    : input_(input), interactive_(interactive), out_(out), err_(err) {}

bool ConsoleFrontEnd::next_line(std::string& line) {
  if (interactive_) {
    rl_getc_function = terminal_getc;
    char* read = readline(win::cp1252_to_utf8(prompt_).c_str());
    if (!read) return false;
    line = read;
    if (!line.empty()) add_history(read);
    std::free(read);
    return true;
  }
  if (!input_ || !std::getline(*input_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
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
  auto write_line = [](std::FILE* stream, std::string_view text) {
    std::string line = win::cp1252_to_utf8(text);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
  };
  switch (message.type) {
    case IPCT_CONSOLE:
    case IPCT_NOTE:
    case IPCT_ECHO:
      write_line(out_, message.text());
      break;
    case IPCT_SYSERR:
      start_failed_ = true;
      write_line(err_, message.text());
      break;
    case IPCT_FATAL: {
      std::string_view text = message.text();
      if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
      write_line(err_, text);
      break;
    }
    case IPCT_STATUS:
      if (!message.data.empty()) prompt_ = std::string(message.text());
      break;
    case IPCT_END:
      std::fflush(out_);
      std::fflush(err_);
      break;
    default:  // notices meant for windows this front end does not have
      break;
  }
  return 0;
}

}  // namespace zevo::frontend
