// Exported entry points of the kernel's integer encoders (ENCDIC, ENCODL,
// DIVIDE; declared and documented in zevo/output.h beside the other number
// encoders). The work is in engine/kernel/integer_text.cc.
#include <algorithm>
#include <cstdint>

#include "engine/kernel/integer_text.h"
#include "engine/output/field_bounds.h"
#include "zevo/output.h"

using zevo::output::field_within;

extern "C" {

ZEVO_API void ENCDIC(const int32_t* value, char* text, const int32_t* text_len, const int32_t* pos,
                     const int32_t* width, uint8_t* ovfl) {
  auto field = field_within(text, *text_len, *pos, *width);
  *ovfl = field ? zevo::kernel::encode_integer_right(*value, *field) : 1;
}

ZEVO_API void ENCODL(const int32_t* value, char* text, const int32_t* text_len, const int32_t* pos,
                     int32_t* len) {
  const zevo::kernel::IntegerText digits(*value);
  auto field = field_within(text, *text_len, *pos, static_cast<std::int64_t>(digits.view().size()));
  *len = 0;
  if (!field) return;
  std::copy(digits.view().begin(), digits.view().end(), field->begin());
  *len = static_cast<std::int32_t>(digits.view().size());
}

ZEVO_API void DIVIDE(const int32_t* a, const int32_t* b, int32_t* q, int32_t* r) {
  const zevo::kernel::Quotient result = zevo::kernel::divide_toward_zero(*a, *b);
  *q = result.quotient;
  *r = result.remainder;
}

}  // extern "C"
