// SEAM: the current token; see token_seam.h.
#include "engine/kernel/token_seam.h"

#include <algorithm>
#include <cstring>

namespace zevo::kernel::seam {
namespace {

struct Token {
  std::int32_t type = 0;
  std::int32_t length = 0;
  char text[kTokenTextLength];
  Token() { std::memset(text, ' ', kTokenTextLength); }
};

Token& token() {
  static Token current;
  return current;
}

}  // namespace

std::string_view current_token_text() { return {token().text, kTokenTextLength}; }

void set_current_token_text(std::string_view text) {
  char* field = token().text;
  std::size_t n = std::min(text.size(), kTokenTextLength);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', kTokenTextLength - n);
}

std::int32_t current_token_type() { return token().type; }

std::int32_t current_token_length() { return token().length; }

void set_current_token(std::int32_t type, std::string_view text) {
  set_current_token_text(text);
  token().type = type;
  token().length = static_cast<std::int32_t>(std::min(text.size(), kTokenTextLength));
}

}  // namespace zevo::kernel::seam
