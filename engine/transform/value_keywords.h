// The value words of COUNT and RECODE (THRU, MISSING, LO, HI ...) as the
// two compilers recognise them: by the first three characters of a name
// token against a table of 8-character entries, the first match winning.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/transform/token_access.h"
#include "zevo/text.h"

namespace zevo::transform {

// The 1-based entry of TABLE (8 characters per entry) that the current name
// token matches, 0 when it matches none or is not a name.
inline std::int32_t value_keyword(std::string_view table) {
  if (CMNSYM.TYPE != blocks::kName) return 0;
  std::string word(token_text());
  word.resize(std::max<std::size_t>(word.size(), 8), ' ');
  const std::int32_t n = static_cast<std::int32_t>(table.size() / 8);
  return IABNDX(word.data(), static_cast<std::int32_t>(word.size()), table.data(),
                static_cast<std::int32_t>(table.size()), &n);
}

}  // namespace zevo::transform
