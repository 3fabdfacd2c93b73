// The one reporter of errors by message number, and the hook that lets tests
// see what was reported. Every subsystem reports through report_error (or
// the exported ERROR); a test installs an ErrorCapture and asserts the
// number, kind and level, and a catastrophic error then returns to its
// caller instead of ending the session.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "zevo/export.h"

namespace zevo::kernel {

// Levels: 1 note, 2 warning, 3 error, 4 error that stops command execution,
// 5 catastrophic; -4 is 3 in the interactive error mode and 4 otherwise.
void report_error(std::int32_t number, std::int32_t kind, std::int32_t level);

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

ZEVO_BEGIN_DECLS
/* ERROR: reports message NUMBER. KIND chooses the context shown, LEVEL the
 * severity (see report_error). A catastrophic error (level 5) ends the
 * session and does not return, unless a test hook is installed. */
ZEVO_API void ERROR(int32_t* number, int32_t* kind, int32_t* level);
ZEVO_END_DECLS
