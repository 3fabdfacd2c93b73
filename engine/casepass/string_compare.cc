// The blank-padded string comparison of the run time (see string_compare.h).
#include "engine/casepass/string_compare.h"

#include <algorithm>

#include "zevo/text.h"

namespace zevo::casepass {

std::int32_t compare_texts(const std::byte* base, TextRef a, TextRef b) {
  const std::int32_t n = std::min(a.length, b.length);
  std::int32_t r = ICMPNN(base, &a.position, base, &b.position, &n);
  if (r != 0 || a.length == b.length) return r;
  // The longer text's remainder decides, each character against a blank.
  const bool first_longer = a.length > b.length;
  const TextRef& longer = first_longer ? a : b;
  const std::int32_t one = 1, blank_pos = 1;
  for (std::int32_t pos = longer.position + n; pos < longer.position + longer.length; ++pos) {
    r = ICMPNC(base, &pos, " ", 1, &blank_pos, &one);
    if (r != 0) return first_longer ? r : -r;
  }
  return 0;
}

}  // namespace zevo::casepass
