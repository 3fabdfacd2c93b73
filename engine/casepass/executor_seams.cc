// SEAM: stand-in for the executors of the operations that later steps
// build (see executor_seams.h).
#include "engine/casepass/executor_seams.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "zevo/listing.h"

namespace zevo::casepass::seam {

void operation_unavailable(std::int32_t opcode) {
  // SEAM: the note names the operation.
  const std::string_view name = transform::operation(opcode).name;
  std::array<char, 80> text{};
  const int n = std::snprintf(text.data(), text.size(),
                              ">The operation %.*s is not available yet; the section run ends.",
                              static_cast<int>(name.size()), name.data());
  const std::int32_t unit = 2, cc = 1, len = n > 0 ? n : 0;
  DSPLST(&unit, &cc, text.data(), static_cast<std::int32_t>(text.size()), &len);
}

}  // namespace zevo::casepass::seam
