// Exported entry points of the print-string buffer (declared and documented
// in zevo/output.h). The work is in print_string_buffer.cc.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/output/print_string_buffer.h"
#include "zevo/output.h"

namespace {

using zevo::output::PrintStringBuffer;

PrintStringBuffer buffer_of(char* buf, std::int32_t size, std::int32_t* pos) {
  std::span<char> chars;
  if (buf != nullptr && size > 0) chars = {buf, static_cast<std::size_t>(size)};
  return PrintStringBuffer(chars, *pos);
}

std::string_view view_of(const char* text, std::int32_t size) {
  if (text == nullptr || size <= 0) return {};
  return {text, static_cast<std::size_t>(size)};
}

}  // namespace

extern "C" {

ZEVO_API void PSBSET(char* buf, int32_t buf_size, int32_t* pos) { buffer_of(buf, buf_size, pos).reset(); }

ZEVO_API void PSBEND(char* /*buf*/, int32_t /*buf_size*/, int32_t* /*pos*/) {}

ZEVO_API void PSBPRT(char* buf, int32_t buf_size, int32_t* pos, const int32_t* unit,
                     const int32_t* cc) {
  PSBEND(buf, buf_size, pos);
  buffer_of(buf, buf_size, pos).print(*unit, *cc);
}

ZEVO_API void PSBA(char* buf, int32_t buf_size, int32_t* pos, const char* name) {
  buffer_of(buf, buf_size, pos).append_significant(view_of(name, 8));
}

ZEVO_API void PSBAN(char* buf, int32_t buf_size, int32_t* pos, const char* text, int32_t text_size,
                    const int32_t* len) {
  const std::string_view part = view_of(text, text_size).substr(0, static_cast<std::size_t>(std::max(*len, 0)));
  buffer_of(buf, buf_size, pos).append_significant(part);
}

ZEVO_API void PSBH(char* buf, int32_t buf_size, int32_t* pos, const char* text, int32_t text_size,
                   const int32_t* len) {
  if (*len > 0) buffer_of(buf, buf_size, pos).append_text(view_of(text, text_size), *len);
}

ZEVO_API void PSBCH(char* buf, int32_t buf_size, int32_t* pos, const char* text, int32_t text_size,
                    const int32_t* len) {
  PSBH(buf, buf_size, pos, text, text_size, len);
}

ZEVO_API void PSBHO(char* buf, int32_t buf_size, int32_t* pos, const char* text, int32_t text_size,
                    const int32_t* len, const int32_t* offset) {
  if (*len <= 0) return;
  const std::string_view all = view_of(text, text_size);
  // Positions before the text's first read as blanks, like those after its last.
  std::string piece;
  if (*offset < 1) piece.assign(static_cast<std::size_t>(std::min<std::int64_t>(1 - std::int64_t{*offset}, *len)), ' ');
  const std::size_t from = *offset < 1 ? 0 : static_cast<std::size_t>(*offset - 1);
  if (from < all.size()) piece.append(all.substr(from, static_cast<std::size_t>(*len) - piece.size()));
  buffer_of(buf, buf_size, pos).append_text(piece, *len);
}

ZEVO_API void PSBHN(char* buf, int32_t buf_size, int32_t* pos, const void* words, const int32_t* len) {
  const std::string_view bytes =
      *len > 0 ? std::string_view(static_cast<const char*>(words), static_cast<std::size_t>(*len)) : std::string_view{};
  buffer_of(buf, buf_size, pos).append_text(bytes, *len);
}

ZEVO_API void PSBHR(char* buf, int32_t buf_size, int32_t* pos, const char* text, int32_t text_size,
                    const int32_t* width) {
  buffer_of(buf, buf_size, pos).append_right(view_of(text, text_size), *width);
}

ZEVO_API void PSBX(char* buf, int32_t buf_size, int32_t* pos, const int32_t* n) {
  buffer_of(buf, buf_size, pos).append_blanks(*n);
}

ZEVO_API void PSBT(char* buf, int32_t buf_size, int32_t* pos, const int32_t* col) {
  buffer_of(buf, buf_size, pos).tab_to(*col);
}

ZEVO_API void PSBI(char* buf, int32_t buf_size, int32_t* pos, const int32_t* value) {
  buffer_of(buf, buf_size, pos).append_integer(*value);
}

ZEVO_API void PSBIR(char* buf, int32_t buf_size, int32_t* pos, const int32_t* value,
                    const int32_t* width) {
  buffer_of(buf, buf_size, pos).append_integer_field(*value, *width);
}

ZEVO_API void PSBR(char* buf, int32_t buf_size, int32_t* pos, const double* value,
                   const int32_t* dec, const double* thresh) {
  buffer_of(buf, buf_size, pos).append_real(*value, *dec, *thresh);
}

ZEVO_API void PSBRR(char* buf, int32_t buf_size, int32_t* pos, const double* value,
                    const int32_t* width, const int32_t* dec, const double* thresh) {
  buffer_of(buf, buf_size, pos).append_real_field(*value, *width, *dec, *thresh);
}

ZEVO_API void PSBSRR(char* buf, int32_t buf_size, int32_t* pos, const float* value,
                     const int32_t* width, const int32_t* dec, const float* thresh) {
  buffer_of(buf, buf_size, pos)
      .append_real_field(zevo::output::widened_single(*value), *width, *dec, static_cast<double>(*thresh));
}

}  // extern "C"
