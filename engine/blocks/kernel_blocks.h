// The kernel's named global blocks: system state and session settings
// (CMNSYS), global settings and case-pass state (CMNGLB), and the small
// kernel blocks. The block library libzevobloc.so holds the storage; the
// engine and the procedure libraries see one copy by name. Field order is the
// layout every library relies on: offsets below never move. Words that other
// subsystems keep in these blocks are added after the last field listed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

// System state and session settings.
struct CmnSys {
  std::int32_t INUNIT;     // command input handle
  std::int32_t INHDL;      // handle of the active input case file
  std::int32_t OUTHDL;     // work file the next data pass writes
  std::int32_t TRCODE;     // code 1..56 of the transformation being compiled
  std::int32_t ERRCNT;     // errors counted in the job
  std::int32_t ERRLIM;     // error limit
  std::int32_t LINENO;     // command lines read
  std::int32_t NVFIN;      // entry count when the program was last closed
  std::int32_t NVLAST;     // entry count at the last close of the program
  std::int32_t NCASES;     // cases of the active file, -1 unknown
  std::int32_t WRNCNT;     // warnings counted in the job
  std::int32_t WRNLIM;     // limit for warnings plus errors
  std::int32_t ERRUNT;     // error output of batch sessions
  std::int32_t LSTUNT;     // the listing file
  std::int32_t INSTD;      // SET MXLOOPS: the limit on the passes of a LOOP
  std::int32_t DEFFMT[3];  // default print format of new numeric variables
  std::int32_t PSTATE;     // program state
  std::int32_t SCRW1;      // scratch work file
  std::int32_t INSTA;      // installation setting
  std::int32_t INSTB;      // installation setting
  std::int32_t ENGVER;     // the engine's version
  std::int32_t MSGVER;     // the message-text file's version
  std::int32_t CALLER;     // the front end's version
  std::int32_t OUTUNT[9];  // listing class of output units 1..9
  std::int32_t LINLFT;     // lines left on the listing page
  std::int32_t DICN1[4];   // entry counts of dictionaries 1..4 last reported
  std::int32_t PSEHDL;     // handle of the pseudo file "procwrk"
  std::int32_t SPRHDL;     // the engine work file not being written
  std::int32_t SVUNT1;     // output unit 1 saved while results are off
  std::int32_t SVLINE;     // lines left, saved likewise
  std::int32_t SVPAGE;     // page number, saved likewise
  std::int32_t EXTPOS;     // first case of an outside active file, 0 work file
  Logical CMDRDY;          // a command waits for the dispatcher
  Logical INEOF;           // the command input has reached its end
  Logical DICRST;          // restore the dictionary from the pass's copy
  Logical DATDEF;          // data are defined
  Logical CMPWRK;          // the active file's cases are compressed
  Logical CMPSET;          // setting: write work files compressed
  Logical ABORT;           // SET DUMP: a catastrophic error ends through ABTERM
  Logical INSTC;           // saved system files are compressed
  Logical INSTE;           // the external-sort switch (no SET keyword takes it)
  Logical INTRPT;          // an interrupt request arrived
  Logical TERMIN;          // the command input is the standard input
  Logical ATTACH;          // a front end is attached
  Logical DEFEXT;          // file references get default extensions
  Logical PCFILE;          // the active outside file is an earlier product's file
  // Kept here by the command subsystem.
  Logical MPRINT;          // SET MPRINT: commands are echoed after macro expansion
  std::int32_t CTLDEP;     // open DO IF and LOOP structures
  // Kept here by the transformation compiler.
  Logical TRDICH;          // transformations have changed the dictionary
  // Kept here by the case pass.
  std::int32_t NVPC;       // value slots per case of the permanent dictionary
  std::int32_t NVDICT;     // value slots of the dictionary after the transformations
  std::int32_t RECLEN;     // value slots per case record of the current work file
  Logical WRKFIL;          // the active file's cases are in a work file
  Logical CMPOUT;          // the output work file is written compressed
  Logical EDSRC;           // the active file is the data editor's pseudo file
  Logical CASPRG;          // poll for interrupts and report the case counter per case
  Logical NOWARN;          // SET UNDEFINED=NOWARN: field errors are not shown
  // Kept here by the settings command.
  char CURTXT[5][16];      // CCA .. CCE as specified, blank-padded
  Logical PFILE;           // SET _PFILE: setting changes go to the front end's profile
  std::int32_t CURFMT[5][5];  // CCA .. CCE parsed: separator pair, four part lengths
};

