// How a dictionary operation gives up, and the key of a name; see
// dictionary_layout.h.
#include "engine/dictionary/dictionary_layout.h"

#include <cstring>

#include "engine/kernel/error_report.h"

namespace zevo::dict {

[[noreturn]] void fatal(std::int32_t number) {
  kernel::report_error(number, 1, 5);
  throw Abandoned{};
}

[[noreturn]] void assertion(std::string_view routine, std::string_view condition) {
  kernel::assertion_failed(routine, condition);
  throw Abandoned{};
}

std::uint64_t name_key(const char* eight) {
  std::uint64_t key;
  std::memcpy(&key, eight, 8);
  return key;
}

}  // namespace zevo::dict
