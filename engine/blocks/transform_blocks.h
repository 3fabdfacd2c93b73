// The transformation compiler's named global blocks: the program's section
// table, data areas and input-file table with the case-pass fields
// (CMNOBV), the operand-count table (CMNTOP), the command-level compile state
// (CMNTPM, names in CMATPM) and the state of the command being compiled
// (CMNTLC, system-variable names in CMATLC). The block library holds the
// storage; offsets below never move, and later fields go after the last one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

inline constexpr std::int32_t kProgramSections = 15;  // 1..12 run, 13..15 compile time
inline constexpr std::int32_t kDataAreas = 3;
inline constexpr std::int32_t kInputSlots = 10;
inline constexpr std::int32_t kInlineSlot = 1;  // the input-file slot of the in-line data
// Access kinds of a keyed input file (KEYED DATA LIST): character or binary
// records found by a numeric key (8, 5) or by a string key (10, 12). The
// file layer reads each as a direct-access file opened for reading.
inline constexpr bool keyed_access(std::int32_t access) {
  return access == 5 || access == 8 || access == 10 || access == 12;
}
// The file layer's open mode (1 read, 2 write ...) of a slot's access kind.
inline constexpr std::int32_t file_open_mode(std::int32_t access) { return keyed_access(access) ? 1 : access; }
inline constexpr std::int32_t kSystemVariables = 7;
inline constexpr std::int32_t kEmitOperands = 10;
inline constexpr std::int32_t kOperationCodes = 210;

// Sections with a meaning of their own to the compiler.
inline constexpr std::int32_t kPassInitSection = 1;
inline constexpr std::int32_t kMainSection = 2;
inline constexpr std::int32_t kEndCaseSection = 3;
inline constexpr std::int32_t kEndFileSection = 4;
inline constexpr std::int32_t kCaseInitSection = 5;
inline constexpr std::int32_t kTemporarySection = 12;
inline constexpr std::int32_t kStringConstantSection = 13;
inline constexpr std::int32_t kInitListSection = 14;
inline constexpr std::int32_t kNumericConstantSection = 15;

