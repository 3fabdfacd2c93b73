// The dictionary's named global blocks: the working copy of a control block
// (CMNICB), the current variable and the active dictionary (CMNDIC, CMADIC)
// and the change flags read outside the engine (CMNPDE). The block library
// holds the storage; offsets below never move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

// The identity word of every dictionary control block.
inline constexpr std::int32_t kDictionaryId = 28086;

// One copy of a control block: the 5-cell header, then the 10-cell extension.
struct CmnIcb {
  std::int32_t FIRSTB;  // first block of entries, 0 none
  std::int32_t EXTENS;  // position of the extension
  std::int32_t SAVPOS;  // image this dictionary equals, 0 none
  std::int32_t NVDIC;   // entries (8-byte value slots)
  std::int32_t NVARS;   // variables (entries of non-negative width)
  std::int32_t MVPOOL;  // missing-value pool, 8-byte element index
  std::int32_t VLDIR;   // value-label directory
  std::int32_t MVCAP;   // pool capacity in values
  std::int32_t MVUSED;  // values stored in the pool
  std::int32_t VLCAP;   // directory capacity in entries
  std::int32_t VLUSED;  // directory entries used
  std::int32_t DOCTAB;  // document table
  std::int32_t NDOCS;   // document lines
  std::int32_t REFCNT;  // headers sharing the extension
  std::int32_t DICID;   // identity word, kDictionaryId
};

// The current variable and the active dictionary.
struct CmnDic {
  double MISVAL[3];     // missing values 1..3
  std::int32_t VRLPOS;  // label record position
  std::int32_t VLSPOS;  // first pair of the current value-label set
  std::int32_t VLSNUM;  // value-label set number
  std::int32_t PRTFMT;  // print FormatWord
  std::int32_t WRTFMT;  // write FormatWord
  std::int32_t MISCOD;  // MissingValueCode
  std::int32_t HANDLE;  // header position of the active dictionary, 0 none
  std::int32_t NENTRY;  // its entry count as last loaded
  std::int32_t WIDTH;   // 0 numeric, 1..255 string, -1 continuation
  std::int32_t NVARS;   // its variable count as last loaded
  std::int32_t VLSCNT;  // pairs of the current value-label set
  std::int32_t VLSHSH;  // hash of the current value-label set
  std::uint8_t CHGFLG;  // 1 after any change of a dictionary
  std::uint8_t PAD[3];
};

// The current variable's name.
struct CmaDic {
  char NAME[8];
};

// Change flags; the readers of other products' files add their fields later.
struct CmnPde {
  std::uint8_t DICCHG;  // a dictionary entry or label was stored
  std::uint8_t FILCHG;  // the working file changed
  std::uint8_t DATCHG;  // the pending program changes data values (ASGN, COUN, RECD, CNVR)
  std::uint8_t PAD[1];
};

// The active file's header texts: the label written into the next system
// file saved (FILE LABEL) and shown in the page headings.
struct CmaFil {
  char LABEL[64];
};

#ifndef ZEVO_FIELD_AT
#define ZEVO_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " moved")
#endif

ZEVO_FIELD_AT(CmnIcb, FIRSTB, 0);
ZEVO_FIELD_AT(CmnIcb, EXTENS, 4);
ZEVO_FIELD_AT(CmnIcb, SAVPOS, 8);
ZEVO_FIELD_AT(CmnIcb, NVDIC, 12);
ZEVO_FIELD_AT(CmnIcb, NVARS, 16);
ZEVO_FIELD_AT(CmnIcb, MVPOOL, 20);
ZEVO_FIELD_AT(CmnIcb, VLDIR, 24);
ZEVO_FIELD_AT(CmnIcb, MVCAP, 28);
ZEVO_FIELD_AT(CmnIcb, MVUSED, 32);
ZEVO_FIELD_AT(CmnIcb, VLCAP, 36);
ZEVO_FIELD_AT(CmnIcb, VLUSED, 40);
ZEVO_FIELD_AT(CmnIcb, DOCTAB, 44);
ZEVO_FIELD_AT(CmnIcb, NDOCS, 48);
ZEVO_FIELD_AT(CmnIcb, REFCNT, 52);
ZEVO_FIELD_AT(CmnIcb, DICID, 56);
static_assert(sizeof(CmnIcb) == 60);

ZEVO_FIELD_AT(CmnDic, MISVAL, 0);
ZEVO_FIELD_AT(CmnDic, VRLPOS, 24);
ZEVO_FIELD_AT(CmnDic, VLSPOS, 28);
ZEVO_FIELD_AT(CmnDic, VLSNUM, 32);
ZEVO_FIELD_AT(CmnDic, PRTFMT, 36);
ZEVO_FIELD_AT(CmnDic, WRTFMT, 40);
ZEVO_FIELD_AT(CmnDic, MISCOD, 44);
ZEVO_FIELD_AT(CmnDic, HANDLE, 48);
ZEVO_FIELD_AT(CmnDic, NENTRY, 52);
ZEVO_FIELD_AT(CmnDic, WIDTH, 56);
ZEVO_FIELD_AT(CmnDic, NVARS, 60);
ZEVO_FIELD_AT(CmnDic, VLSCNT, 64);
ZEVO_FIELD_AT(CmnDic, VLSHSH, 68);
ZEVO_FIELD_AT(CmnDic, CHGFLG, 72);
static_assert(sizeof(CmnDic) == 80);

static_assert(sizeof(CmaDic) == 8);
ZEVO_FIELD_AT(CmnPde, DICCHG, 0);
ZEVO_FIELD_AT(CmnPde, FILCHG, 1);
ZEVO_FIELD_AT(CmnPde, DATCHG, 2);
ZEVO_FIELD_AT(CmaFil, LABEL, 0);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnIcb CMNICB;
extern zevo::blocks::CmnDic CMNDIC;
extern zevo::blocks::CmaDic CMADIC;
extern zevo::blocks::CmnPde CMNPDE;
extern zevo::blocks::CmaFil CMAFIL;
}