// Global settings and case-pass state.
struct CmnGlb {
  double SYSMIS;              // the system-missing value, compared bit for bit
  double SYSCPY;              // SET BLANKS: the value of a blank numeric field; the
                              // system-missing value at start-up
  double SPLVAL[8];           // split-file values of the current group
  float SYSMS4;               // the system-missing value in single precision
  std::int32_t AUXHDL;        // auxiliary output file, 0 none
  std::int32_t LABFIL;        // the label file
  std::int32_t LSTHDL;        // listing channel
  std::int32_t AUXWRK;        // the file WOPEN2 and WCLOS2 open and close
  std::int32_t CASVEC;        // workspace index of the case vector
  std::int32_t PAGNUM;        // current listing page
  std::int32_t LINREM;        // lines left on the page, as procedures read it
  std::int32_t NCASLM;        // N OF CASES limit, -1 none
  std::int32_t CLSCHN;        // head of the chain of handles to close
  std::int32_t PAGLEN;        // page length in lines
  std::int32_t PAGWID;        // page width in characters
  std::int32_t JOBERR;        // highest message level reported in the job
  std::int32_t WGTVAR;        // weight variable's dictionary index, 0 none
  std::int32_t INSTW2;        // SET HISTOGRAM: the character code of histogram bars
  std::int32_t INSTW1;        // SET BLOCK: the character code of solid plot blocks
  std::int32_t SCRW2;         // scratch work file
  Logical NOTIME;             // no elapsed-time line after each task
  Logical NOPASS;             // the data pass must not run
  Logical IACT2;              // interactive-session switch
  Logical JRNON;              // journal enabled
  Logical EDMODE;             // interactive error handling
  Logical UNDO;               // a return point is kept
  Logical INTACT;             // the session is interactive
  Logical LOWCAS;             // lower case is kept in output texts
  Logical ERRCMD;             // the current command had an error of level 3+
  std::int32_t HEADNG;        // page-heading mode
  std::int32_t SPLVAR[8];     // dictionary indexes of the split variables
  std::int32_t NSPLIT;        // number of split variables, 0..8
  // Kept here by the case pass.
  Logical ENDDAT;             // end of data: no further case can be delivered
  std::int32_t NEXTRA;        // value slots a procedure asks for beyond the dictionary
  std::int32_t PRGHDL;        // virtual record file holding the closed program
  Logical NEWSPL;             // the call just ended a split group (no case delivered)
  Logical KEEPBW;             // deliver cases of bad weight (set by a procedure)
  Logical ANOTHR;             // the consumer reads the file again after this pass
  Logical FLTDAT;             // a filter variable or a USE-period test is on
  Logical INLEND;             // the in-line data reader met END DATA
  Logical FORCRW;             // setting: every pass rewrites the work file
  std::int32_t NPCRT;         // procedure-created slots written with each case
  std::int32_t NPASSD;        // cases that passed the permanent transformations
  std::int32_t PAD2;
  double CASWGT;              // weight of the delivered case, 1.0 unweighted
  // Kept here by the transformation compiler: the settings the active
  // file's last pass or checkpoint committed.
  std::int32_t WGTCOM;        // committed weight variable, 0 none
  std::int32_t NSPLCM;        // committed split count
  std::int32_t SPLCOM[8];     //   and variables
  std::int32_t NCASGL;        // the active file's case count as the pass reads it, -1 unknown
  Logical SYNCHK;             // EDIT: commands are checked, no data pass runs
  // Kept here by the keyword parsers (STATOP): the numbers 1 to 30 that the
  // old-style STATISTICS and OPTIONS commands named.
  Logical STATFL[30];         // statistics flags
  Logical OPTFL[30];          // option flags
  Logical MTXEOF;             // the matrix input has no further row
};

// The dictionary-lock notice: 1 when the last notice sent was "locked".
struct CmnDlk {
  std::uint8_t LOCKED;
  std::uint8_t PAD[3];
};

