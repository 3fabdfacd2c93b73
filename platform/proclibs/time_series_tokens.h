// The command reading of the stand-in time-series procedures: the live
// tokens after the command word (SSNXT3), and a refusal that reports a
// time-series message by number and skips the rest of the command.
#pragma once

#include <stdint.h>

#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "zevo/parsing.h"
#include "zevo/timeseries.h"

namespace zevo::proclibs::ts {

inline void next(int32_t* w) {
  uint8_t list = 1;
  SSNXT3(&list, w);
}

inline std::string_view word() {
  return {CMASYM.TEXT, static_cast<size_t>(CMNSYM.LENGTH < 0 ? 0 : CMNSYM.LENGTH)};
}

inline bool at_end() { return CMNSYM.TYPE == zevo::blocks::kEndOfCommand; }
inline bool is_word(std::string_view w) { return CMNSYM.TYPE == zevo::blocks::kName && word() == w; }
inline bool is_special(int32_t code) { return CMNSYM.TYPE == zevo::blocks::kSpecial && CMNSYM.CODE == code; }

inline bool refuse(int32_t number, int32_t* w) {
  int32_t kind = 3, level = 3;
  TERROR(&number, &kind, &level);
  SSKIPC(w);
  return false;
}

}  // namespace zevo::proclibs::ts
