// The command reading the file library's stand-in procedures share: the
// command's tokens after its word, read one by one into the current token
// (CMNSYM, CMASYM) through the engine's exports.
#pragma once

#include <stdint.h>

#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "zevo/errors.h"
#include "zevo/parsing.h"

namespace zevo::proclibs {

// The tokens of the command being run; freed on leaving.
struct Tokens {
  int32_t* w;
  int32_t s = 0;
  explicit Tokens(int32_t* workspace) : w(workspace) {
    uint8_t list = 0;
    int32_t level = -4;
    if (!QSTACK(w, &s, &list, &level)) s = 0;
    int32_t first = 1;
    if (s) SSETPT(w, &s, &first);
  }
  ~Tokens() {
    if (s) SSDELS(w, &s);
  }
  Tokens(const Tokens&) = delete;
  Tokens& operator=(const Tokens&) = delete;
  void next() { SSNXT1(w, &s); }
};

inline std::string_view token() {
  return {CMASYM.TEXT, static_cast<size_t>(CMNSYM.LENGTH < 0 ? 0 : CMNSYM.LENGTH)};
}
inline bool is_special(int32_t code) { return CMNSYM.TYPE == zevo::blocks::kSpecial && CMNSYM.CODE == code; }
inline bool is_name() { return CMNSYM.TYPE == zevo::blocks::kName; }
inline bool at_end() { return CMNSYM.TYPE == zevo::blocks::kEndOfCommand; }
// Message NUMBER of KIND at the level of the error mode (-4).
inline void report(int32_t number, int32_t kind) {
  int32_t level = -4;
  ERROR(&number, &kind, &level);
}

}  // namespace zevo::proclibs
