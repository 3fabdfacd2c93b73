// The tokens of a start-option string ("-c'my file' -s512 -nw"): the engine
// parses them into the session's options (start_options.cc) and the
// console front end reads the same string to tell a batch job from an
// attached session, so both split it here, alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace zevo::session {

// Calls VISIT(token) for each token of OPTIONS in order: blanks separate
// the tokens, but not blanks between apostrophes (a doubled apostrophe
// inside a quoted name closes and reopens the quote, so it stays inside).
template <typename Visit>
void for_each_start_option(std::string_view options, Visit visit) {
  std::size_t i = 0;
  while (i < options.size()) {
    if (options[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    bool quoted = false;
    while (i < options.size() && (quoted || options[i] != ' ')) {
      if (options[i] == '\'') quoted = !quoted;
      ++i;
    }
    visit(options.substr(start, i - start));
  }
}

}  // namespace zevo::session
