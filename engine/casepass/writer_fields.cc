// The writers' shared pieces; see writer_fields.h.
#include "engine/casepass/writer_fields.h"

#include <algorithm>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/output/number_encoder.h"

namespace zevo::casepass {

using kernel::FloatClass;

bool is_nan(double x) {
  const FloatClass c = kernel::float_class(x);
  return c == FloatClass::kNanPositive || c == FloatClass::kNanNegative ||
         c == FloatClass::kIndefinite;
}
bool is_infinite(double x) {
  const FloatClass c = kernel::float_class(x);
  return c == FloatClass::kPlusInfinity || c == FloatClass::kMinusInfinity;
}

WriterSettings current_writer_settings() {
  // The values are copied, so a block changed later does not reach a writer already holding its
  // settings. Only the low 8 bits of DECPT make the decimal character.
  return {CMNGLB.SYSMIS, CMASYS.DECCHR[0], static_cast<char>(CMNLOC.DECPT & 0xFF)};
}

void fill_field(std::span<char> field, char c) { std::fill(field.begin(), field.end(), c); }

bool write_special_value(double value, std::span<char> field, std::size_t mark_position,
                         const WriterSettings& settings) {
  // This must come first: in an empty field the clamp below would get the bounds 1 and 0, and
  // there would be no character to mark.
  if (field.empty()) return true;
  if (is_nan(value)) {
    output::write_not_a_number(field, output::NanSpelling::kUpperCase);
  } else if (is_infinite(value)) {
    output::write_infinity(value, field);
  } else if (value == settings.system_missing) {
    fill_field(field, ' ');
    // A position outside the field moves to its nearest end: in 8 columns, 0 marks the first and
    // 12 the last (index 7).
    field[std::clamp<std::size_t>(mark_position, 1, field.size()) - 1] = settings.mark;
  } else {
    // FIELD is still untouched here, left for the caller to fill.
    return false;
  }
  return true;
}

}  // namespace zevo::casepass
