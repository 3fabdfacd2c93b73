// The stand-in for wsprintf: fills a format text with typed arguments.
// Format texts come from string resources, which are outside input, so every
// conversion is checked against the argument it would consume: an unknown
// conversion, a type mismatch or a missing argument gives no text at all,
// and the caller falls back to its built-in wording.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zevo::win {

using FormatArgument = std::variant<std::int32_t, std::string_view>;

// Longest text the formatter produces, as with the platform's routine.
inline constexpr std::size_t kFormatLimit = 1024;

// Conversions: %[-][#][0][width][.precision][h|l]type with type c, C, d, i,
// u, x, X (an int32 argument) or s, S (a text argument), and %% for "%".
// Arguments left over are ignored.
std::optional<std::string> format_message(std::string_view format,
                                          std::span<const FormatArgument> args);

}  // namespace zevo::win
