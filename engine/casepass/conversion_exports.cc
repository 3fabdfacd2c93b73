// Exported entry points of the conversion family (zevo/conversion.h): they
// turn the pointer arguments into views of the caller's field and value
// cells and call the format checks (the kernel's), readers and writers of this folder.
#include <span>
#include <string_view>

#include "engine/casepass/binary_field_readers.h"
#include "engine/kernel/format_checks.h"
#include "engine/kernel/format_table.h"
#include "engine/casepass/input_conversion.h"
#include "engine/casepass/numeric_field_reader.h"
#include "engine/casepass/output_conversion.h"
#include "zevo/conversion.h"

namespace {

using namespace zevo::casepass;
using zevo::kernel::check_format;
using zevo::kernel::FormatCode;
using zevo::kernel::FormatUse;
using zevo::kernel::print_format_for_input;

// The widest field a FormatWord can describe; nothing wider is read.
constexpr std::int32_t kMaxFieldWidth = 255;

// A zero or negative width gives an empty view; cast to size_t, a negative one would become a huge
// length.
std::string_view field_of(const char* text, std::int32_t width) {
  return width > 0 ? std::string_view(text, static_cast<std::size_t>(width)) : std::string_view();
}

// Views the caller's doubles as raw bytes. The caller must own as many cells as value_cells
// returns for this type and width, since the reader is given all of them to write.
std::span<unsigned char> cells_of(double* value, std::int32_t type, std::int32_t width) {
  return {reinterpret_cast<unsigned char*>(value), value_cells(type, width) * sizeof(double)};
}

}  // namespace

extern "C" {

// Any nonzero input byte asks for the input rules, zero for the output rules.
ZEVO_API void VALFMT(int32_t* type, int32_t* width, int32_t* decimals, uint8_t* input,
                     int32_t* ierr) {
  *ierr = check_format(*type, *width, *decimals, *input ? FormatUse::kInput : FormatUse::kOutput);
}

ZEVO_API int32_t ADJFMT(int32_t* type, int32_t* width, int32_t* decimals) {
  return print_format_for_input(*type, *width, *decimals);
}

ZEVO_API void OBICV(const char* text, int32_t* type, int32_t* width, int32_t* decimals,
                    double* value, int32_t* ierr) {
  // Checked before a view of the text is made; on 1005 the caller's value keeps what it held.
  if (*width > kMaxFieldWidth) {
    *ierr = 1005;
    return;
  }
  *ierr = convert_input(field_of(text, *width), *type, *decimals, cells_of(value, *type, *width),
                        current_reader_settings());
}

// Reads one number, so value is a single cell and not a span as in OBICV. The type comes last,
// after ierr. Once the width passes, value is stored whatever the error code, so callers must look
// at ierr too.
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

ZEVO_API void OBOCV(const double* value, int32_t* type, int32_t* width, int32_t* decimals,
                    char* text, int32_t text_size, int32_t* ierr) {
  *ierr = 0;
  // The type is tested first, so an unknown type with a bad width reports 1105 and not 1005.
  if (!zevo::kernel::is_format_code(*type)) {
    *ierr = 1105;
    return;
  }
  // text_size is the caller's buffer length; a field wider than it is refused before the writer
  // gets its view.
  if (*width > kMaxFieldWidth || *width > text_size) {
    *ierr = 1005;
    return;
  }
  // An empty field is no error: ierr stays 0 and nothing is written.
  if (*width <= 0) return;
  const auto w = static_cast<std::size_t>(*width);
  // How many bytes of value may be read. A takes one byte for each column, and AHEX shows each
  // byte as two digits, so width 5 reads 3 bytes. The other types read one double.
  const std::size_t bytes = *type == static_cast<std::int32_t>(FormatCode::A)      ? w
                            : *type == static_cast<std::int32_t>(FormatCode::AHEX) ? (w + 1) / 2
                                                                                   : sizeof(double);
  *ierr = convert_output({reinterpret_cast<const unsigned char*>(value), bytes}, *type, *decimals,
                         {text, w}, current_writer_settings());
}

}  // extern "C"

extern "C" {

// The start byte, first row and row count go to the reader as given; the width limit of OBICV is
// not applied here.
ZEVO_API void OBICB(const unsigned char* record, int32_t* byte, int32_t* first_row, int32_t* rows, double* value,
                    int32_t* ierr) {
  *ierr = read_card_rows(reinterpret_cast<const std::byte*>(record), *byte, *first_row, *rows, *value);
}

// Differs from OBIUPR only in the flag passed to read_bit_field, false here and true there.
ZEVO_API void OBIUPB(const unsigned char* text, int32_t* first_bit, int32_t* bits, double* value, int32_t* ierr) {
  *ierr = read_bit_field(text, *first_bit, *bits, false, *value);
}

ZEVO_API void OBIUPR(const unsigned char* text, int32_t* first_bit, int32_t* bits, double* value, int32_t* ierr) {
  *ierr = read_bit_field(text, *first_bit, *bits, true, *value);
}

// The unnamed third pointer holds a place in the argument list and is never read, so its value has
// no effect. The same goes for OBIHFX, which takes the number as characters.
ZEVO_API void OBIHFP(const unsigned char* text, int32_t* width, int32_t*, double* value, int32_t* ierr) {
  *ierr = read_hex_float(text, *width, *value);
}

ZEVO_API void OBIHFX(const char* text, int32_t* width, int32_t*, double* value, int32_t* ierr) {
  *ierr = read_hex_float_text(text, *width, *value);
}

// Here text is the output, while in OBIUPB and OBIUPR it is the input.
ZEVO_API void OBICBT(const unsigned char* record, int32_t* byte, int32_t* columns, char* text, int32_t* ierr) {
  *ierr = card_columns_to_text(reinterpret_cast<const std::byte*>(record), *byte, *columns, text);
}

}  // extern "C"
