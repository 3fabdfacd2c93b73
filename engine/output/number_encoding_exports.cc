// Exported entry points of the number encoders (ENCDCC ... DRNDWD, declared
// and documented in zevo/output.h): pointers become fields and spans here,
// the work is in number_encoder.cc and its neighbours.
#include <algorithm>
#include <cstdint>
#include <span>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/integer_text.h"
#include "engine/output/field_bounds.h"
#include "engine/output/general_format.h"
#include "engine/output/integer_encoders.h"
#include "engine/output/number_encoder.h"
#include "engine/output/print_string_buffer.h"
#include "engine/output/print_widths.h"
#include "zevo/output.h"

namespace {

using namespace zevo::output;

// Adapts pointer-based calls to the encoders. The character and integer-array forms of an encoder
// meet in one place: array calls go through bytes_of, then both ask field_within for the span that
// start and width describe, and the encoder writes into that span. Without a span the text is left
// alone, and routines with an overflow flag or a length report that there. The width routines at
// the end write no text; they turn a pointer and a count into a span and return one number. This
// helper raises a width of 0 or less to 1 before the field is looked up.
std::int32_t encoder_width(std::int32_t width) { return std::max(1, width); }

void encode_into(double value, char* text, std::int32_t length, std::int32_t start,
                 std::int32_t width, std::int32_t decimals, double threshold, NanSpelling nan) {
  // A field that field_within refuses leaves the text as it was, and the caller gets no sign of
  // it, since these entry points have no status argument.
  if (auto field = field_within(text, length, start, encoder_width(width))) {
    encode_number(value, *field, decimals, threshold, nan);
  }
}

void two_digits_into(std::int32_t n, char* text, std::int32_t length, std::int32_t pos,
                     std::uint8_t* ovfl) {
  // The width is the constant 2 because first<2>() needs a field of at least two characters. A
  // refused field reports overflow 1 without calling the encoder.
  auto field = field_within(text, length, pos, 2);
  *ovfl = field ? encode_two_digits(n, field->first<2>()) : 1;
}

void integer_into(std::int32_t value, char* text, std::int32_t length, std::int32_t pos,
                  std::int32_t width, std::uint8_t* ovfl) {
  // Unlike encode_into, the width goes to field_within as given, so 0 or a negative width is not
  // raised to 1 here. A refused field sets the flag to 1.
  auto field = field_within(text, length, pos, width);
  *ovfl = field ? zevo::kernel::encode_integer_right(value, *field) : 1;
}

template <typename T>
std::span<const T> values_of(const T* values, std::int32_t n) {
  // The count must be checked before the cast below: -1 as a size_t would become a huge length.
  if (values == nullptr || n <= 0) return {};
  return {values, static_cast<std::size_t>(n)};
}

}  // namespace

