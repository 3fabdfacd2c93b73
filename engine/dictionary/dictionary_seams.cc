// Stand-ins for services of subsystems not built yet (see dictionary_seams.h).
#include "engine/dictionary/dictionary_seams.h"

#include <cstring>

#include "engine/session/front_end_notices.h"

namespace zevo::dict {

SplitName split_name(const char* eight) {
  SplitName out{};
  out.root.fill(' ');
  std::int32_t end = 8;
  while (end > 0 && eight[end - 1] == ' ') --end;
  std::int32_t start = end;
  while (start > 0 && eight[start - 1] >= '0' && eight[start - 1] <= '9') --start;
  out.digits = end - start;
  std::int64_t value = 0;
  for (std::int32_t i = start; i < end; ++i) value = value * 10 + (eight[i] - '0');
  out.number = static_cast<std::int32_t>(value);  // at most 8 digits
  out.numpos = start + 1;
  std::memcpy(out.root.data(), eight, static_cast<std::size_t>(start));
  return out;
}

void report_dictionary_change(std::int32_t* w, std::int32_t kind, std::int32_t dict, std::int32_t first,
                              std::int32_t last, std::int32_t newpos) {
  zevo::session::report_dictionary(w, kind, dict, first, last, newpos);
}

std::int32_t scratch_dictionary_handle() { return 0; }

}  // namespace zevo::dict
