// The command scanner's current token for the kernel's readers of it (QEQUAL,
// FILREF): the type and length in CMNSYM and the 255 characters of CMASYM,
// the command tokenizer's token record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zevo::kernel::seam {

inline constexpr std::size_t kTokenTextLength = 255;

// Token types the kernel looks at (CMNSYM.TYPE).
inline constexpr std::int32_t kTokenName = 2;
inline constexpr std::int32_t kTokenString = 4;

// The 255 characters of the current token's text.
std::string_view current_token_text();

// The current token's type and the characters of its text (CMNSYM.LENGTH).
std::int32_t current_token_type();
std::int32_t current_token_length();
// Replaces the current token: TYPE, TEXT cut to 255 characters and
// blank-padded, its length. FILREF turns an undefined handle name into a
// file name this way, as the scanner's callers then see it.
void set_current_token(std::int32_t type, std::string_view text);

}  // namespace zevo::kernel::seam
