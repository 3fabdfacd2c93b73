// SEAM: the stand-ins declared in function_seams.h. Each is replaced by the
// real routine when the step that builds it is merged.
#include "engine/casepass/function_seams.h"

#include <cmath>
#include <numbers>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"

namespace zevo::casepass::seam {

void date_function(memory::Cells values, std::int32_t, std::int32_t result) {
  values.set_real(result, CMNGLB.SYSMIS);
}

std::int32_t distribution_function(memory::Cells values, std::int32_t first, std::int32_t) {
  values.set_real(first, CMNGLB.SYSMIS);
  return 0;
}

double uniform_deviate() {
  constexpr std::int64_t kModulus = 2147483647;
  std::int32_t& seed = CMNOBV.SEED;
  seed = static_cast<std::int32_t>((static_cast<std::int64_t>(seed) * 16807) % kModulus);
  return static_cast<double>(seed) / static_cast<double>(kModulus);
}

double normal_deviate(double s) {
  const double u1 = uniform_deviate();
  const double u2 = uniform_deviate();
  return s * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace zevo::casepass::seam