// The case pass's and the compiler's shared program state. Arrays of the
// section table hold entry s - 1 for section s.
struct CmnObv {
  std::int32_t NEXTPS[kProgramSections];  // position the next op of the section takes
  std::int32_t CURBLK[kProgramSections];  // block being filled, 0 none
  std::int32_t FSTBLK[kProgramSections];  // first block of the chain, 0 empty section
  std::int32_t CLEFT[kProgramSections];   // unused cells of the current block
  std::int32_t LABCNT[kProgramSections];  // label of the next op: 1 + cells held
  std::int32_t FILPOS[kProgramSections];  // start of the closed section in the program file
  std::int32_t AREA[kDataAreas];          // dictionary handle per area; first slot in a pass
  std::int32_t MAXSTK;                    // deepest value stack the program needs
  std::int32_t MAXTMP;                    // most temporary strings
  std::int32_t MAXGRP;                    // deepest group nesting of a format list
  std::int32_t SEED;                      // generator seed (SET SEED), initially 2000000
  std::int32_t PSEED1;                    // the two pass seeds
  std::int32_t PSEED2;
  Logical CODE1;                          // the two code-listing switches (SET CODE)
  Logical CODE2;
  std::int32_t PASFLT;                    // pass filter variable, 0 none
  std::int32_t PRMFLT;                    // permanent (committed) filter variable, 0 none
  std::int32_t TMPNCS;                    // temporary N OF CASES limit
  std::uint8_t NCSPRM;                    // a permanent N OF CASES limit was given
  std::uint8_t NCSTMP;                    // a temporary one was given
  std::uint8_t PAD1[2];
  std::int32_t NSCRCP;                    // scratch variables when the dictionary copy was taken
  std::int32_t NVINPT;                    // variables of the active file before its transformations
  std::int32_t NCREAD;                    // cases read so far (the lag buffers index by it)
  // The input-file table.
  std::int32_t NFILES;                    // slots in use
  std::int32_t FHANDL[kInputSlots];       // file handle; -2 in-line data
  std::int32_t FACCES[kInputSlots];       // access kind: 1 read, 2 write; keyed 5, 8, 10, 12
  std::int32_t FKIND[kInputSlots];        // kind given by the first compiler that named it
  std::int32_t FRECLN[kInputSlots];       // record length
  std::int32_t FMODE[kInputSlots];        // file mode of its definition; 3 column binary
  std::int32_t FBUF[kInputSlots];         // run-time words: record buffer,
  std::int32_t FCOL[kInputSlots];         //   current column,
  std::int32_t FRRCOL[kInputSlots];       //   reread column
  std::int32_t FOUTCM[kInputSlots];       // 1 PRINT, 2 WRITE, 3 PRINT EJECT, 0 none
  // Flags.
  Logical HASMAI;                         // sections present: Main,
  Logical HASECS;                         //   End Case,
  Logical HASEFL;                         //   End File
  Logical READY;                          // program ready
  Logical CLOSED;                         // program closed
  Logical WRKCHG;                         // work file changed
  Logical NOCASE;                         // no cases
  Logical PASOPN;                         // a data pass is open
  Logical PASDUE;                         // the pass is to be completed
  Logical INLINE;                         // the program reads in-line data
  Logical INLCPY;                         //   and its pass copy
  Logical COLBIN;                         // column-binary input
  Logical ENDCAS;                         // cases are built with END CASE
  Logical LSTOUT;                         // PRINT, WRITE or PRINT EJECT to the listing
  Logical LSTEJT;                         // listing eject
  Logical TEMPON;                         // TEMPORARY in force
  Logical MODLON;                         // a model or time program in force
  std::int32_t NSCRCL;                    // scratch variables at the last close without TEMPORARY or a model
  // Kept here by the case pass (laid out by OBREPL, read by the executor
  // and its out-of-line routines).
  std::int32_t SAVSTK[kProgramSections];  // stack pointer saved by END CASE, 0 none
  std::int32_t RESUME[kProgramSections];  // where the next run continues, 0 the start
  std::int32_t NLAG;                      // cells of the lag area
  std::int32_t NAUX;                      // cells of the auxiliary 4-byte area
  std::int32_t LAGPOS;                    // value index of the lag area, 0 none
  std::int32_t AUXPOS;                    // cell index of the auxiliary area, 0 none
  std::int32_t GRPPOS;                    // cell index of the format repeat-group area
  std::int32_t STRIDX;                    // cell index of the string work area
  std::int32_t STRPOS;                    //   and its text position
  std::int32_t TMPSAV;                    // value index of the TEMPORARY save area
  std::int32_t NTMPSV;                    //   and its cells
  std::int32_t OUTBUF;                    // cell index of the PRINT and WRITE record
  std::int32_t OUTLEN;                    //   and its bytes
  char OUTFMT[16];                        // the fixed-field format it is written with
  std::int32_t MODVAR;                    // cell index of the model-program variables
  std::int32_t NMODVR;                    //   and their count
  std::int32_t SPLGRP;                    // split group number, 1 at pass start
  std::int32_t ENDSLT;                    // input slot whose data ended, 0 none
  std::int32_t FNREAD[kInputSlots];       // records read per input slot
  Logical REJECT;                         // the current case was rejected
  Logical OUTRNG;                         // ASGN stored a value out of range
  // The data pass's state between OBINIT and the end of the procedure.
  Logical AREADY;                         // the pass areas are laid out
  Logical FIRSTC;                         // no case has passed the permanent part yet
  Logical RUNCIN;                         // the pass runs Case Init
  Logical REBLD;                          // the pass writes a new work file
  Logical ENDPND;                         // the end was announced as a group end
  Logical EFRUN;                          // End File runs once per call
  Logical BADWGT;                         // a case had a zero, negative or missing weight
  Logical CMDREP;                         // the command replaces the active file
  Logical DATFLT;                         // a USE or PREDICT period is set
  Logical PRCREP;                         // the procedure made a new active file itself
  Logical PSTART;                         // a data pass was started
  Logical PSEND;                          // a pass reached its end processing
  std::int32_t DELIVD;                    // cases delivered in this pass
  std::int32_t CASLFT;                    // cases still to read, -1 unknown
  std::int32_t NSECND;                    // slots of the second part of a case
  std::int32_t PCRPOS;                    // first slot of the procedure-created area
  std::int32_t PCRLST;                    //   and its last
  std::int32_t SPLSAV;                    // value index of the split values saved whole
  std::int32_t SPLSLT[8];                 //   slots of each split variable, 0 numeric
  std::int32_t NVSLOT;                    // value slots of the case vector
  // Kept here by the compiler's active-file state: the image of the
  // dictionary saved at closing (0 none), and the restore point.
  std::int32_t DICIMG;                    // image position for TRRDIC, 0 none
  Logical RPVALD;                         // a restore point exists
  std::int32_t RPDPOS;                    // its dictionary image position
  std::int32_t RPNCAS;                    // the active file's case count
  std::int32_t RPNVAR;                    // the input-file variable count
  std::int32_t RPNSPL;                    // committed split count
  std::int32_t RPSPL[8];                  //   and variables
  std::int32_t RPWGT;                     // committed weight variable
  std::int32_t RPFLT;                     // committed filter variable
  std::int32_t NSCRAR;                    // scratch-area size at closing, the pass's area 2
  Logical XSVON;                          // XSAV writes and counts (the pass's first run)
  std::int32_t FENDED[kInputSlots];       // the slot's last read met the end of its data
  // The merge tables' running counter: the last value position (from the
  // scratch area's base) that the merge area at the scratch area's tail
  // takes; the table fillers advance it, the program's closing sizes the
  // scratch area to hold it.
  std::int32_t MRGTOP;
  // The time of day the restore point was taken ("hh:mm:ss"): when the
  // working file was last kept, which the restore after an interrupt names.
  char RPTIME[8];
};

