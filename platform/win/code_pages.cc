// CP1252 <-> UTF-8 conversion.
#include "platform/win/code_pages.h"

#include <cstdint>

namespace zevo::win {
namespace {

// Unicode code points of CP1252 bytes 0x80..0x9F.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::size_t cp1252_char_to_utf8(unsigned char byte, char out[3]) {
  // Only 0x80..0x9F need the table; elsewhere the byte value is the code point.
  const char32_t cp = byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  // The largest code point in the table is 0x2122, so three bytes are enough. 0x80 maps to 0x20AC
  // and comes out as E2 82 AC.
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

int cp1252_code(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Code points 0x80..0x9F are searched for as well: 0x81 is in the table and is found, while 0x80
  // is not and gives -1.
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == cp) return 0x80 + i;
  }
  return -1;
}

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char bytes[3];
  for (char ch : text) out.append(bytes, cp1252_char_to_utf8(static_cast<unsigned char>(ch), bytes));
  return out;
}

std::string utf8_to_cp1252(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  Utf8Decoder decoder(replacement);
  auto emit = [&](char c) { out += c; };
  for (char ch : text) decoder.feed(static_cast<unsigned char>(ch), emit);
  // Without this call a sequence cut short by the end of the text would be lost; "a\xC3" would
  // come back as "a".
  decoder.finish(emit);
  return out;
}

}  // namespace zevo::win
