// Exported entry points of the message-line builders and JOIN (declared and
// documented in zevo/message_lines.h). The work is in message_line.cc.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/kernel/listing_display.h"
#include "engine/output/message_line.h"
#include "zevo/message_lines.h"

namespace {

using zevo::output::LineBuffer;

// A null line or a length below 1 becomes a buffer of capacity 0. It has no place even for the
// count, so clearing it or appending text to it changes nothing.
LineBuffer buffer_of(char* line, std::int32_t length) {
  if (line == nullptr || length < 1) return LineBuffer({});
  return LineBuffer({line, static_cast<std::size_t>(length)});
}

// A null text or a length of zero or less is taken as empty text, which append_fill in turn treats
// as blanks.
std::string_view text_of(const char* text, std::int32_t length) {
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<std::size_t>(length)};
}

}  // namespace

extern "C" {

ZEVO_API void LBFCLR(char* line, const int32_t* line_len) { buffer_of(line, *line_len).clear(); }

ZEVO_API void LBFADD(char* line, const int32_t* line_len, const char* text,
                     const int32_t* text_len) {
  buffer_of(line, *line_len).append(text_of(text, *text_len));
}

ZEVO_API void LBFMVN(char* line, const int32_t* line_len, const int32_t* array,
                     const int32_t* array_len, const int32_t* pos, const int32_t* n) {
  LineBuffer buffer = buffer_of(line, *line_len);
  // Only the bytes that fit are taken, and they must lie within the array.
  const std::int64_t k = std::min<std::int64_t>(*n, static_cast<std::int64_t>(buffer.room()));
  // ARRAY_LEN counts bytes, not array elements, and POS is 1-based. The test uses k, already cut
  // to the room left, so a request for more bytes than fit is judged only by those that would be
  // copied. With 8 bytes, position 8 and k = 2 the sum is 9, and the line stays as it was.
  if (array == nullptr || k <= 0 || *pos < 1 || std::int64_t{*pos} - 1 + k > *array_len) return;
  const char* bytes = reinterpret_cast<const char*>(array);
  buffer.append_bytes({bytes + (*pos - 1), static_cast<std::size_t>(k)});
}

ZEVO_API void LBFTAB(char* line, const int32_t* line_len, const int32_t* n, const char* fill,
                     const int32_t* fill_len) {
  buffer_of(line, *line_len).append_fill(*n, text_of(fill, *fill_len));
}

ZEVO_API void LBFINT(char* line, const int32_t* line_len, const int32_t* value,
                     const int32_t* width) {
  buffer_of(line, *line_len).append_integer(*value, *width);
}

ZEVO_API void LBFDBL(char* line, const int32_t* line_len, const double* value,
                     const int32_t* width, const int32_t* decimals, const double* threshold) {
  buffer_of(line, *line_len).append_real(*value, *width, *decimals, *threshold);
}

ZEVO_API void LBFPRT(const int32_t* unit, const int32_t* cc, const char* line,
                     const int32_t* line_len) {
  // Read-only use of the buffer: the view is never written through.
  const LineBuffer buffer = buffer_of(const_cast<char*>(line), *line_len);
  // Only the counted text is displayed; the count character in front of it and whatever follows
  // the text are left out.
  zevo::kernel::display_line(*unit, *cc, buffer.text());
}

// NAME must have eight writable characters; no terminator is added. DIGITS is both input and
// output: the width used is written back, so a caller that passes the same variable again starts
// from the wider number. After SYS12 has turned 1 into 2, number 7 gives SYS07 and not SYS7.
ZEVO_API int32_t JOIN(char* name, const char* root, const int32_t* root_len,
                      const int32_t* number, const int32_t* numpos, int32_t* digits) {
  *digits = zevo::output::join_name(std::span<char, 8>(name, 8), text_of(root, *root_len), *number,
                                    *numpos, *digits);
  return *digits;
}

}  // extern "C"
