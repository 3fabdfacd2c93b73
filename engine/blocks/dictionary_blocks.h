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

// Change flags, and the data-entry information of an earlier product's
// system file, stored as read for the front end (FILPC).
struct CmnPde {
  std::uint8_t DICCHG;  // a dictionary entry or label was stored
  std::uint8_t FILCHG;  // the working file changed
  std::uint8_t DATCHG;  // the pending program changes data values (ASGN, COUN, RECD, CNVR)
  std::uint8_t DEREQ;   // the front end asks for the whole data-entry block
  std::int32_t DEW4;    // int32 4 of the data-entry block
  std::int32_t DEW6;    // int32 6 of the data-entry block
  std::int32_t DELEN;   // length of the data-entry block copied to the label file
  std::int32_t DEPOS;   // its position in the label file, 0 none
  std::uint8_t DEHDR[48];  // the data-entry header record
};

// The active file's header texts: where it came from (date, time, the
// handle name it was read through) and the label written into the next
// system file saved (FILE LABEL) and shown in the page headings.
struct CmaFil {
  char DATE[9];
  char TIME[8];
  char LABEL[64];
  char FHNAME[8];
};

// The numeric fields of the header of the file the working file came from.
struct CmnFil {
  std::int32_t NCASES;    // cases in the header read, -1 unknown
  std::int32_t HANDLE;    // the data file being read, 0 none
  std::int32_t N5;        // count of the file's type-5 record, 0 none
  std::int32_t LIST5[64]; // the words after that count; nothing fills them
  Logical COMPRS;         // the file read holds compressed cases
  Logical FLAG5;          // the flag of the file's type-5 record
};

// What the system-file reader assumes of a file without a machine record,
// and whether the file being read has the other byte order.
struct CmnOfl {
  double SYSMIS;
  double HIGHST;
  double LOWEST;
  std::int32_t SPARE;
  Logical SWAPPD;
};

// Matrix output: the file or work file rows go to and the row being built.
struct CmnMtx {
  std::int32_t HANDLE;  // matrix output file; the output work file when TOWORK
  std::int32_t DICT;    // the matrix dictionary's control block
  std::int32_t ROWBUF;  // the row buffer (NVALS 8-byte elements), 0 none
  std::int32_t NPLACE;  // values placed in the current row
  std::int32_t NVALS;   // values per row
  std::int32_t NROWS;   // rows written
  Logical TOWORK;       // the rows become the working file
  Logical COMPRS;       // the rows are written compressed
};

// Matrix input: the open matrix file or the working file read as one.
struct CmnMti {
  double SAVED[8];      // split values, then factor values, of the current group
  std::int32_t HANDLE;  // the matrix input file
  std::int32_t DICT;    // its dictionary, 0 when no matrix input is open
  std::int32_t ROWBUF;  // the current row (NVALS 8-byte elements)
  std::int32_t MAPVEC;  // NVALS int32 of the variable map
  std::int32_t PROC1;   // the procedures' own
  std::int32_t NVALS;   // values per row
  std::int32_t PROC2;   // cleared by MTXINI; the procedures' own
  std::int32_t RTPOS;   // position of ROWTYPE_ (split variables + 1)
  Logical ACTIVE;       // the rows come from the case pass
  Logical COMPRS;       // the input file's rows are compressed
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
ZEVO_FIELD_AT(CmnPde, DEREQ, 3);
ZEVO_FIELD_AT(CmnPde, DEW4, 4);
ZEVO_FIELD_AT(CmnPde, DEW6, 8);
ZEVO_FIELD_AT(CmnPde, DELEN, 12);
ZEVO_FIELD_AT(CmnPde, DEPOS, 16);
ZEVO_FIELD_AT(CmnPde, DEHDR, 20);
static_assert(sizeof(CmnPde) == 68);
ZEVO_FIELD_AT(CmaFil, DATE, 0);
ZEVO_FIELD_AT(CmaFil, TIME, 9);
ZEVO_FIELD_AT(CmaFil, LABEL, 17);
ZEVO_FIELD_AT(CmaFil, FHNAME, 81);
static_assert(sizeof(CmaFil) == 89);
ZEVO_FIELD_AT(CmnFil, NCASES, 0);
ZEVO_FIELD_AT(CmnFil, HANDLE, 4);
ZEVO_FIELD_AT(CmnFil, N5, 8);
ZEVO_FIELD_AT(CmnFil, LIST5, 12);
ZEVO_FIELD_AT(CmnFil, COMPRS, 268);
ZEVO_FIELD_AT(CmnFil, FLAG5, 272);
ZEVO_FIELD_AT(CmnOfl, SYSMIS, 0);
ZEVO_FIELD_AT(CmnOfl, HIGHST, 8);
ZEVO_FIELD_AT(CmnOfl, LOWEST, 16);
ZEVO_FIELD_AT(CmnOfl, SWAPPD, 28);
ZEVO_FIELD_AT(CmnMtx, HANDLE, 0);
ZEVO_FIELD_AT(CmnMtx, NROWS, 20);
ZEVO_FIELD_AT(CmnMtx, TOWORK, 24);
ZEVO_FIELD_AT(CmnMtx, COMPRS, 28);
ZEVO_FIELD_AT(CmnMti, SAVED, 0);
ZEVO_FIELD_AT(CmnMti, HANDLE, 64);
ZEVO_FIELD_AT(CmnMti, RTPOS, 92);
ZEVO_FIELD_AT(CmnMti, ACTIVE, 96);
ZEVO_FIELD_AT(CmnMti, COMPRS, 100);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnIcb CMNICB;
extern zevo::blocks::CmnDic CMNDIC;
extern zevo::blocks::CmaDic CMADIC;
extern zevo::blocks::CmnPde CMNPDE;
extern zevo::blocks::CmaFil CMAFIL;
extern zevo::blocks::CmnFil CMNFIL;
extern zevo::blocks::CmnOfl CMNOFL;
extern zevo::blocks::CmnMtx CMNMTX;
extern zevo::blocks::CmnMti CMNMTI;
}