// Operand counts of opcodes 1..210, entry n - 1 for opcode n (data; no
// routine writes it): n >= 0 operands; -1 an item-list header (P1 its
// length); -2 P1 the op's total length; -3 no such opcode.
struct CmnTop {
  std::int32_t COUNT[kOperationCodes];
};

// Command-level compile state; TRESET gives it its reset values.
struct CmnTpm {
  std::int32_t CURSEC;   // section TRGENO appends to, 1..15; 2 after a reset
  std::uint8_t CMDERR;   // the command failed (a report of level 3 or more); 2: for want of room
  std::uint8_t EDITOR;   // the command is editor-issued (_LOGICAL, _IF, _COMPUTE)
  std::uint8_t DRCOLL;   // DO REPEAT is collecting
  std::uint8_t LVSTAT;   // LEAVE restriction: input-file variables are no targets
  std::int32_t CSTOP;    // innermost open control-structure entry, 0 none
  std::int32_t STKDEP;   // values the code compiled so far leaves on the stack
  std::int32_t INPSTA;   // input-program state, 1 after a reset
  std::int32_t FTWORD;   // FILE TYPE word
  std::int32_t RTFRST;   // first dictionary entry after the last RECORD TYPE (REPEATING DATA keeps those before)
  std::int32_t VECDIC;   // dictionary of the VECTOR definitions, 0 none
  std::int32_t PRCVAR;   // variables created by procedures
  std::int32_t LVWORD;   // LEAVE state word
  std::int32_t TGTSER;   // last TRGT serial number, 0 after a reset
  std::int32_t DICCPY;   // dictionary copy of TEMPORARY or a model program, 0 none
  // The index beside the numeric constants of section 15: a hash table in
  // the workspace (first cell, 0 none), its size in entries, and the number
  // of constants it covers.
  std::int32_t NCINDX;
  std::int32_t NCISIZ;
  std::int32_t NCICNT;
  // Kept by the data-definition commands.
  std::int32_t INSLOT;   // current input-file slot; 0 is taken as 1, the in-line data
  std::uint8_t DLDONE;   // a DATA LIST has been compiled (REREAD and RECORD TYPE test it)
  // The DO REPEAT collection (collecting in DRCOLL above).
  std::uint8_t DRFAIL;   // DO REPEAT failed: commands are dropped and nothing is generated
  std::uint8_t RPDONE;   // a REPEATING DATA has been compiled since the last RECORD TYPE
  std::uint8_t PAD2;
  std::int32_t DRPTAB;   // placeholder names, 2 cells (8 characters) each; 0 none
  std::int32_t DRPSIZ;   //   cells obtained for them
  std::int32_t DRPCNT;   //   placeholders named
  std::int32_t DRNVAL;   // values per replacement list
  std::int32_t DRVALS;   // stream of the lists one after another: list k at (k-1) x n + 1 .. k x n
  std::int32_t DRFRST;   // first collected command: a 3-cell node (next, stream, code); 0 none
  std::int32_t DRLAST;   // last collected command
};

struct CmaTpm {
  char PRVNAM[8];  // the name kept by the variable-list parsers of the dictionary commands
};