// Installation values in effect, recorded after the installation record was
// applied; the engine only writes them.
struct CmnIns {
  std::int32_t PAGLEN;
  std::int32_t PAGWID;
  Logical LOWCAS;
  Logical INFMT;  // the command source's input-format switch
  Logical INSTC;
  Logical CMPSET;
  std::int32_t ERRLIM;
  std::int32_t WRNLIM;
  std::int32_t INSTD;
  Logical INSTE;
};

// Installation texts, characters 1-16, 17-46, 47-58 and 59-69.
struct CmaIns {
  char TEXT1[16];
  char TEXT2[30];
  char TEXT3[12];
  char TEXT4[11];
};

// Page-heading texts.
struct CmaGlb {
  char DATE[9];     // dd mmm yy
  char TIME[8];
  char TITLE[60];
  char SUBTTL[60];
};

// Two machine texts: below and above every text value.
struct CmaMch {
  char LOTEXT[8];
  char HITEXT[8];
};

// Machine constants, supplied with the block. The blank word sits at bytes
// 65 to 72, after the eight doubles.
struct CmnMch {
  double HIGHST;       // highest storable value
  double LOWEST;       // lowest storable value
  double EPS;          // relative precision of double arithmetic
  double MXINT8;       // largest whole number a double holds exactly
  double RNDLIM;       // largest scaled value the encoders round digit by digit
  double CHRTHI;       // highest value a chart file takes
  double CHRTLO;       // lowest value a chart file takes
  double TINYHI;       // upper end of the band written to charts as 0
  char BLANK8[8];      // eight blanks: a blank 8-character chunk of a string
  double TINYLO;       // lower end of that band
  float MXINT4;        // largest whole number a single holds exactly
  std::int32_t MAXBYT; // byte limit of one address request
  std::int32_t CNTMAX; // largest count in a chart-info table
  std::int32_t PNTMAX; // largest point count in a chart-info table
  double NEGLIG;       // scale in (0, 1) below which a series term is negligible
  double MAXEXP;       // largest argument for which exp does not overflow
  std::int32_t INT4LO; // smallest int32
  std::int32_t INT4HI; // largest int32
  double MAXSPC;       // largest line count PRINT SPACE accepts
};

// Help words 87 and 88 of the message-text file header.
struct CmnHlp {
  std::int32_t HELP1;
  std::int32_t HELP2;
};

// State of the message-text file.
struct CmnErr {
  std::int32_t NGROUP;  // groups in the file, -1 before it is opened
  std::int32_t HANDLE;  // handle of the open file
  std::int32_t INDEX;   // word offset of the group index, 0 before opening
  std::int32_t RECLEN;  // record length in words, supplied with the block
};

// Blocks withdrawn from the workspace's free list.
struct CmnGob {
  std::int32_t HELD;
};

// Heads of the 32 small-block pools: the header cell of each pool's newest
// block, 0 when the pool is empty.
struct CmnSpl {
  std::int32_t HEADS[32];
};

// Chart text defaults for the procedure libraries.
struct CmaGrf {
  char TEXT1[8];
  char TEXT2[8];
  char TEXT3[40];
  char TEXT4[30];
  char TEXT5[255];
  char TEXT6[255];
};

// Chart defaults for the procedure libraries.
struct CmnGrf {
  std::int32_t WORD1;
  Logical FLAG1;
};

// Switches and plot symbols for the procedure libraries.
struct CmnSqc {
  std::int32_t SWITCH[6];
  Logical FLAG;
};

struct CmaSqc {
  char BOX[11];     // the box characters
  char SYMBOL[6];   // "-", ".", "X", "*", "|", "*"
};

// Character work lines in which listing lines and messages are composed.
// The time-series layout of dates writes the four lines after the first
// (its print lines 1 to 4: LINE2 .. LINE5).
struct CmnPrl {
  char LINE1[255];
  char LINE2[255];
  char LINE3[255];
  char LINE4[255];
  char LINE5[255];
};

#define ZEVO_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " moved")

