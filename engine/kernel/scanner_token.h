// The command scanner's current token and command for the kernel's readers
// of them (QEQUAL, FILREF, ERROR): the type, length, line and column in
// CMNSYM, the 255 characters of CMASYM and the command name of CMASYS, the
// command tokenizer's records. The records are blocks (engine/blocks), below
// the kernel, so the kernel reads them itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zevo::kernel {

inline constexpr std::size_t kTokenTextLength = 255;
inline constexpr std::size_t kCommandNameLength = 15;

// Token types the kernel looks at (CMNSYM.TYPE).
inline constexpr std::int32_t kEndOfCommandToken = 1;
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

// Where the current token stands, as ERROR shows it.
struct TokenPlace {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t type = 0;
};
TokenPlace current_token_place();
void set_current_token_place(TokenPlace place);

// CMASYS.CMDNAM: the 15-character name of the current command.
std::string_view current_command_name();
void set_current_command_name(std::string_view name);

}  // namespace zevo::kernel
