// The command subsystem's named global blocks: the current token (CMNSYM,
// text in CMASYM), the command source's line and words (CMASYS), its state
// (CMNSTK) and source tag (CMNSTA), the INCLUDE stack (CMNINC, CMAINC), the
// table, box and inch settings (CMNCTB, CMNBOX, CMNNPI), the macro chain
// and switches (CMNMAC), and the macro reader's state (CMNMCS, CMAMCS),
// which the command source and the macro facility share. The block library
// libzevobloc.so holds the storage; offsets below never move, and fields
// other subsystems keep here are added after the last one listed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

inline constexpr std::int32_t kTokenTextLength = 255;
inline constexpr std::int32_t kSourceLineLength = 256;
inline constexpr std::int32_t kCommandWordLength = 15;
inline constexpr std::int32_t kIncludeLevels = 5;
inline constexpr std::int32_t kMacroSpareSizes = 24;

// Token types.
enum TokenType : std::int32_t {
  kEndOfCommand = 1,
  kName = 2,
  kNumber = 3,
  kString = 4,
  kSpecial = 5,
  kMacroToken = 6,
};

// The current token. Value, line, column, type, length, code, the separators
// count and the text (with its source tag) travel into stored streams.
struct CmnSym {
  double VALUE;          // a number's value; a macro positional's number; else 0
  std::int32_t LINE;     // command line at which the token starts
  std::int32_t COLUMN;   // column of its first character
  std::int32_t TYPE;     // TokenType; negative only inside stored streams
  std::int32_t LENGTH;   // characters of the text
  std::int32_t CODE;     // keyword or delimiter code, 0 none
  std::int32_t POSITN;   // position last put into or read from a stream
  Logical AGAIN;         // the next SSNXT2 returns this token again
  std::int32_t NSEP;     // commas skipped before the token (list mode)
};

struct CmaSym {
  char TEXT[kTokenTextLength];  // blank-padded
  char TAG[8];                  // source tag of the token's line
};

// The command source's character block.
struct CmaSys {
  char LINE[kSourceLineLength];   // current source line (80 columns filled)
  char CMDWRD[kCommandWordLength];  // first word of the current command, upper case
  char CMDSPR[kCommandWordLength];  // spare, between the two command fields
  char CMDNAM[kCommandWordLength];  // the dispatcher's copy, characters 287-301
  char DECCHR[1];                   // the decimal point as a text character
};

// Source tag of the current line: its sequence field, or blank.
struct CmnSta {
  char TAG[8];
};

// The command-source state.
struct CmnStk {
  Logical SEQNUM;        // columns 73-80 hold sequence numbers
  Logical ECHOIN;        // lines read are echoed to the listing
  Logical ECHOCM;        // the current command's line may be echoed by PRCARD
  Logical KEEPCH;        // the next character read is the current one again
  Logical ROOM;          // the token text has not reached its maximum
  std::int32_t NEXTCL;   // column of the next character
  std::int32_t SRCWID;   // 80, or 72 with sequence numbers
  std::int32_t MAXTOK;   // maximum token length, 255
  std::int32_t CHLINE;   // command line of the current character
  std::int32_t CHCOL;    // column of the current character
  std::int32_t CHCLS;    // class of the current character
  std::int32_t RPSTRD;   // replacement stride
  std::int32_t RPBASE;   // replacement base
  std::int32_t RPSTRM;   // replacement stream, 0 none
  Logical KEEPCS;        // names keep their case
  std::int32_t LINLEN;   // significant length of the current line
  std::int32_t CHAR;     // code of the current character
  Logical NULEND;        // an empty line ends the command (interactive)
  Logical NEWCMD;        // the next line starts a new command
  Logical INTACT;        // interactive mode
  Logical KEEPTM;        // a terminator at a line end is an ordinary character
  Logical ENDLIN;        // the current command ends after this line
  std::int32_t TERMCH;   // the command terminator
  Logical SRCSTR;        // an input source began since the last comment scan
  std::int32_t JRNSTA;   // 1 while the journal is written
  std::int32_t JRNFIL;   // the journal's handle
  Logical LINAGN;        // the next line read is the previous one again
  Logical MACTOK;        // "!" words are tokens
  Logical MEXPND;        // macro calls are expanded
  Logical ECHOUS;        // underscore commands are echoed while attached
};

