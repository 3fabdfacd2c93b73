// SEAM: the stand-ins declared in conversion_seams.h.
#include "engine/casepass/conversion_seams.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_seam.h"

namespace zevo::casepass::seam {

double blanks_value() { return CMNGLB.SYSMIS; }

char decimal_character() { return '.'; }

double power_of_ten(std::int32_t n) {
  // Whole powers up to 10^22 are exact doubles; beyond, pow is within an ulp.
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const std::int64_t m = n < 0 ? -std::int64_t{n} : n;
  const double p = m <= 22 ? kExact[m] : std::pow(10.0, static_cast<double>(m));
  return n < 0 ? 1.0 / p : p;
}

bool is_exceptional(float x) { return std::isnan(x) || (x == 0.0f && std::signbit(x)); }
bool is_exceptional(double x) { return std::isnan(x) || (x == 0.0 && std::signbit(x)); }

std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return type * 65536 + width * 256 + decimals;
}

void assertion_failed(std::string_view routine, std::string_view condition) {
  std::string line = "_ASSERT(";
  line.append(condition).append(") failed in ").append(routine);
  kernel::seam::listing_line(1, 1, line);
  kernel::report_error(91, 1, 5);
}

}  // namespace zevo::casepass::seam
