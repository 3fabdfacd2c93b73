// SEAM for the error reporter: until the message-text file and the listing
// exist, an error is shown to the front end as a note with its number and
// level, and a catastrophic one ends the session. The hook is the lasting
// part: tests keep using it once the real reporter replaces the seam.
#include "engine/kernel/error_report.h"

#include <string>

#include "engine/kernel/message_payloads.h"
#include "engine/kernel/recovery_frames.h"
#include "engine/kernel/session_record.h"
#include "zevo/frontend_link.h"

namespace zevo::kernel {

void report_error(std::int32_t number, std::int32_t kind, std::int32_t level) {
  if (ErrorHook& hook = session().error_hook) {
    hook(number, kind, level);
    return;
  }
  send_text(IPCT_NOTE, ">Error # " + std::to_string(number) + " (level " +
                           std::to_string(level) + ")");
  if (level >= 5) throw EndOfSession{EndOfSession::Reason::kExit};
}

ErrorHook set_error_hook(ErrorHook hook) {
  ErrorHook previous = std::move(session().error_hook);
  session().error_hook = std::move(hook);
  return previous;
}

ErrorCapture::ErrorCapture()
    : previous_(set_error_hook([this](std::int32_t number, std::int32_t kind, std::int32_t level) {
        errors.push_back({number, kind, level});
      })) {}

ErrorCapture::~ErrorCapture() { set_error_hook(std::move(previous_)); }

}  // namespace zevo::kernel

extern "C" ZEVO_API void ERROR(int32_t* number, int32_t* kind, int32_t* level) {
  zevo::kernel::report_error(number ? *number : 0, kind ? *kind : 1, level ? *level : 3);
}