// The INCLUDE stack: depth, and per level the state of the source the push
// interrupted.
struct CmnInc {
  std::int32_t DEPTH;                   // 1 when only the primary source is open
  std::int32_t INUNIT[kIncludeLevels];  // command input unit
  std::int32_t SEQNUM[kIncludeLevels];  // 1 sequence numbered
  std::int32_t SRCWID[kIncludeLevels];  // source width
  std::int32_t PRTUNT[kIncludeLevels];  // printback unit
  std::int32_t INEOF[kIncludeLevels];   // end-of-file flag
  std::int32_t INTACT[kIncludeLevels];  // interactive-input flag
  std::int32_t FLOOR[kIncludeLevels];   // pending-entry floor
  std::int32_t LSTAT[kIncludeLevels];   // macro reader's line status
  std::int32_t LLEN[kIncludeLevels];    // macro reader's line length
  std::int32_t NOECHO[kIncludeLevels];  // echo-off request of the push
  std::int32_t PARKED[kIncludeLevels];  // lines parked by the push for their
                                        // echo: 1 the command line as read,
                                        // 2 the line read ahead after it
};

struct CmaInc {
  char TEXT[kIncludeLevels][256];  // sequence field, or the file specification
};

// Table characters (SET TB1, TB2, TBFONTS, SCRIPTTAB, TROFFTAB).
struct CmnCtb {
  char TB1[11];
  char TB2[11];
  char TBFONT[4];
  char SCRTAB[1];
  char TRFTAB[1];
};

// The box characters of frames and plots (SET BOX).
struct CmnBox {
  char BOX[11];
};

// Characters and lines per inch (SET CPI, LPI).
struct CmnNpi {
  double CPI;
  double LPI;
};

// The macro facility's chain and switches.
struct CmnMac {
  std::int32_t CHAIN;    // head of the macro chain, 0 none
  Logical EXPAND;        // a macro expansion is being read
  Logical MCODE;         // SET MCODE: the macro code of definitions is listed
  std::int32_t MACFIL;   // handle of the scratch file that keeps the chain across a reset
};

// The macro reader's state, between the command source and the macro
// facility.
struct CmnMcs {
  std::int32_t VFILE;    // virtual file of the pending-entry stack, 0 none
  std::int32_t NREC;     // records on it
  std::int32_t FLOOR;    // records at or below belong to lower INCLUDE levels
  std::int32_t LASTPS;   // position of the last record, 0 none
  std::int32_t LINENO;   // current line number
  std::int32_t RDMODE;   // reading mode
  std::int32_t LSTAT;    // line status: 1 a line, -1 none
  std::int32_t LLEN;     // line length
  std::int32_t LWIDTH;   // line width, 80
  Logical INDATA;        // in-line data is being read
  Logical ENDINP;        // end of input
  Logical STLINE;        // start of a line
  Logical LINAGN;        // line again
  Logical RAWPND;        // a raw line waits for its echo
  std::int32_t RAWLEN;   // its length
  Logical DEFOPN;        // a DEFINE is open
  Logical NOEXPN;        // no expansion on this line
  Logical COMMNT;        // a comment is being read
  std::int32_t NRAW;     // raw lines read
  std::int32_t NREADS;   // reads of the current raw line
  std::int32_t NPRMPT;   // pending argument prompts
  std::int32_t PRMSEL;   // prompt selector: 0, or 1..3 MATRIX, LOOP, DO IF
  std::int32_t PRSDEP;   // PRESERVE depth
  std::int32_t FRAME;    // current expansion frame
  std::int32_t MNEST;    // macro nesting limit
  std::int32_t MITER;    // macro loop limit
  // The macro reader's own state, after the fields above. LSTAT is the
  // reader's POS: the next character of the current line, 0 an end of
  // command before its first character, -1 no line current.
  std::int32_t CHCODE;   // the current character's code
  std::int32_t CHCLS;    // and its class
  std::int32_t NEST;     // open frames and unread end-of-macro markers
  std::int32_t OUTCOL;   // last used column of the output line
  Logical ERRSTP;        // calls are refused until NEST is back to 0
  Logical XPNDSW;        // !ONEXPAND / !OFFEXPAND
  Logical TOKOVF;        // the too-long-token warning was given
  Logical CMDSTA;        // the next token placed starts a command
  Logical ENDMET;        // a macro call's arguments met the end of the input
  // Freed value and item blocks of an expansion, by size in cells, kept for
  // reuse until the expansion ends (chained through their cell 2).
  std::int32_t SPARES[kMacroSpareSizes];
  Logical INCEND;        // the line builder met the end of an INCLUDE file;
                         // the level ends before the next line is built
  Logical LOOKAH;        // the reader looks past a line's end (for a "+")
  Logical RAWAHD;        // a line it read so waits in AHDLIN for its turn
  Logical ENDAHD;        // or the end of the input, met so, waits
  std::int32_t XSTEPS;   // expansion steps since the last interrupt poll
  std::int32_t XCALLS;   // macro calls expanded for the current command
};

