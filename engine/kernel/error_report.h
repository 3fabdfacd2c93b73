// The one reporter of errors by message number, and the hook that lets tests
// see what was reported. Every subsystem reports through report_error (or
// the exported ERROR); a test installs an ErrorCapture and asserts the
// number, kind and level, and a catastrophic error then returns to its
// caller instead of ending the session.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zevo/errors.h"

namespace zevo::kernel {

// The texts that fill a message's placeholders ")1" .. ")9", in order (a
// variable's name, say). A line of the message that holds the placeholder
// of an argument not given is left out, so that one message can add a line
// where the caller knows more.
using MessageArguments = std::initializer_list<std::string_view>;

// Levels: 1 note, 2 warning, 3 error, 4 error that stops command execution,
// 5 catastrophic; -4 is 3 in the interactive error mode and 4 otherwise.
// KIND chooses the context shown (zevo/errors.h). With a hook installed the
// hook gets the three values and nothing else happens.
void report_error(std::int32_t number, std::int32_t kind, std::int32_t level,
                  MessageArguments arguments = {});

// The text lines of message NUMBER as the message-text file holds them,
// filled from ARGUMENTS, each cut to WIDTH characters and stripped of
// trailing blanks.
struct MessageLines {
  std::vector<std::string> lines;
  std::int32_t count = 0;  // the lines shown
  bool defined = false;
  bool damaged = false;    // the file could not be read
};
MessageLines read_message_lines(std::int32_t number, std::size_t width, MessageArguments arguments = {});

// FINISH: the end-of-job lines, then the end of the session.
[[noreturn]] void finish_job();

// ASSERT: "_ASSERT(CONDITION) failed in ROUTINE" on output unit 2, then
// error 91, catastrophic (returns only under a test hook).
void assertion_failed(std::string_view routine, std::string_view condition);

// FIOER1: error NUMBER of kind 2 naming the file of HANDLE.
void report_file_error(std::int32_t handle, std::int32_t number, std::int32_t level);

// FILFMT: SPEC (blanks around it dropped) fitted into WIDTH characters.
std::string fit_file_specification(std::string_view spec, std::int32_t width);

// The end-of-job summary line for the front end (80 columns at most).
std::string end_of_job_summary(std::int32_t lines, std::int32_t errors, std::int32_t warnings,
                               std::int32_t seconds);

using ErrorHook = std::function<void(std::int32_t number, std::int32_t kind, std::int32_t level)>;
// Installs HOOK (empty: none) and returns the one it replaces.
ErrorHook set_error_hook(ErrorHook hook);

struct ReportedError {
  std::int32_t number;
  std::int32_t kind;
  std::int32_t level;
  bool operator==(const ReportedError&) const = default;
};

// Records every error reported while it lives.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::vector<ReportedError> errors;

 private:
  ErrorHook previous_;
};

}  // namespace zevo::kernel