ZEVO_FIELD_AT(CmnSys, INUNIT, 0);
ZEVO_FIELD_AT(CmnSys, INHDL, 4);
ZEVO_FIELD_AT(CmnSys, OUTHDL, 8);
ZEVO_FIELD_AT(CmnSys, TRCODE, 12);
ZEVO_FIELD_AT(CmnSys, ERRCNT, 16);
ZEVO_FIELD_AT(CmnSys, ERRLIM, 20);
ZEVO_FIELD_AT(CmnSys, LINENO, 24);
ZEVO_FIELD_AT(CmnSys, NVFIN, 28);
ZEVO_FIELD_AT(CmnSys, NVLAST, 32);
ZEVO_FIELD_AT(CmnSys, NCASES, 36);
ZEVO_FIELD_AT(CmnSys, WRNCNT, 40);
ZEVO_FIELD_AT(CmnSys, WRNLIM, 44);
ZEVO_FIELD_AT(CmnSys, ERRUNT, 48);
ZEVO_FIELD_AT(CmnSys, LSTUNT, 52);
ZEVO_FIELD_AT(CmnSys, INSTD, 56);
ZEVO_FIELD_AT(CmnSys, DEFFMT, 60);
ZEVO_FIELD_AT(CmnSys, PSTATE, 72);
ZEVO_FIELD_AT(CmnSys, SCRW1, 76);
ZEVO_FIELD_AT(CmnSys, INSTA, 80);
ZEVO_FIELD_AT(CmnSys, INSTB, 84);
ZEVO_FIELD_AT(CmnSys, ENGVER, 88);
ZEVO_FIELD_AT(CmnSys, MSGVER, 92);
ZEVO_FIELD_AT(CmnSys, CALLER, 96);
ZEVO_FIELD_AT(CmnSys, OUTUNT, 100);
ZEVO_FIELD_AT(CmnSys, LINLFT, 136);
ZEVO_FIELD_AT(CmnSys, DICN1, 140);
ZEVO_FIELD_AT(CmnSys, PSEHDL, 156);
ZEVO_FIELD_AT(CmnSys, SPRHDL, 160);
ZEVO_FIELD_AT(CmnSys, SVUNT1, 164);
ZEVO_FIELD_AT(CmnSys, SVLINE, 168);
ZEVO_FIELD_AT(CmnSys, SVPAGE, 172);
ZEVO_FIELD_AT(CmnSys, EXTPOS, 176);
ZEVO_FIELD_AT(CmnSys, CMDRDY, 180);
ZEVO_FIELD_AT(CmnSys, INEOF, 184);
ZEVO_FIELD_AT(CmnSys, DICRST, 188);
ZEVO_FIELD_AT(CmnSys, DATDEF, 192);
ZEVO_FIELD_AT(CmnSys, CMPWRK, 196);
ZEVO_FIELD_AT(CmnSys, CMPSET, 200);
ZEVO_FIELD_AT(CmnSys, ABORT, 204);
ZEVO_FIELD_AT(CmnSys, INSTC, 208);
ZEVO_FIELD_AT(CmnSys, INSTE, 212);
ZEVO_FIELD_AT(CmnSys, INTRPT, 216);
ZEVO_FIELD_AT(CmnSys, TERMIN, 220);
ZEVO_FIELD_AT(CmnSys, ATTACH, 224);
ZEVO_FIELD_AT(CmnSys, DEFEXT, 228);
ZEVO_FIELD_AT(CmnSys, PCFILE, 232);
ZEVO_FIELD_AT(CmnSys, MPRINT, 236);
ZEVO_FIELD_AT(CmnSys, CTLDEP, 240);
ZEVO_FIELD_AT(CmnSys, NVPC, 248);
ZEVO_FIELD_AT(CmnSys, RECLEN, 256);
ZEVO_FIELD_AT(CmnSys, CASPRG, 272);
ZEVO_FIELD_AT(CmnSys, NOWARN, 276);
ZEVO_FIELD_AT(CmnSys, CURTXT, 280);
ZEVO_FIELD_AT(CmnSys, PFILE, 360);
ZEVO_FIELD_AT(CmnSys, CURFMT, 364);

