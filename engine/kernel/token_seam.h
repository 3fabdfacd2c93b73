// SEAM for the current token's text. The tokenizer and its block CMASYM
// (255 characters, blank-padded) belong to the command subsystem; until they
// land, the text that QEQUAL reads is held here, and tests set it. When
// CMASYM exists, current_token_text returns its 255 characters and the
// setter goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zevo::kernel::seam {

inline constexpr std::size_t kTokenTextLength = 255;

// The 255 characters of the current token's text.
std::string_view current_token_text();
// Sets the text (cut to 255 characters, blank-padded).
void set_current_token_text(std::string_view text);

// SEAM: the rest of the current token that ERROR shows (CMNSYM: its line,
// column and type; type 1 is the end of the command) and CMASYS.CMDNAM, the
// 15-character name of the current command; 0s and blanks until the command
// reader sets them.
struct TokenPlace {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t type = 0;
};
inline constexpr std::int32_t kEndOfCommandToken = 1;
inline constexpr std::size_t kCommandNameLength = 15;
TokenPlace current_token_place();
void set_current_token_place(TokenPlace place);
std::string_view current_command_name();
void set_current_command_name(std::string_view name);

}  // namespace zevo::kernel::seam