struct CmaMcs {
  char LINE[kSourceLineLength];    // the macro reader's current line
  char RAWLIN[kSourceLineLength];  // the pending raw line
  char OUTLIN[80];                 // the line builder's output line
  char AHDLIN[kSourceLineLength];  // the raw line read ahead
};

// The macro reader's current token (the command tokenizer's is CMNSYM).
struct CmnMsy {
  double VALUE;          // numbers and positional references; else 0
  std::int32_t LINE;     // source line number
  std::int32_t COLUMN;   // position after its first character
  std::int32_t KIND;     // macro token kind, 0 to 17
  std::int32_t LENGTH;   // characters of the text, at most 255
  std::int32_t CODE;     // keyword, operator or quote code, 0 none
  std::int32_t SPARE;    // cleared by every scan
};

struct McSymb {
  char TEXT[kTokenTextLength];  // blank-filled beyond the length
  char TAG[8];                  // the source tag of its line
};

// The PRESERVE save stack: five levels, each holding the saved settings in
// the order of the saved-settings table, numeric values in CMNMCR and
// character values in CMAMCR, every value in its own width. Only the levels
// up to the PRESERVE depth (CMNMCS.PRSDEP) are ever read.
inline constexpr std::int32_t kPreserveLevels = 5;
inline constexpr std::int32_t kPreservedNumericBytes = 384;
inline constexpr std::int32_t kPreservedCharacterBytes = 64;

struct CmnMcr {
  std::uint8_t LEVEL[kPreserveLevels][kPreservedNumericBytes];
};

struct CmaMcr {
  char LEVEL[kPreserveLevels][kPreservedCharacterBytes];
};

#define ZEVO_CMD_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " moved")

ZEVO_CMD_FIELD_AT(CmnSym, VALUE, 0);
ZEVO_CMD_FIELD_AT(CmnSym, LINE, 8);
ZEVO_CMD_FIELD_AT(CmnSym, COLUMN, 12);
ZEVO_CMD_FIELD_AT(CmnSym, TYPE, 16);
ZEVO_CMD_FIELD_AT(CmnSym, LENGTH, 20);
ZEVO_CMD_FIELD_AT(CmnSym, CODE, 24);
ZEVO_CMD_FIELD_AT(CmnSym, POSITN, 28);
ZEVO_CMD_FIELD_AT(CmnSym, AGAIN, 32);
ZEVO_CMD_FIELD_AT(CmnSym, NSEP, 36);
static_assert(sizeof(CmnSym) == 40);

ZEVO_CMD_FIELD_AT(CmaSym, TEXT, 0);
ZEVO_CMD_FIELD_AT(CmaSym, TAG, 255);
static_assert(sizeof(CmaSym) == 263);

ZEVO_CMD_FIELD_AT(CmaSys, LINE, 0);
ZEVO_CMD_FIELD_AT(CmaSys, CMDWRD, 256);  // characters 257-271
ZEVO_CMD_FIELD_AT(CmaSys, CMDNAM, 286);  // characters 287-301
ZEVO_CMD_FIELD_AT(CmaSys, DECCHR, 301);