ZEVO_FIELD_AT(CmnGlb, SYSMIS, 0);
ZEVO_FIELD_AT(CmnGlb, SYSCPY, 8);
ZEVO_FIELD_AT(CmnGlb, SPLVAL, 16);
ZEVO_FIELD_AT(CmnGlb, SYSMS4, 80);
ZEVO_FIELD_AT(CmnGlb, AUXHDL, 84);
ZEVO_FIELD_AT(CmnGlb, LABFIL, 88);
ZEVO_FIELD_AT(CmnGlb, LSTHDL, 92);
ZEVO_FIELD_AT(CmnGlb, AUXWRK, 96);
ZEVO_FIELD_AT(CmnGlb, CASVEC, 100);
ZEVO_FIELD_AT(CmnGlb, PAGNUM, 104);
ZEVO_FIELD_AT(CmnGlb, LINREM, 108);
ZEVO_FIELD_AT(CmnGlb, NCASLM, 112);
ZEVO_FIELD_AT(CmnGlb, CLSCHN, 116);
ZEVO_FIELD_AT(CmnGlb, PAGLEN, 120);
ZEVO_FIELD_AT(CmnGlb, PAGWID, 124);
ZEVO_FIELD_AT(CmnGlb, JOBERR, 128);
ZEVO_FIELD_AT(CmnGlb, WGTVAR, 132);
ZEVO_FIELD_AT(CmnGlb, INSTW2, 136);
ZEVO_FIELD_AT(CmnGlb, INSTW1, 140);
ZEVO_FIELD_AT(CmnGlb, SCRW2, 144);
ZEVO_FIELD_AT(CmnGlb, NOTIME, 148);
ZEVO_FIELD_AT(CmnGlb, NOPASS, 152);
ZEVO_FIELD_AT(CmnGlb, IACT2, 156);
ZEVO_FIELD_AT(CmnGlb, JRNON, 160);
ZEVO_FIELD_AT(CmnGlb, EDMODE, 164);
ZEVO_FIELD_AT(CmnGlb, UNDO, 168);
ZEVO_FIELD_AT(CmnGlb, INTACT, 172);
ZEVO_FIELD_AT(CmnGlb, LOWCAS, 176);
ZEVO_FIELD_AT(CmnGlb, ERRCMD, 180);
ZEVO_FIELD_AT(CmnGlb, HEADNG, 184);
ZEVO_FIELD_AT(CmnGlb, SPLVAR, 188);
ZEVO_FIELD_AT(CmnGlb, NSPLIT, 220);
ZEVO_FIELD_AT(CmnGlb, ENDDAT, 224);
ZEVO_FIELD_AT(CmnGlb, NEXTRA, 228);
ZEVO_FIELD_AT(CmnGlb, PRGHDL, 232);
ZEVO_FIELD_AT(CmnGlb, NEWSPL, 236);
ZEVO_FIELD_AT(CmnGlb, FORCRW, 256);
ZEVO_FIELD_AT(CmnGlb, NPCRT, 260);
ZEVO_FIELD_AT(CmnGlb, CASWGT, 272);
ZEVO_FIELD_AT(CmnGlb, WGTCOM, 280);
ZEVO_FIELD_AT(CmnGlb, SPLCOM, 288);
ZEVO_FIELD_AT(CmnGlb, NCASGL, 320);
static_assert(sizeof(CmnDlk) == 4);

ZEVO_FIELD_AT(CmnIns, PAGLEN, 0);
ZEVO_FIELD_AT(CmnIns, PAGWID, 4);
ZEVO_FIELD_AT(CmnIns, LOWCAS, 8);
ZEVO_FIELD_AT(CmnIns, INFMT, 12);
ZEVO_FIELD_AT(CmnIns, INSTC, 16);
ZEVO_FIELD_AT(CmnIns, CMPSET, 20);
ZEVO_FIELD_AT(CmnIns, ERRLIM, 24);
ZEVO_FIELD_AT(CmnIns, WRNLIM, 28);
ZEVO_FIELD_AT(CmnIns, INSTD, 32);
ZEVO_FIELD_AT(CmnIns, INSTE, 36);

ZEVO_FIELD_AT(CmaIns, TEXT1, 0);
ZEVO_FIELD_AT(CmaIns, TEXT2, 16);
ZEVO_FIELD_AT(CmaIns, TEXT3, 46);
ZEVO_FIELD_AT(CmaIns, TEXT4, 58);
static_assert(sizeof(CmaIns) == 69);

ZEVO_FIELD_AT(CmaGlb, DATE, 0);
ZEVO_FIELD_AT(CmaGlb, TIME, 9);
ZEVO_FIELD_AT(CmaGlb, TITLE, 17);
ZEVO_FIELD_AT(CmaGlb, SUBTTL, 77);
static_assert(sizeof(CmaGlb) == 137);

ZEVO_FIELD_AT(CmaMch, LOTEXT, 0);
ZEVO_FIELD_AT(CmaMch, HITEXT, 8);

