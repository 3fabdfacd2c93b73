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

 private:
  bool next_line(std::string& line);

  std::istream* input_;
  bool interactive_;
  std::FILE* out_;
  std::FILE* err_;
  std::string prompt_ = "> ";
  bool start_failed_ = false;
};

}  // namespace zevo::frontend