extern "C" {

ZEVO_API void ENCDCC(const double* value, char* text, const int32_t* text_len, const int32_t* start,
                     const int32_t* width, const int32_t* decimals, const double* threshold) {
  encode_into(*value, text, *text_len, *start, *width, *decimals, *threshold,
              NanSpelling::kMixedCase);
}

ZEVO_API void ENCDCN(const double* value, int32_t* array, const int32_t* array_len,
                     const int32_t* start, const int32_t* width, const int32_t* decimals,
                     const double* threshold) {
  // The array length is passed on unscaled, so it is in the same unit as the text length of ENCDCC
  // and not multiplied by the element size. The array form also differs in its spelling of
  // not-a-number.
  encode_into(*value, bytes_of(array), *array_len, *start, *width, *decimals, *threshold,
              NanSpelling::kUpperCase);
}

ZEVO_API void ENCDOC(const double* value, char* text, const int32_t* text_len, const int32_t* start,
                     const int32_t* width, const int32_t* decimals, const double* threshold) {
  ENCDCC(value, text, text_len, start, width, decimals, threshold);
}

ZEVO_API void ENCDON(const double* value, int32_t* array, const int32_t* array_len,
                     const int32_t* start, const int32_t* width, const int32_t* decimals,
                     const double* threshold) {
  // Shares all of ENCDCN, so a change to the array form of the double encoder changes this entry
  // point too.
  ENCDCN(value, array, array_len, start, width, decimals, threshold);
}

ZEVO_API void ENCDRN(const float* value, int32_t* array, const int32_t* array_len,
                     const int32_t* start, const int32_t* width, const int32_t* decimals,
                     const float* threshold) {
  // The single system-missing value is not the double one widened.
  const double wide = *value == CMNGLB.SYSMS4 ? CMNGLB.SYSMIS : static_cast<double>(*value);
  encode_into(wide, bytes_of(array), *array_len, *start, *width, *decimals,
              static_cast<double>(*threshold), NanSpelling::kUpperCase);
}

ZEVO_API void ENCDRC(const float* value, char* text, const int32_t* text_len, const int32_t* start,
                     const int32_t* width, const int32_t* decimals, const float* threshold) {
  // Here widened_single does the widening that ENCDRN spells out itself. The threshold is a plain
  // cast in both.
  encode_into(widened_single(*value), text, *text_len, *start, *width, *decimals,
              static_cast<double>(*threshold), NanSpelling::kMixedCase);
}

ZEVO_API void OBOINF(const double* value, char* text, const int32_t* text_len, const int32_t* start,
                     const int32_t* width) {
  if (auto field = field_within(text, *text_len, *start, encoder_width(*width))) {
    write_infinity(*value, *field);
  }
}

ZEVO_API void OBOINN(const double* value, int32_t* array, const int32_t* array_len,
                     const int32_t* start, const int32_t* width) {
  // Can forward to the character form because write_infinity takes no spelling argument; OBONAN
  // has to repeat the body of OBONAC to pass its own spelling.
  OBOINF(value, bytes_of(array), array_len, start, width);
}

ZEVO_API void OBONAC(const double* /*value*/, char* text, const int32_t* text_len,
                     const int32_t* start, const int32_t* width) {
  // The value argument is ignored: the caller has already decided that it is not a number, and
  // nothing here checks that.
  if (auto field = field_within(text, *text_len, *start, encoder_width(*width))) {
    write_not_a_number(*field, NanSpelling::kMixedCase);
  }
}

ZEVO_API void OBONAN(const double* /*value*/, int32_t* array, const int32_t* array_len,
                     const int32_t* start, const int32_t* width) {
  if (auto field = field_within(bytes_of(array), *array_len, *start, encoder_width(*width))) {
    write_not_a_number(*field, NanSpelling::kUpperCase);
  }
}

ZEVO_API void ENC2IC(const int32_t* n, char* text, const int32_t* text_len, const int32_t* pos,
                     uint8_t* ovfl) {
  two_digits_into(*n, text, *text_len, *pos, ovfl);
}

ZEVO_API void ENC2IN(const int32_t* n, int32_t* array, const int32_t* array_len,
                     const int32_t* pos, uint8_t* ovfl) {
  two_digits_into(*n, bytes_of(array), *array_len, *pos, ovfl);
}

ZEVO_API void ENCDIN(const int32_t* value, int32_t* array, const int32_t* array_len,
                     const int32_t* start, const int32_t* width, uint8_t* ovfl) {
  integer_into(*value, bytes_of(array), *array_len, *start, *width, ovfl);
}

ZEVO_API void ENCDLC(const int32_t* value, char* text, const int32_t* text_len,
                     const int32_t* start, int32_t* len) {
  // The object must outlive the copy below, because digits is a view taken from it.
  const GroupedInteger grouped(*value);
  const auto digits = grouped.view();
  // The field is exactly as long as the grouped text, so nothing is padded or cut: either the
  // whole number is written or none of it.
  auto field = field_within(text, *text_len, *start, static_cast<std::int64_t>(digits.size()));
  *len = 0;
  // The length was set to 0 just before, so a caller sees 0 when the number did not fit.
  if (!field) return;
  std::copy(digits.begin(), digits.end(), field->begin());
  *len = static_cast<std::int32_t>(digits.size());
}

ZEVO_API void GCONVR(char* text, const int32_t* text_len, const float* x, const int32_t* width) {
  // The field starts at position 1, and the width is not raised to 1 as it is for the other
  // floating-point encoders.
  if (auto field = field_within(text, *text_len, 1, *width)) encode_general(*x, *field);
}

ZEVO_API void INTWID(const int32_t* values, const int32_t* n, int32_t* width) {
  *width = print_width_of_integers(values_of(values, *n));
}

// The same function name serves DRNDWD below; the element type of the span selects the single or
// double version.
ZEVO_API void RNDWID(const float* values, const int32_t* n, int32_t* width) {
  *width = print_width_rounded(values_of(values, *n));
}

ZEVO_API void DTRNWD(const double* values, const int32_t* n, int32_t* width) {
  *width = print_width_truncated(values_of(values, *n));
}

ZEVO_API void DRNDWD(const double* values, const int32_t* n, int32_t* width) {
  *width = print_width_rounded(values_of(values, *n));
}

}  // extern "C"