// The command being compiled. The emit state: the op TRGENO writes next,
// where the last one went, the command's first op, and the read-back state.
struct CmnTlc {
  std::int32_t NXTOPC;                  // next opcode
  std::int32_t NXTOPR[kEmitOperands];   // next operands P1..P10
  std::int32_t LSTPOS;                  // absolute position of the last op, 0 after a failure
  std::int32_t LSTLAB;                  // its label (or TRGLAB's), 0 after a failure
  std::int32_t CMDPOS;                  // first op of the command: position
  std::int32_t CMDBLK;                  //   and block (set when 0)
  std::int32_t RECPOS;                  // first op of the output record: position
  std::int32_t RECBLK;                  //   and block
  std::int32_t RDNEXT;                  // TROPRD: next position,
  std::int32_t RDBLK;                   //   block,
  std::int32_t RDEND;                   //   block end
  std::int32_t CLNEXT;                  // the closing reader: next position,
  std::int32_t CLLEFT;                  //   cells left,
  std::int32_t CLNBLK;                  //   next block
  std::int32_t RESULT;                  // variable, constant or label number found or made
  std::int32_t CURARE;                  // area of the last variable looked up or created
  std::int32_t FMTTYP;                  // format being compiled: type,
  std::int32_t FMTWID;                  //   width,
  std::int32_t FMTDEC;                  //   decimals
  std::int32_t NEWFMT[3];               // format of new numeric variables
  std::int32_t CMDLIN;                  // line number of the command
  std::int32_t CMDCOD;                  // its command code
  std::int32_t SYSCEL[kSystemVariables];     // system variables: cell in area 3
  std::int32_t SYSFMT[kSystemVariables][3];  //   and format (type, width, decimals)
  std::int32_t CMDLST;                  // position of the command's last op re-read by TROPCY
  // The format-list compiler.
  std::int32_t RSWOP;                   // op of a record switch in the list (READ, RDNE, OUTP ...)
  std::int32_t LASTCB;                  // 1: the last field compiled was column binary
  std::int32_t FLDCOL;                  // start column of the field read last
  // The walk over a compiled format list that hands out formats in turn.
  std::int32_t GFFRST;                  // position of the conversion op that heads the list
  std::int32_t GFLAST;                  // position of the list's last format item
  std::int32_t GFNEXT;                  // cursor: next position (0 past the last item),
  std::int32_t GFBLK;                   //   its block,
  std::int32_t GFEND;                   //   the block's end
  std::int32_t GFSTK;                   // repeat stack, one frame per open group
  std::int32_t GFDEPT;                  //   frames in use
  std::int32_t GFPEND;                  // width of the field handed out last, not yet passed
  std::int32_t GFREPT;                  // repeats left of the current format item
  std::int32_t GFRPTG;                  //   1 while it is repeating
  std::int32_t GFROW;                   // column binary: first row of the current variable,
  std::int32_t GFROWS;                  //   rows per variable,
  std::int32_t GFNVAR;                  //   variables of the item,
  std::int32_t GFSCOL;                  //   the item's start column
  float GFFRAC;                         //   rows per variable over the rows of a column
  // The snapshot a roll-back returns to (one state; a new one overwrites it).
  std::int32_t SNCURB[kProgramSections];  // current block of each section
  std::int32_t SNDICT[kDataAreas];        // variables of the three dictionary words
  std::int32_t SNLABC[kProgramSections];  // label counter of each section
  std::int32_t SNLEFT[kProgramSections];  // cells left in its current block
  std::int32_t SNNEXT[kProgramSections];  // its next free position
  std::int32_t SNSTKD;                  // value-stack depth of the command level
  std::int32_t SNMAXS;                  // the program's deepest value stack
  std::int32_t SNTGTS;                  // target serial
  std::int32_t SNVECN;                  // variables of the vector dictionary
  std::int32_t SNFILS;                  // input-file slots in use
  // The model save area: the state before MODEL PROGRAM or TIME PROGRAM,
  // which CLEAR MODEL PROGRAMS returns to.
  std::int32_t MSSECT;                  // current section
  std::int32_t MSSTKD;                  // value-stack depth of the command level
  std::int32_t MSMAXS;                  //   and the program's deepest
  std::int32_t MSINXT;                  // the new-variable initialisation list (section 14):
  std::int32_t MSIBLK;                  //   next position, current block,
  std::int32_t MSILFT;                  //   cells left,
  std::int32_t MSILAB;                  //   label counter
  std::int32_t MSDICT[kDataAreas];      // entries of the three areas' dictionaries
  std::int32_t MSVECN;                  //   and of the vector dictionary
};

