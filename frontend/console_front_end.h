// The console front end: runs a command file in batch, or reads lines with
// history when standard input is a terminal. Console text and notes go to
// standard output, system errors to standard error, both converted from the
// engine's CP1252 to UTF-8; input lines are converted the other way. A
// batch job run from a file writes its own listing to standard output, and
// the console's text then goes to standard error.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/front_end.h"

namespace zevo::frontend {

// What the start options make of a session, as far as the console cares.
struct SessionKind {
  bool batch = false;                       // detached, with a command file
  bool listing_to_standard_output = false;  // a batch job's listing is ours to leave alone
};

// Reads OPTIONS by the engine's rules for tokens (blanks outside quotes
// separate them; "-" or "/", an optional "n", a letter, a value), the last
// w, c and l tokens counting.
SessionKind session_kind(std::string_view options);

// The start options that run FILE as a batch job whose listing goes to
// standard output, after the user's OPTIONS.
std::string batch_options(std::string_view options, std::string_view file);

class ConsoleFrontEnd : public FrontEnd {
 public:
  // Lines come from INPUT, or from the terminal with line editing when
  // INTERACTIVE is set.
  ConsoleFrontEnd(std::istream* input, bool interactive, std::FILE* out, std::FILE* err);

  std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer, std::int32_t& length,
                   std::int32_t& extra) override;
  std::int32_t put(const Message& message) override;

  // True once the engine reported that the session could not start.
  bool start_failed() const { return start_failed_; }
  // True when the session could not start, ended on a catastrophic error
  // (the engine's job status was 5 at its end), or lost its output.
  bool session_failed() const { return start_failed_ || job_failed_ || output_lost_; }
  // True once a write to the console's output failed (its reader has gone).
  bool output_lost() const { return output_lost_; }
  // True when the job ended with errors counted (the listing's "errors
  // detected" is not 0).
  bool errors_detected() const { return errors_detected_; }
  // Keeps the lines typed in FILE between sessions: they are read back now
  // and each new one is added as it is typed. An empty FILE keeps none.
  void keep_history(std::string file);

  // Set from the interrupt signal: the next interrupt poll reports it.
  static std::atomic<bool> interrupt_requested;
  // Set while a line is typed at the terminal, and from the interrupt
  // signal then: the line is thrown away.
  static std::atomic<bool> line_typed;
  static std::atomic<bool> line_interrupted;
  // Set from a second interrupt signal, a termination signal or a failed
  // write: the next stop poll reports it.
  static std::atomic<bool> stop_requested;
  // The signal that asked for the stop; 0 when none did.
  static volatile std::sig_atomic_t stop_signal;
  // Set for batch sessions: an interrupt signal ends them in order.
  static std::atomic<bool> interrupt_stops;

  // A signal's action. SIGINT while a line is typed at the terminal throws
  // the line away. SIGINT otherwise asks to interrupt; a second one before
  // the engine took the first asks to stop. In batch the interrupt ends the
  // job in order, and either way the program ends as that signal ended it.
  // SIGTERM and SIGHUP: a stop. Returns false when a stop is already asked
  // for and has not been taken yet: the signal should then take its default
  // action.
  static bool signal_request(int signal = SIGINT);

 protected:
  bool next_line(std::string& line);
  std::FILE* out() const { return out_; }

 public:
  // Called about every 20 ms while the terminal waits for a key (a front end
  // with windows keeps them live); null: the wait is not broken off. True
  // breaks off the line being typed: next_line then returns false with
  // line_set_aside() true, and the text typed so far comes back at the
  // next prompt.
  static bool (*terminal_wait_hook)();
  // Whether the last next_line gave no line because the wait hook broke
  // the typing off (cleared by asking).
  bool line_set_aside() { return std::exchange(set_aside_, false); }

 private:
  // Reads a line at the terminal with line editing. An interrupt while it
  // is typed throws it away: at the command prompt the front end says so
  // and prompts again; at the prompt of in-line data it says so and the
  // data end there; at any other prompt (a command not finished) an empty
  // line goes to the engine with an interrupt request, so that the engine
  // abandons the command.
  bool terminal_line(std::string& line);
  // Prints TEXT (engine characters) as one line on STREAM. The other stream
  // is flushed first, so that where both reach one terminal or file each
  // message starts on a line of its own, in the order the engine sent them.
  void print(std::FILE* stream, std::string_view text);

  std::istream* input_;
  bool interactive_;
  std::FILE* out_;
  std::FILE* err_;
  std::string prompt_ = "> ";
  bool set_aside_ = false;
  std::string typed_so_far_;  // of a line broken off, typed again for the user
  bool start_failed_ = false;
  bool job_failed_ = false;
  bool output_lost_ = false;
  bool input_ended_ = false;  // the end of input asks to stop
  bool errors_detected_ = false;
  std::string history_file_;
};

}  // namespace zevo::frontend