ZEVO_CMD_FIELD_AT(CmnStk, SEQNUM, 0);
ZEVO_CMD_FIELD_AT(CmnStk, ECHOIN, 4);
ZEVO_CMD_FIELD_AT(CmnStk, ECHOCM, 8);
ZEVO_CMD_FIELD_AT(CmnStk, KEEPCH, 12);
ZEVO_CMD_FIELD_AT(CmnStk, ROOM, 16);
ZEVO_CMD_FIELD_AT(CmnStk, NEXTCL, 20);
ZEVO_CMD_FIELD_AT(CmnStk, SRCWID, 24);
ZEVO_CMD_FIELD_AT(CmnStk, MAXTOK, 28);
ZEVO_CMD_FIELD_AT(CmnStk, CHLINE, 32);
ZEVO_CMD_FIELD_AT(CmnStk, CHCOL, 36);
ZEVO_CMD_FIELD_AT(CmnStk, CHCLS, 40);
ZEVO_CMD_FIELD_AT(CmnStk, RPSTRD, 44);
ZEVO_CMD_FIELD_AT(CmnStk, RPBASE, 48);
ZEVO_CMD_FIELD_AT(CmnStk, RPSTRM, 52);
ZEVO_CMD_FIELD_AT(CmnStk, KEEPCS, 56);
ZEVO_CMD_FIELD_AT(CmnStk, LINLEN, 60);
ZEVO_CMD_FIELD_AT(CmnStk, CHAR, 64);
ZEVO_CMD_FIELD_AT(CmnStk, NULEND, 68);
ZEVO_CMD_FIELD_AT(CmnStk, NEWCMD, 72);
ZEVO_CMD_FIELD_AT(CmnStk, INTACT, 76);
ZEVO_CMD_FIELD_AT(CmnStk, KEEPTM, 80);
ZEVO_CMD_FIELD_AT(CmnStk, ENDLIN, 84);
ZEVO_CMD_FIELD_AT(CmnStk, TERMCH, 88);
ZEVO_CMD_FIELD_AT(CmnStk, SRCSTR, 92);
ZEVO_CMD_FIELD_AT(CmnStk, JRNSTA, 96);
ZEVO_CMD_FIELD_AT(CmnStk, JRNFIL, 100);
ZEVO_CMD_FIELD_AT(CmnStk, LINAGN, 104);
ZEVO_CMD_FIELD_AT(CmnStk, MACTOK, 108);
ZEVO_CMD_FIELD_AT(CmnStk, MEXPND, 112);
ZEVO_CMD_FIELD_AT(CmnStk, ECHOUS, 116);
static_assert(sizeof(CmnStk) == 120);

ZEVO_CMD_FIELD_AT(CmnInc, DEPTH, 0);
ZEVO_CMD_FIELD_AT(CmnInc, INUNIT, 4);
ZEVO_CMD_FIELD_AT(CmnInc, NOECHO, 184);
static_assert(sizeof(CmnInc) == 224);
static_assert(sizeof(CmaInc) == 1280);

ZEVO_CMD_FIELD_AT(CmnCtb, TB2, 11);
ZEVO_CMD_FIELD_AT(CmnCtb, TBFONT, 22);
ZEVO_CMD_FIELD_AT(CmnCtb, SCRTAB, 26);
ZEVO_CMD_FIELD_AT(CmnCtb, TRFTAB, 27);
static_assert(sizeof(CmnCtb) == 28);

static_assert(sizeof(CmnBox) == 11);
ZEVO_CMD_FIELD_AT(CmnNpi, LPI, 8);
ZEVO_CMD_FIELD_AT(CmnMac, EXPAND, 4);
ZEVO_CMD_FIELD_AT(CmnMac, MCODE, 8);
ZEVO_CMD_FIELD_AT(CmnMac, MACFIL, 12);

ZEVO_CMD_FIELD_AT(CmnMcs, VFILE, 0);
ZEVO_CMD_FIELD_AT(CmnMcs, RDMODE, 20);
ZEVO_CMD_FIELD_AT(CmnMcs, INDATA, 36);
ZEVO_CMD_FIELD_AT(CmnMcs, RAWPND, 52);
ZEVO_CMD_FIELD_AT(CmnMcs, COMMNT, 68);
ZEVO_CMD_FIELD_AT(CmnMcs, MITER, 100);
ZEVO_CMD_FIELD_AT(CmnMcs, CHCODE, 104);
static_assert(sizeof(CmnMcs) == 164 + 4 * kMacroSpareSizes);
ZEVO_CMD_FIELD_AT(CmaMcs, RAWLIN, 256);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnSym CMNSYM;
extern zevo::blocks::CmaSym CMASYM;
extern zevo::blocks::CmaSys CMASYS;
extern zevo::blocks::CmnSta CMNSTA;
extern zevo::blocks::CmnStk CMNSTK;
extern zevo::blocks::CmnInc CMNINC;
extern zevo::blocks::CmaInc CMAINC;
extern zevo::blocks::CmnCtb CMNCTB;
extern zevo::blocks::CmnBox CMNBOX;
extern zevo::blocks::CmnNpi CMNNPI;
extern zevo::blocks::CmnMac CMNMAC;
extern zevo::blocks::CmnMcs CMNMCS;
extern zevo::blocks::CmaMcs CMAMCS;
extern zevo::blocks::CmnMsy CMNMSY;
extern zevo::blocks::McSymb MCSYMB;
extern zevo::blocks::CmnMcr CMNMCR;
extern zevo::blocks::CmaMcr CMAMCR;
}
