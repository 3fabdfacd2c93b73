// The file layer's named global block CMNIO. Its head is the info record
// through which callers describe a file before defining or opening a handle
// and read a handle's description back after FINFO, FINFO2 or FINFO3. The
// block library libzevobloc.so holds the storage; offsets never move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

struct CmnIo {
  std::int32_t NWORDS;  // info words after this one; FINFO* clears that many
  std::int32_t KIND;    // FileKind; 0 not open (or keep), -1 undefined
  std::int32_t LRECL;   // record length, taken when above 0
  std::int32_t ASA;     // 1 ASA carriage control, other nonzero none, 0 keep
  std::int32_t MODE;    // FileMode, taken when above 0
  std::int32_t SCRTCH;  // 1 scratch file, other nonzero not, 0 keep
  std::int32_t STDFLG;  // after FINFO*: 1 bound to a standard stream, else -1
  char STDNAM[8];       // "stdin", "stdout", "stderr" or blanks
  char RECFM[4];        // "F ", "V " or "VS" in the first two characters
  char FNAME[255];      // file name, blank-padded
};

// Words of the info record after NWORDS (the text fields rounded up).
inline constexpr std::int32_t kInfoRecordWords = (sizeof(CmnIo) - sizeof(std::int32_t)) / 4;

#define ZEVO_IO_FIELD_AT(field, offset) \
  static_assert(offsetof(CmnIo, field) == (offset), "CmnIo." #field " moved")
ZEVO_IO_FIELD_AT(NWORDS, 0);
ZEVO_IO_FIELD_AT(KIND, 4);
ZEVO_IO_FIELD_AT(LRECL, 8);
ZEVO_IO_FIELD_AT(ASA, 12);
ZEVO_IO_FIELD_AT(MODE, 16);
ZEVO_IO_FIELD_AT(SCRTCH, 20);
ZEVO_IO_FIELD_AT(STDFLG, 24);
ZEVO_IO_FIELD_AT(STDNAM, 28);
ZEVO_IO_FIELD_AT(RECFM, 36);
ZEVO_IO_FIELD_AT(FNAME, 40);
#undef ZEVO_IO_FIELD_AT
static_assert(sizeof(CmnIo) == 296);
static_assert(kInfoRecordWords == 73);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnIo CMNIO;
}
