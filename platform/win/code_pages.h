// The engine holds text in the ANSI code page (CP1252); terminals and files
// outside speak UTF-8. The front end converts at its boundary with these.
#pragma once

#include <string>
#include <string_view>

namespace zevo::win {

// Every CP1252 byte has a UTF-8 form; the five codes CP1252 leaves undefined
// map to the C1 control characters of the same value.
std::string cp1252_to_utf8(std::string_view text);

// Characters without a CP1252 code, and malformed UTF-8, become REPLACEMENT.
std::string utf8_to_cp1252(std::string_view text, char replacement = '?');

}  // namespace zevo::win
