// Exported entry points of the conversion family (zevo/conversion.h): they
// turn the pointer arguments into views of the caller's field and value
// cells and call the format checks and readers of this folder.
#include <span>
#include <string_view>

#include "engine/casepass/format_checks.h"
#include "engine/casepass/input_conversion.h"
#include "engine/casepass/numeric_field_reader.h"
#include "zevo/conversion.h"

namespace {

using namespace zevo::casepass;

// The widest field a FormatWord can describe; nothing wider is read.
constexpr std::int32_t kMaxFieldWidth = 255;

std::string_view field_of(const char* text, std::int32_t width) {
  return width > 0 ? std::string_view(text, static_cast<std::size_t>(width)) : std::string_view();
}

std::span<unsigned char> cells_of(double* value, std::int32_t type, std::int32_t width) {
  return {reinterpret_cast<unsigned char*>(value), value_cells(type, width) * sizeof(double)};
}

}  // namespace

extern "C" {

ZEVO_API void VALFMT(int32_t* type, int32_t* width, int32_t* decimals, uint8_t* input,
                     int32_t* ierr) {
  *ierr = check_format(*type, *width, *decimals, *input ? FormatUse::kInput : FormatUse::kOutput);
}

ZEVO_API int32_t ADJFMT(int32_t* type, int32_t* width, int32_t* decimals) {
  return print_format_for_input(*type, *width, *decimals);
}

ZEVO_API void OBICV(const char* text, int32_t* type, int32_t* width, int32_t* decimals,
                    double* value, int32_t* ierr) {
  if (*width > kMaxFieldWidth) {
    *ierr = 1005;
    return;
  }
  *ierr = convert_input(field_of(text, *width), *type, *decimals, cells_of(value, *type, *width),
                        current_reader_settings());
}

ZEVO_API void OBIF(const char* text, int32_t* width, int32_t* decimals, double* value,
                   int32_t* ierr, int32_t* type) {
  if (*width > kMaxFieldWidth) {
    *ierr = 1005;
    return;
  }
  const FieldValue v =
      read_numeric_field(field_of(text, *width), *type, *decimals, current_reader_settings());
  *value = v.value;
  *ierr = v.error;
}

}  // extern "C"
