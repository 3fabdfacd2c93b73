// The stand-in MODEL NAME (MODELN of ZEVOWTSU.DLL, for tests and examples):
// "MODEL NAME name ['label']." names the next model a time-series procedure
// fits and gives it a label. It is not the MODEL NAME procedure.
#include <stdint.h>

#include <cstring>

#include "engine/blocks/timeseries_blocks.h"
#include "platform/proclibs/time_series_tokens.h"
#include "zevo/procedures.h"
#include "zevo/session.h"

using namespace zevo::proclibs::ts;

extern "C" ZEVO_API const zevo_engine_version TSU_VERSION = {60002, 60001, 1, "stand-in MODEL NAME"};

namespace {

constexpr int32_t kNotKeyword = 15014, kNameTooLong = 15007, kNameExpected = 15039;

}  // namespace

extern "C" ZEVO_API void MODELN(int32_t* w) {
  TGINIT(w);
  next(w);
  if (is_word("NAME")) next(w);
  if (CMNSYM.TYPE != zevo::blocks::kName) {
    refuse(kNameExpected, w);
    return;
  }
  char name[8];
  std::memset(name, ' ', 8);
  const auto text = word();
  if (text.size() > 8) {
    int32_t number = kNameTooLong, kind = 3, level = 2;
    TERROR(&number, &kind, &level);
  }
  std::memcpy(name, text.data(), text.size() < 8 ? text.size() : 8);
  next(w);
  char label[60];
  std::memset(label, ' ', 60);
  if (CMNSYM.TYPE == zevo::blocks::kString) {
    const auto quoted = word();
    std::memcpy(label, quoted.data(), quoted.size() < 60 ? quoted.size() : 60);
    next(w);
  }
  if (!at_end()) {
    refuse(kNotKeyword, w);
    return;
  }
  std::memcpy(CMATIM.NEXT_MODEL_NAME, name, 8);
  std::memcpy(CMATIM.NEXT_MODEL_LABEL, label, 60);
}
