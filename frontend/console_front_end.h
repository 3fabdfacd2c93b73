// The console front end: runs a command file in batch, or reads lines with
// history when standard input is a terminal. Console text and notes go to
// standard output, system errors to standard error, both converted from the
// engine's CP1252 to UTF-8; input lines are converted the other way.
#pragma once

#include <atomic>
#include <cstdio>
#include <istream>
#include <string>

#include "frontend/front_end.h"

namespace zevo::frontend {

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

  // Set from the interrupt signal: the next interrupt poll reports it.
  static std::atomic<bool> interrupt_requested;
  // Set from a second interrupt signal: the next stop poll reports it.
  static std::atomic<bool> stop_requested;

  // The interrupt signal's action: a first request asks to interrupt, a
  // second (before the engine took the first) to stop. Returns false when a
  // stop is already asked for and has not been taken yet.
  static bool signal_request();

 private:
  bool next_line(std::string& line);

  std::istream* input_;
  bool interactive_;
  std::FILE* out_;
  std::FILE* err_;
  std::string prompt_ = "> ";
  bool start_failed_ = false;
  bool input_ended_ = false;  // the end of input asks to stop
};

}  // namespace zevo::frontend
