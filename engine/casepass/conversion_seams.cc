// SEAM: the stand-ins declared in conversion_seams.h.
#include "engine/casepass/conversion_seams.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/integer_text.h"

namespace zevo::casepass::seam {

// Read from the common block at each call, so a changed value is seen by the next one.
double blanks_value() { return CMNGLB.BLANKS; }

std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return kernel::encode_format_word(type, width, decimals);
}

// The argument is ignored. Only the negative prefix has a length, 1, which selects the leading
// minus sign.
CurrencyDescriptor custom_currency(std::int32_t) {
  return {{'-', ',', ',', ',', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
          ',', '.', 1, 0, 0, 0};
}

}  // namespace zevo::casepass::seam