// The model program in force, for the procedures that fit it: its
// parameters are the variables FSTPAR .. LSTVAR of the active dictionary.
// All 0 at start-up and after CLEAR MODEL PROGRAMS.
struct CmnMdl {
  std::int32_t FSTPAR;   // first parameter (the variable count before MODEL PROGRAM + 1)
  std::int32_t LSTVAR;   // variable count after the parameters were created
  std::uint8_t DERIVS;   // DERIVATIVES was given
  std::uint8_t CONSTR;   // CONSTRAINED FUNCTIONS was given
  std::uint8_t PAD[2];
};

struct CmaTlc {
  char SYSNAM[kSystemVariables][8];  // the system variables' names
};

#define ZEVO_TRANSFORM_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " moved")

ZEVO_TRANSFORM_FIELD_AT(CmnObv, NEXTPS, 0);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, CURBLK, 60);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, FSTBLK, 120);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, CLEFT, 180);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, LABCNT, 240);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, FILPOS, 300);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, AREA, 360);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, MAXSTK, 372);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, SEED, 384);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, CODE1, 396);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, PASFLT, 404);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, TMPNCS, 412);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, NCSPRM, 416);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, NSCRCP, 420);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, NFILES, 432);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, FHANDL, 436);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, FOUTCM, 756);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, HASMAI, 796);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, MODLON, 860);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, NSCRCL, 864);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, SAVSTK, 868);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, RESUME, 928);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, OUTFMT, 1032);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, FNREAD, 1064);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, REJECT, 1104);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, AREADY, 1112);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, DELIVD, 1160);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, SPLSLT, 1184);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, DICIMG, 1220);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, RPSPL, 1244);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, NSCRAR, 1284);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, XSVON, 1288);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, FENDED, 1292);
ZEVO_TRANSFORM_FIELD_AT(CmnObv, RPTIME, 1296 + 4 * kInputSlots);
static_assert(sizeof(CmnObv) == 1304 + 4 * kInputSlots);

static_assert(sizeof(CmnTop) == 840);

ZEVO_TRANSFORM_FIELD_AT(CmnTpm, CURSEC, 0);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, CMDERR, 4);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, EDITOR, 5);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, DRCOLL, 6);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, LVSTAT, 7);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, CSTOP, 8);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, TGTSER, 40);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, DICCPY, 44);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, NCINDX, 48);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, INSLOT, 60);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, DRFAIL, 65);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, RPDONE, 66);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, DRPTAB, 68);
ZEVO_TRANSFORM_FIELD_AT(CmnTpm, DRLAST, 92);
static_assert(sizeof(CmnTpm) == 96);
static_assert(sizeof(CmaTpm) == 8);

ZEVO_TRANSFORM_FIELD_AT(CmnTlc, NXTOPC, 0);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, NXTOPR, 4);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, LSTPOS, 44);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, LSTLAB, 48);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, CMDPOS, 52);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, RDNEXT, 68);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, CLNEXT, 80);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, RESULT, 92);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, CURARE, 96);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, FMTTYP, 100);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, NEWFMT, 112);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, CMDLIN, 124);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, CMDCOD, 128);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, SYSCEL, 132);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, SYSFMT, 160);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, CMDLST, 244);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, RSWOP, 248);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, GFFRAC, 316);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, SNCURB, 320);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, SNDICT, 380);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, SNSTKD, 572);
ZEVO_TRANSFORM_FIELD_AT(CmnTlc, MSSECT, 592);
static_assert(sizeof(CmnTlc) == 636);
ZEVO_TRANSFORM_FIELD_AT(CmnMdl, DERIVS, 8);
static_assert(sizeof(CmnMdl) == 12);
static_assert(sizeof(CmaTlc) == 56);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnObv CMNOBV;
extern const zevo::blocks::CmnTop CMNTOP;
extern zevo::blocks::CmnTpm CMNTPM;
extern zevo::blocks::CmaTpm CMATPM;
extern zevo::blocks::CmnTlc CMNTLC;
extern zevo::blocks::CmaTlc CMATLC;
extern zevo::blocks::CmnMdl CMNMDL;
}
