// SEAMS of the case-selection commands; see case_selection_seams.h.
#include "engine/transform/case_selection_seams.h"

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"

namespace zevo::transform::seam {
namespace {

constexpr std::int32_t kNotInThisList = 4280;

}  // namespace

bool read_variable_list(memory::Workspace w, std::int32_t stream, std::span<std::int32_t> variables,
                        std::int32_t& count) {
  count = 0;
  if (CMNDIC.HANDLE == 0) {
    while (!at_end()) next_token(w, stream);
    return false;
  }
  const auto capacity = static_cast<std::int32_t>(variables.size());
  const bool read = walk_variable_list(w, stream, 0, [&](std::int32_t area, std::int32_t first, std::int32_t last) {
    if (area != kDictionaryArea) {
      report_compile_error(kNotInThisList, 3, 3);
      return false;
    }
    for (std::int32_t n = first; n <= last; ++n) {
      DICGET(&n, cells(w));
      if (CMNDIC.WIDTH < 0) continue;  // a long string's continuation
      if (++count <= capacity) variables[static_cast<std::size_t>(count - 1)] = n;
    }
    return true;
  });
  return !read || count > capacity;
}

void turn_use_period_off() { CMNTIM.USESET = CMNTIM.USEONE = 0; }

}  // namespace zevo::transform::seam
