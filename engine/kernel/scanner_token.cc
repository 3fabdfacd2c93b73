// The current token and command of the command scanner; see scanner_token.h.
#include "engine/kernel/scanner_token.h"

#include <algorithm>
#include <cstring>

#include "engine/blocks/command_blocks.h"

namespace zevo::kernel {
namespace {

// Copies at most N characters and fills the rest with blanks, so no terminator is stored. With N =
// 15, "GET" is followed by 12 blanks and a 20-character text loses its last 5.
template <std::size_t N>
void fill(char (&field)[N], std::string_view text) {
  const std::size_t n = std::min(text.size(), N);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', N - n);
}

}  // namespace

std::string_view current_token_text() { return {CMASYM.TEXT, kTokenTextLength}; }

std::int32_t current_token_type() { return CMNSYM.TYPE; }

std::int32_t current_token_length() { return CMNSYM.LENGTH; }

void set_current_token(std::int32_t type, std::string_view text) {
  fill(CMASYM.TEXT, text);
  CMNSYM.TYPE = type;
  // Cut to the same limit as the stored text: 300 characters give a length of 255.
  CMNSYM.LENGTH = static_cast<std::int32_t>(std::min(text.size(), kTokenTextLength));
}

TokenPlace current_token_place() { return {CMNSYM.LINE, CMNSYM.COLUMN, CMNSYM.TYPE}; }

// The type comes back with the position, but TEXT and LENGTH stay as they are.
void set_current_token_place(TokenPlace place) {
  CMNSYM.LINE = place.line;
  CMNSYM.COLUMN = place.column;
  CMNSYM.TYPE = place.type;
}

std::string_view current_command_name() { return {CMASYS.CMDNAM, kCommandNameLength}; }

void set_current_command_name(std::string_view name) { fill(CMASYS.CMDNAM, name); }

}  // namespace zevo::kernel
