// SEAM: the stand-ins declared in conversion_seams.h.
#include "engine/casepass/conversion_seams.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/integer_text.h"
#include "engine/kernel/listing_seam.h"

namespace zevo::casepass::seam {

double blanks_value() { return CMNGLB.SYSMIS; }

std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return kernel::encode_format_word(type, width, decimals);
}

void assertion_failed(std::string_view routine, std::string_view condition) {
  std::string line = "_ASSERT(";
  line.append(condition).append(") failed in ").append(routine);
  kernel::seam::listing_line(1, 1, line);
  kernel::report_error(91, 1, 5);
}

}  // namespace zevo::casepass::seam
