// The constant blocks that come filled from the block library libzevobloc.so:
// the format table (CMNTFR) with the format names (CMATFR), the character
// classes (CMNCHT), and the month tables of the date readers (CMNDAT, CMADAT).
// No routine writes the constant fields; CMNDAT and CMADAT also hold the date
// readers' work state, and CMNDTM, CMADTM the date writers' last
// decomposition. Offsets below never move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/kernel_blocks.h"

namespace zevo::blocks {

// Format type codes: the same numbers in a FormatWord, the dictionary and
// compiled format lists (format item opcode = 170 + code).
enum class FormatCode : std::int32_t {
  A = 1, AHEX, COMMA, DOLLAR, F, IB, PIBHEX, P, PIB, PK, RB, RBHEX, T, X, Z, N, E, CB, UPIB,
  DATE, TIME, DATETIME, ADATE, JDATE, DTIME, WKDAY, MONTH, MOYR, QYR, WKYR, PCT, DOT,
  CCA, CCB, CCC, CCD, CCE, EDATE, SDATE,
};
inline constexpr int kFormatCodes = 39;

// Characters the output form of a type adds, and the width of its decimal
// point when decimals are shown.
struct FormatExtra {
  std::int32_t EXTRA;
  std::int32_t POINT;
};

// The format table: per attribute one row of 39 entries, entry c - 1 for
// type code c. Rows 10 and 11 are the (EXTRA, POINT) pairs.
struct CmnTfr {
  std::int32_t NFMT;                   // highest valid type code
  std::int32_t ISTEXT[kFormatCodes];   // 1: the type holds text (low byte tested)
  std::int32_t DECCLS[kFormatCodes];   // 2: 0 decimals allowed, 1 none, 2 no width either
  std::int32_t NOREPT[kFormatCodes];   // 3: 1 when a format list gives it no repeat count
  std::int32_t WIDMUL[kFormatCodes];   // 4: width multiple, 0 none (input bytes per
                                       //    stored byte of a text type)
  std::int32_t MAXWID[kFormatCodes];   // 5: maximum width
  std::int32_t ROOM[kFormatCodes];     // 6: room besides the decimals (decimals rule 5);
                                       //    the format-name reader's default width
  std::int32_t MAXDEC[kFormatCodes];   // 7: maximum decimals
  std::int32_t MINWID[kFormatCodes];   // 8: minimum width of the digits part
  std::int32_t DECRUL[kFormatCodes];   // 9: decimals rule 0..5
  FormatExtra XPOINT[kFormatCodes];    // 10, 11
  std::int32_t NAMLEN[kFormatCodes];   // 12: significant characters of the name
  std::int32_t OUTTYP[kFormatCodes];   // 13: print type for this input type, < 0 unreadable
};

// The format names, 8 characters per code, blank-padded, in code order.
struct CmaTfr {
  char NAME[kFormatCodes][8];
};

// One class per character code. The command tokenizer, the macro tokenizer,
// the name check and the date tokenizer read it; see constant_blocks.cc.
struct CmnCht {
  std::int32_t CLASS[256];
};

// The date readers' work state and the month lengths (January first,
// February 28).
struct CmnDat {
  double TOKVAL;            // numeric value of the current token
  std::int32_t SCNPOS;      // next character to read, from 1
  std::int32_t TOKKND;      // kind of the current token
  std::int32_t TOKLEN;      // length of the current token
  std::int32_t STATE;       // state of the date and time machines
  std::int32_t ACTION;      // action taken last
  std::int32_t MONLEN[12];  // days per month
};

struct CmaDat {
  char MONNAM[12][4];  // further accepted forms: the first four letters of each name
  char MONABR[12][4];  // JAN .. DEC, three significant characters
  char TOKTXT[80];     // text of the current token
};

// The last date decomposition of the date writers and the date functions.
struct CmnDtm {
  double SECOND;        // seconds within the minute, with the fraction
  std::int32_t YEAR;
  std::int32_t MONTH;
  std::int32_t DAY;
  std::int32_t HOUR;
  std::int32_t MINUTE;
};

struct CmaDtm {
  char MONABR[3];  // abbreviation of the month
};

ZEVO_FIELD_AT(CmnTfr, NFMT, 0);
ZEVO_FIELD_AT(CmnTfr, ISTEXT, 4);
ZEVO_FIELD_AT(CmnTfr, DECCLS, 4 + 4 * 39);
ZEVO_FIELD_AT(CmnTfr, NOREPT, 4 + 8 * 39);
ZEVO_FIELD_AT(CmnTfr, WIDMUL, 4 + 12 * 39);
ZEVO_FIELD_AT(CmnTfr, MAXWID, 4 + 16 * 39);
ZEVO_FIELD_AT(CmnTfr, ROOM, 4 + 20 * 39);
ZEVO_FIELD_AT(CmnTfr, MAXDEC, 4 + 24 * 39);
ZEVO_FIELD_AT(CmnTfr, MINWID, 4 + 28 * 39);
ZEVO_FIELD_AT(CmnTfr, DECRUL, 4 + 32 * 39);
ZEVO_FIELD_AT(CmnTfr, XPOINT, 4 + 36 * 39);
ZEVO_FIELD_AT(CmnTfr, NAMLEN, 4 + 44 * 39);
ZEVO_FIELD_AT(CmnTfr, OUTTYP, 4 + 48 * 39);
static_assert(sizeof(CmnTfr) == 4 + 52 * 39);
static_assert(sizeof(CmaTfr) == 8 * 39);
static_assert(sizeof(CmnCht) == 4 * 256);

ZEVO_FIELD_AT(CmnDat, TOKVAL, 0);
ZEVO_FIELD_AT(CmnDat, SCNPOS, 8);
ZEVO_FIELD_AT(CmnDat, TOKKND, 12);
ZEVO_FIELD_AT(CmnDat, TOKLEN, 16);
ZEVO_FIELD_AT(CmnDat, STATE, 20);
ZEVO_FIELD_AT(CmnDat, ACTION, 24);
ZEVO_FIELD_AT(CmnDat, MONLEN, 28);
ZEVO_FIELD_AT(CmaDat, MONNAM, 0);
ZEVO_FIELD_AT(CmaDat, MONABR, 48);
ZEVO_FIELD_AT(CmaDat, TOKTXT, 96);
static_assert(sizeof(CmaDat) == 176);
ZEVO_FIELD_AT(CmnDtm, SECOND, 0);
ZEVO_FIELD_AT(CmnDtm, YEAR, 8);
ZEVO_FIELD_AT(CmnDtm, MONTH, 12);
ZEVO_FIELD_AT(CmnDtm, DAY, 16);
ZEVO_FIELD_AT(CmnDtm, HOUR, 20);
ZEVO_FIELD_AT(CmnDtm, MINUTE, 24);
static_assert(sizeof(CmaDtm) == 3);

}  // namespace zevo::blocks

extern "C" {
extern const zevo::blocks::CmnTfr CMNTFR;
extern const zevo::blocks::CmaTfr CMATFR;
extern const zevo::blocks::CmnCht CMNCHT;
extern zevo::blocks::CmnDat CMNDAT;
extern zevo::blocks::CmaDat CMADAT;
extern zevo::blocks::CmnDtm CMNDTM;
extern zevo::blocks::CmaDtm CMADTM;
}
