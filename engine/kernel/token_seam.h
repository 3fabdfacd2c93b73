// SEAM for the command scanner's current token. The tokenizer and its blocks
// CMNSYM (type, length) and CMASYM (255 characters, blank-padded) belong to
// the command subsystem; until they land, the token that QEQUAL and FILREF
// read is held here, and tests set it. When the blocks exist, these read
// CMNSYM.TYPE, CMNSYM.LENGTH and CMASYM.TEXT, set_current_token writes them,
// and set_current_token_text goes.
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
// Sets the text (cut to 255 characters, blank-padded); type and length stay.
void set_current_token_text(std::string_view text);

// The current token's type and the characters of its text (CMNSYM.LENGTH).
std::int32_t current_token_type();
std::int32_t current_token_length();
// Replaces the current token: TYPE, TEXT cut to 255 characters and
// blank-padded, its length. FILREF turns an undefined handle name into a
// file name this way, as the scanner's callers then see it.
void set_current_token(std::int32_t type, std::string_view text);

}  // namespace zevo::kernel::seam
