// SEAM: the current token's text; see token_seam.h.
#include "engine/kernel/token_seam.h"

#include <algorithm>
#include <cstring>

namespace zevo::kernel::seam {
namespace {

// Holds the current token's text and the current command's place and name in function-local
// statics, the two texts blank-padded to fixed widths. The setters write into the same storage
// that the getters' views point at, so a view taken earlier shows the new text after a set.
char* token_text() {
  static char text[kTokenTextLength] = {};
  // The memset runs once, as this static's initializer; without it the text would start as zero
  // bytes, not blanks.
  [[maybe_unused]] static const bool blanked = (std::memset(text, ' ', kTokenTextLength), true);
  return text;
}

struct CommandState {
  TokenPlace place;
  char name[kCommandNameLength];
};

CommandState& command_state() {
  static CommandState state = [] {
    CommandState s{};
    std::memset(s.name, ' ', kCommandNameLength);
    return s;
  }();
  return state;
}

}  // namespace

TokenPlace current_token_place() { return command_state().place; }
void set_current_token_place(TokenPlace place) { command_state().place = place; }

std::string_view current_command_name() { return {command_state().name, kCommandNameLength}; }

void set_current_command_name(std::string_view name) {
  char* field = command_state().name;
  // Capping n keeps the padding length from wrapping below zero: LIST copies 4 characters and
  // blanks 11.
  std::size_t n = std::min(name.size(), kCommandNameLength);
  std::memcpy(field, name.data(), n);
  std::memset(field + n, ' ', kCommandNameLength - n);
}

std::string_view current_token_text() { return {token_text(), kTokenTextLength}; }

void set_current_token_text(std::string_view text) {
  char* field = token_text();
  std::size_t n = std::min(text.size(), kTokenTextLength);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', kTokenTextLength - n);
}

}  // namespace zevo::kernel::seam
