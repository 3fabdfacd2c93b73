// SEAMS: stand-ins for the column-binary, bit-field and foreign
// floating-point readers; see field_reader_seams.h.
#include "engine/casepass/field_reader_seams.h"

#include <cstring>

#include "engine/blocks/kernel_blocks.h"

namespace zevo::casepass::seam {
namespace {
// Nothing here looks at the input: every function fills its output and answers this number, equal
// to kNoInputConversion in formatted_field_reader.h and nonzero because 0 means success.
constexpr std::int32_t kNoReader = 1105;
}  // namespace

std::int32_t card_columns_to_text(const std::byte*, std::int32_t, std::int32_t columns, char* text) {
  // A negative count would become a huge size_t, so zero or less leaves TEXT untouched; 3 columns
  // write exactly three blanks and no terminating null.
  if (columns > 0) std::memset(text, ' ', static_cast<std::size_t>(columns));
  return kNoReader;
}

std::int32_t read_card_rows(const std::byte*, std::int32_t, std::int32_t, std::int32_t, double& value) {
  // Set despite the error answer, so a caller that stores the value before testing the answer
  // never stores an uninitialised number.
  value = CMNGLB.SYSMIS;
  return kNoReader;
}

std::int32_t read_bit_field(const char*, std::int32_t, std::int32_t, bool, double& value) {
  value = CMNGLB.SYSMIS;
  return kNoReader;
}

std::int32_t read_foreign_real(const char*, std::int32_t, std::int32_t, bool, double& value) {
  value = CMNGLB.SYSMIS;
  return kNoReader;
}

}  // namespace zevo::casepass::seam