ZEVO_FIELD_AT(CmnMch, HIGHST, 0);
ZEVO_FIELD_AT(CmnMch, LOWEST, 8);
ZEVO_FIELD_AT(CmnMch, EPS, 16);
ZEVO_FIELD_AT(CmnMch, MXINT8, 24);
ZEVO_FIELD_AT(CmnMch, RNDLIM, 32);
ZEVO_FIELD_AT(CmnMch, CHRTHI, 40);
ZEVO_FIELD_AT(CmnMch, CHRTLO, 48);
ZEVO_FIELD_AT(CmnMch, TINYHI, 56);
ZEVO_FIELD_AT(CmnMch, BLANK8, 64);  // bytes 65 to 72
ZEVO_FIELD_AT(CmnMch, TINYLO, 72);
ZEVO_FIELD_AT(CmnMch, MXINT4, 80);
ZEVO_FIELD_AT(CmnMch, MAXBYT, 84);
ZEVO_FIELD_AT(CmnMch, CNTMAX, 88);
ZEVO_FIELD_AT(CmnMch, PNTMAX, 92);
ZEVO_FIELD_AT(CmnMch, NEGLIG, 96);
ZEVO_FIELD_AT(CmnMch, MAXEXP, 104);
ZEVO_FIELD_AT(CmnMch, INT4LO, 112);
ZEVO_FIELD_AT(CmnMch, INT4HI, 116);
ZEVO_FIELD_AT(CmnMch, MAXSPC, 120);
static_assert(sizeof(CmnMch) == 128);

ZEVO_FIELD_AT(CmnErr, NGROUP, 0);
ZEVO_FIELD_AT(CmnErr, HANDLE, 4);
ZEVO_FIELD_AT(CmnErr, INDEX, 8);
ZEVO_FIELD_AT(CmnErr, RECLEN, 12);

ZEVO_FIELD_AT(CmaGrf, TEXT1, 0);
ZEVO_FIELD_AT(CmaGrf, TEXT2, 8);
ZEVO_FIELD_AT(CmaGrf, TEXT3, 16);
ZEVO_FIELD_AT(CmaGrf, TEXT4, 56);
ZEVO_FIELD_AT(CmaGrf, TEXT5, 86);
ZEVO_FIELD_AT(CmaGrf, TEXT6, 341);

ZEVO_FIELD_AT(CmnSpl, HEADS, 0);
static_assert(sizeof(CmnSpl) == 128);

ZEVO_FIELD_AT(CmnGrf, FLAG1, 4);
ZEVO_FIELD_AT(CmnSqc, FLAG, 24);
ZEVO_FIELD_AT(CmaSqc, SYMBOL, 11);
static_assert(sizeof(CmaSqc) == 17);
ZEVO_FIELD_AT(CmnPrl, LINE2, 255);
ZEVO_FIELD_AT(CmnPrl, LINE3, 510);
ZEVO_FIELD_AT(CmnPrl, LINE5, 1020);

}  // namespace zevo::blocks

// The blocks themselves, by the names every library links against.
extern "C" {
extern zevo::blocks::CmnSys CMNSYS;
extern zevo::blocks::CmnGlb CMNGLB;
extern zevo::blocks::CmnDlk CMNDLK;
extern zevo::blocks::CmnIns CMNINS;
extern zevo::blocks::CmaIns CMAINS;
extern zevo::blocks::CmaGlb CMAGLB;
extern zevo::blocks::CmaMch CMAMCH;
extern zevo::blocks::CmnMch CMNMCH;
extern zevo::blocks::CmnHlp CMNHLP;
extern zevo::blocks::CmnErr CMNERR;
extern zevo::blocks::CmnGob CMNGOB;
extern zevo::blocks::CmnSpl CMNSPL;
extern zevo::blocks::CmaGrf CMAGRF;
extern zevo::blocks::CmnGrf CMNGRF;
extern zevo::blocks::CmnSqc CMNSQC;
extern zevo::blocks::CmaSqc CMASQC;
extern zevo::blocks::CmnPrl CMNPRL;
// Far pointers to CMNSYS and CMNGLB, supplied with the blocks.
extern zevo::blocks::CmnSys* _CMNSYS;
extern zevo::blocks::CmnGlb* _CMNGLB;
}
