// The case pass's named global blocks: the executor's state between and
// during runs of a program section (CMNOLC). The value stack itself lives in
// the workspace, one stack per loaded section; CMNOLC holds its pointer so
// that the out-of-line executors (the function evaluator, COUNT, RECODE, the
// record readers) see and change it. The pass's own words of the program
// state (resume points, saved stack pointers, the lag, string work and other
// areas, the split group number, the rejected-case and out-of-range flags)
// follow the compiler's fields of CMNOBV (transform_blocks.h); the case
// number that the lag buffers index by is CMNOBV.NCREAD. Offsets below never
// move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

// Executor state. Positions count from 1: IPC and BUFPOS in 32-bit program
// cells, ISP in 8-byte value cells. The top value of the stack is the cell
// at ISP - 1; a push stores at ISP and adds 1.
struct CmnOlc {
  std::int32_t IPC;     // program position of the operation being executed
  std::int32_t ISP;     // value position of the first free stack cell
  std::int32_t FNCNUM;  // operand 1 of the last FUNC: the function number
  std::int32_t FNCARG;  // operand 2 of the last FUNC: its argument count
  std::int32_t obnmis;  // operand 3 of the last FUNC (suffix, work slot, keyword)
  std::int32_t CMDLIN;  // command line number, set by CARD and TRGT
  std::int32_t CMDCOD;  // command code, set by CARD and TRGT
  std::int32_t WRNCNT;  // run-time warnings of this pass counted by QOBWRN
  std::int32_t CURSLT;  // input or output slot of the last record operation (0 listing)
  std::int32_t HANDLE;  // file handle of that slot (-2 in-line data, 0 listing)
  std::int32_t BUFPOS;  // program position of that slot's record buffer
  std::int32_t BUFLEN;  // record length of that slot in bytes
  std::int32_t RECLEN;  // length of the record just read, or of the output record
  std::int32_t COLUMN;  // current column in the record, from 1
  std::int32_t COLOFF;  // column - 1 at the record's start, added to output columns
  std::int32_t OUTKND;  // operand 2 of the last PBGN (1 PRINT, 2 WRITE, 3 PRINT EJECT)
  std::int32_t LASTCL;  // last column of the output record holding text (blanked at OUTP)
};

#define ZEVO_OLC_AT(field, offset) \
  static_assert(offsetof(CmnOlc, field) == (offset), "CmnOlc." #field " moved")
ZEVO_OLC_AT(IPC, 0);
ZEVO_OLC_AT(ISP, 4);
ZEVO_OLC_AT(FNCNUM, 8);
ZEVO_OLC_AT(FNCARG, 12);
ZEVO_OLC_AT(obnmis, 16);
ZEVO_OLC_AT(CMDLIN, 20);
ZEVO_OLC_AT(CMDCOD, 24);
ZEVO_OLC_AT(WRNCNT, 28);
ZEVO_OLC_AT(CURSLT, 32);
ZEVO_OLC_AT(HANDLE, 36);
ZEVO_OLC_AT(BUFPOS, 40);
ZEVO_OLC_AT(BUFLEN, 44);
ZEVO_OLC_AT(RECLEN, 48);
ZEVO_OLC_AT(COLUMN, 52);
ZEVO_OLC_AT(COLOFF, 56);
ZEVO_OLC_AT(OUTKND, 60);
ZEVO_OLC_AT(LASTCL, 64);
#undef ZEVO_OLC_AT
static_assert(sizeof(CmnOlc) == 68);

// The field readers' character work area: the text of the field being read.
struct CmaOlc {
  char FIELD[256];
};
static_assert(sizeof(CmaOlc) == 256);

// The split-file heading line of the current group, blank when none.
struct CmnSph {
  char LINE[255];
};
static_assert(sizeof(CmnSph) == 255);

// The XSAVE files of the pending program: NXSAVE is the number of XSAVE
// commands compiled (file numbers 1 .. NXSAVE), reported and cleared after
// the procedure; per file its handle (the list that the transformation
// reset closes, 0 free), the cases written since the last reset, and the
// output-record area its library took from the workspace (value position
// and cells, 0 none), which the reset gives back.
inline constexpr std::int32_t kXsaveFiles = 16;
struct CmnXsv {
  std::int32_t NXSAVE;
  std::int32_t HANDLE[kXsaveFiles];
  std::int32_t NCASES[kXsaveFiles];
  std::int32_t RECPOS[kXsaveFiles];
  std::int32_t RECLEN[kXsaveFiles];
};
static_assert(offsetof(CmnXsv, HANDLE) == 4);
static_assert(sizeof(CmnXsv) == 4 + 16 * kXsaveFiles);

// The merge procedure's description of a MATCH FILES, ADD FILES or UPDATE
// for the table fillers (MFOUB2, MFUOT2, MFOUM2); filled by the outside
// library, read only by the engine. Arrays are indexed by file number - 1.
inline constexpr std::int32_t kMergeFiles = 50;
struct CmnMfl {
  std::int32_t FIRST;                // FIRST variable's case-vector position, 0 none
  std::int32_t LAST;                 // LAST variable's, 0 none
  std::int32_t NFILES;               // FILE inputs (TABLEs not counted)
  std::int32_t HANDLE[kMergeFiles];  // file handle
  std::int32_t INVAR[kMergeFiles];   // IN variable's case-vector position, 0 none
  std::int32_t NCASES[kMergeFiles];  // cases to read, 0 an empty file
  std::uint8_t TABLE[kMergeFiles];   // a TABLE (lookup) file
  std::uint8_t PARTL[kMergeFiles];   // read compressed (FBPRD's compress flag)
  std::uint8_t WORKF[kMergeFiles];   // a case work file
  std::uint8_t PAD[2];
};
static_assert(offsetof(CmnMfl, HANDLE) == 12);
static_assert(offsetof(CmnMfl, TABLE) == 12 + 12 * kMergeFiles);
static_assert(sizeof(CmnMfl) == 12 + 15 * kMergeFiles + 2);

// Where the library's source list area holds each file's lists (positions
// from 1, lengths in cells), the key-type list and the record buffers' sizes.
struct CmnMfb {
  std::int32_t KEYPOS;                // key-type list, NBY cells
  std::int32_t PRJPOS[kMergeFiles];   // projection list (triples)
  std::int32_t PRJLEN[kMergeFiles];
  std::int32_t REDPOS[kMergeFiles];   // read list (triples)
  std::int32_t REDLEN[kMergeFiles];
  std::int32_t PCMPOS[kMergeFiles];   // earlier-product field map (pairs)
  std::int32_t PCMLEN[kMergeFiles];
  std::int32_t BUFCEL[kMergeFiles];   // cells of the record buffer
  std::int32_t PCCELL[kMergeFiles];   // earlier-product file: its record cells, 0 otherwise
  std::int32_t NBY;                   // BY variables
};
static_assert(offsetof(CmnMfb, PRJPOS) == 4);
static_assert(sizeof(CmnMfb) == 8 + 32 * kMergeFiles);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnMfl CMNMFL;
extern zevo::blocks::CmnMfb CMNMFB;
extern zevo::blocks::CmnOlc CMNOLC;
extern zevo::blocks::CmaOlc CMAOLC;
extern zevo::blocks::CmnSph CMNSPH;
extern zevo::blocks::CmnXsv CMNXSV;
}
