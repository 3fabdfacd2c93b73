// The engine instance's session record and the front end's texts.
#include "engine/kernel/session_record.h"

namespace zevo::kernel {

std::string caller_text(int id, std::size_t buffer_chars,
                        std::span<const win::FormatArgument> args, std::string_view fallback) {
  std::optional<std::string> format = win::load_string(session().caller_handle, id, buffer_chars);
  if (format) {
    if (std::optional<std::string> text = win::format_message(*format, args)) return *text;
  }
  return std::string(fallback);
}

}  // namespace zevo::kernel
