// The one table of transformation operations: number, symbol, 4-character
// name, operand count, the sections an operation may be emitted into, what
// loading a section does to each operand, and a one-line synopsis. The
// emitter, the operand-count block CMNTOP, the program listing and the
// executor all read this table; nothing else lists operations. Numbers not
// in the table are invalid: named "INVL", count -3 (valid() tells them from
// the two format items that carry that name too).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zevo::transform {

// Sections as bit sets (bit s for section s).
inline constexpr std::uint32_t section_bit(int s) { return std::uint32_t{1} << s; }
// Every section the case pass or a procedure library runs: 1 .. 12.
inline constexpr std::uint32_t kRunSections = 0x1FFEu;
// The per-case initialisation gathered while compiling, merged into 5.
inline constexpr std::uint32_t kInitSections = section_bit(5) | section_bit(14);
// The input program ("Main") and the end of input ("End File").
inline constexpr std::uint32_t kInputSections = section_bit(2) | section_bit(4);
// Lag updates run at the end of "End Case".
inline constexpr std::uint32_t kLagSections = section_bit(3);
inline constexpr std::uint32_t kAnySection = kRunSections | section_bit(14);
// Named operations that no compiler emits.
inline constexpr std::uint32_t kNoSection = 0;

// The load column: one character per operand P1, P2 ... (for a count of -1
// or -2 the leading operands, '*' X meaning X for every further cell up to
// the length in P1):
//   '-' unchanged          'L' label, made an absolute position
//   'r' an area number     'c' cell of the area of the nearest 'r' to its
//                              left (or, when none is, to its right): made an
//                              absolute slot
//   'V' cell of area 1     'N' numeric constant number, made an absolute slot
//   'S' string-constant label, made an absolute cell of section 13
//   'B' string-constant label, made the byte position of its first character
//   'D' the area operand becomes the byte position of the string in the cell
//       after it          'E' the area operand becomes the byte position of
//       the vector whose first cell is P1
//   'M' becomes the absolute cell of the entry in the two operands before it
//   'P' the list length becomes the position after the list (LEAV)
//   '>' the whole op is stepped over by its length in P1
//
// X(number, symbol, name, count, sections, load, synopsis)
#define ZEVO_TRANSFORM_OPERATIONS(X)                                                            \
  X(1, LT, ".LT.", 0, kAnySection, "", "pops two numbers, pushes 1 when lower < top, else 0")    \
  X(2, GT, ".GT.", 0, kAnySection, "", "numeric greater-than, as .LT.")                          \
  X(3, EQ, ".EQ.", 0, kAnySection, "", "numeric equality, as .LT.")                              \
  X(4, LE, ".LE.", 0, kAnySection, "", "numeric less-or-equal, as .LT.")                         \
  X(5, GE, ".GE.", 0, kAnySection, "", "numeric greater-or-equal, as .LT.")                      \
  X(6, NE, ".NE.", 0, kAnySection, "", "numeric inequality, as .LT.")                            \
  X(7, NOT, "NOT", 0, kAnySection, "", "logical negation of the top value")                      \
  X(8, ADD, "ADD", 0, kAnySection, "", "sum of the two top values")                              \
  X(9, SUB, "SUB", 0, kAnySection, "", "lower value minus top value")                            \
  X(10, MULT, "MULT", 0, kAnySection, "", "product of the two top values")                       \
  X(11, DIV, "DIV", 0, kAnySection, "", "lower value divided by top value")                      \
  X(12, EXPN, "EXPN", 0, kAnySection, "", "lower value to the power of the top value")           \
  X(21, FUNC, "FUNC", 3, kAnySection, "---", "calls function P1 on P2 stacked arguments, suffix P3") \
  X(25, SUBS, "SUBS", 4, kAnySection, "----", "pushes element (popped index) of vector P1 of P3 in area P4") \
  X(27, ASGN, "ASGN", 0, kAnySection, "", "pops a value and a target cell and stores the value")  \
  X(28, AND, "AND", 0, kAnySection, "", "three-valued AND of the two top values")                 \
  X(29, OR, "OR", 0, kAnySection, "", "three-valued OR of the two top values")                    \
  X(33, UNMI, "UNMI", 0, kAnySection, "", "negates the top value")                                \
  X(34, NOOP, "NOOP", 0, kAnySection, "", "nothing")                                              \
  X(35, END, "END", 0, kAnySection, "", "ends the run of the section")                            \
  X(36, READ, "READ", 1, kInputSections, "-", "reads the next record of input-file slot P1")      \
  X(37, CONV, "CONV", 2, kInputSections, "LL", "converts record fields: formats to P1, variables to P2") \
  X(38, ENDL, "ENDL", 0, kAnySection, "", "drops the four loop cells from the stack")             \
  X(39, RERD, "RERD", 1, kInputSections, "-", "rereads the current record of slot P1")            \
  X(40, SETC, "SETC", 2, kInputSections, "--", "pops the reread column of slot P1 (P2 column binary)") \
  X(41, ENDC, "ENDC", 0, kInputSections, "", "END CASE: returns, the next run resumes after it")  \
  X(42, GOTO, "GOTO", 1, kAnySection, "L", "jumps to P1")                                         \
  X(43, CNGO, "CNGO", 2, kAnySection, "-L", "jumps to P2 when the register equals P1")            \
  X(45, LDCN, "LDCN", 1, kAnySection, "N", "pushes numeric constant P1")                          \
  X(47, SELC, "SELC", 0, kAnySection, "", "rejects the case unless the register is 1")            \
  X(48, LGCL, "LGCL", 0, kAnySection, "", "pops a value into the logical register")               \
  X(50, COUN, "COUN", 3, kAnySection, "rc-", "COUNT into cell P2 of area P1 over P3 value groups") \
  X(51, CTHD, "CTHD", 2, kAnySection, "LL", "list item: a group header, values from P1 up to P2") \
  X(52, SNGV, "SNGV", 1, kAnySection, "V", "list item: case-vector cell P1")                      \
  X(53, RNGV, "RNGV", 2, kAnySection, "VV", "list item: case-vector cells P1 to P2")              \
  X(54, SNGC, "SNGC", 1, kAnySection, "N", "value-list item: numeric constant P1")                \
  X(55, RNGC, "RNGC", 2, kAnySection, "NN", "value-list item: constants P1 THRU P2")              \
  X(56, LEAV, "LEAV", -1, kInitSections, "P", "sets the listed cells missing; P1 list length")    \
  X(57, LOPA, "LOPA", 0, kAnySection, "", "stores the top value into the loop index cell below it") \
  X(58, EXCH, "EXCH", 0, kAnySection, "", "exchanges the two top values")                         \
  X(61, LOPI, "LOPI", 1, kAnySection, "L", "steps the loop index; jumps to P1 past the end")      \
  X(63, CARD, "CARD", 2, kAnySection, "--", "command context: line P1, command code P2")          \
  X(65, SLT, "$LT$", 0, kAnySection, "", "string less-than of the two top strings")               \
  X(66, SGT, "$GT$", 0, kAnySection, "", "string greater-than")                                   \
  X(67, SEQ, "$EQ$", 0, kAnySection, "", "string equality")                                       \
  X(68, SLE, "$LE$", 0, kAnySection, "", "string less-or-equal")                                  \
  X(69, SGE, "$GE$", 0, kAnySection, "", "string greater-or-equal")                               \
  X(70, SNE, "$NE$", 0, kAnySection, "", "string inequality")                                     \
  X(71, ASGS, "ASGS", 0, kAnySection, "", "pops source and target strings and copies the text")   \
  X(72, LDLA, "LDLA", 2, kAnySection, "B-", "pushes string constant P1 of length P2")             \
  X(73, SNGL, "SNGL", 1, kAnySection, "S", "value-list item: string constant P1")                 \
  X(74, PARL, "PARL", 2, kAnySection, "SS", "string constants P1 and P2; not emitted")            \
  X(76, LDSA, "LDSA", 5, kAnySection, "---E-", "pushes element (popped index) of string vector P1") \
  X(77, FREE, "FREE", 1, kInputSections, "-", "DATA LIST FREE from slot P1 into the items after it") \
  X(78, LIST, "LIST", 1, kInputSections, "-", "DATA LIST LIST from slot P1 into the items after it") \
  X(79, LGVL, "LGVL", 0, kNoSection, "", "named list item without an emitter")                    \
  X(80, GETF, "GETF", -2, kAnySection, ">", "merge-file read of an outside library; P1 length")   \
  X(81, LDAA, "LDAA", 4, kAnySection, "c--r", "pushes element (popped index) of vector P1 as a target") \
  X(82, LDDV, "LDDV", 2, kAnySection, "rc", "pushes the value of cell P2 of area P1")             \
  X(83, LDDA, "LDDA", 2, kAnySection, "rc", "pushes cell P2 of area P1 as an assignment target")  \
  X(84, LDDS, "LDDS", 3, kAnySection, "D--", "pushes the string in cell P2 of area P1, length P3") \
  X(85, SNGD, "SNGD", 2, kAnySection, "rc", "list item: cell P2 of area P1")                      \
  X(86, RNGD, "RNGD", 3, kAnySection, "rcc", "list item: cells P2 to P3 of area P1")              \
  X(87, LDDM, "LDDM", 3, kAnySection, "r-M", "pushes entry P2 of area P1, user-missing as missing") \
  X(88, BLNK, "BLNK", 3, kAnySection, "rcc", "blanks cells P2 to P3 of area P1")                  \
  X(89, RDNE, "RDNE", 1, kInputSections, "-", "reads the next record of the case from slot P1")   \
  X(90, SIER, "SIER", 5, kInputSections, "rc---", "reports a record ID (cell P2) of no record type") \
  X(91, CLOS, "CLOS", 1, kAnySection, "-", "closes file handle P1; not emitted")                  \
  X(92, MFAF, "MFAF", -2, kAnySection, ">", "merge without keys of an outside library")           \
  X(93, MFBY, "MFBY", -2, kAnySection, ">", "merge by keys of an outside library")                \
  X(94, INVC, "INVC", 7, kInputSections, "rcrc---", "reports a record whose case ID differs")     \
  X(95, CNEQ, "CNEQ", 7, kInputSections, "rcrc---", "case-ID check of RECORD TYPE")               \
  X(96, CLCN, "CLCN", -2, kInputSections, "-rc*N", "register 1 when cell P3 equals a constant after it") \
  X(97, CLCL, "CLCL", -2, kInputSections, "-rc*S", "CLCN for a string cell and string constants") \
  X(98, DUPE, "DUPE", 9, kInputSections, "---------", "reports a duplicate record")               \
  X(99, MISE, "MISE", 9, kInputSections, "---------", "reports a missing record")                 \
  X(100, SETZ, "SETZ", 2, kAnySection, "rc", "sets cell P2 of area P1 to 0")                      \
  X(101, SETM, "SETM", 3, kAnySection, "rcc", "sets cells P2 to P3 of area P1 missing")           \
  X(102, LAGV, "LAGV", 3, kLagSections, "rc-", "pops a value into lag buffer P2 of P3 slots")     \
  X(103, SQER, "SQER", 9, kInputSections, "---------", "reports a record out of order")           \
  X(104, CNSV, "CNSV", 2, kAnySection, "rc", "REFORMAT item: cell P2 of area P1")                 \
  X(105, CNMV, "CNMV", 3, kAnySection, "rcc", "REFORMAT item: cells P2 to P3 of area P1")         \
  X(106, REFM, "REFM", 2, kAnySection, "--", "REFORMAT the P2 items after it (P1 1 ALPHA)")       \
  X(107, PBGN, "PBGN", 2, kAnySection, "--", "starts an output record for slot P1, mode P2")      \
  X(108, LITO, "LITO", 2, kAnySection, "--", "puts the stacked literal at column P1, length P2")  \
  X(109, OUTP, "OUTP", 0, kAnySection, "", "writes the output record")                            \
  X(110, CNVO, "CNVO", 2, kAnySection, "LL", "converts values into the output record")            \
  X(111, GLRL, "GLRL", 3, kInputSections, "-rc", "stores slot P1's record length in cell P3")     \
  X(112, LAGS, "LAGS", 3, kLagSections, "rc-", "pops a string into lag buffer P2 of P3 slots")    \
  X(113, PSPC, "PSPC", 0, kAnySection, "", "PRINT SPACE: pops a count of blank lines")            \
  X(114, RECD, "RECD", 3, kAnySection, "--L", "RECODE: P1 sources, P2 value specs, last item P3") \
  X(115, RCSN, "RCSN", 6, kAnySection, "rcrc--", "RECODE item: numeric source and target")        \
  X(116, RCSC, "RCSC", 6, kAnySection, "rcrc--", "RECODE item: string source and target")         \
  X(117, MISS, "MISS", 0, kAnySection, "", "value-list item MISSING")                             \
  X(118, ELSE, "ELSE", 0, kAnySection, "", "RECODE item ELSE")                                    \
  X(119, COPY, "COPY", 0, kAnySection, "", "RECODE item COPY")                                    \
  X(120, CNVR, "CNVR", 0, kAnySection, "", "RECODE item CONVERT")                                 \
  X(121, TRGT, "TRGT", 3, kAnySection, "---", "jump target P1; command context line P2, code P3") \
  X(122, BCSM, "BCSM", 4, kAnySection, "----", "register missing to P4, equal to P1 to P3")       \
  X(123, ENDF, "ENDF", 0, kInputSections, "", "END FILE: ends the data and the section run")      \
  X(124, AFBY, "AFBY", -2, kAnySection, ">", "add files by keys of an outside library")           \
  X(125, LPCK, "LPCK", 1, kAnySection, "-", "LOOP entry check; jumps to P1 for no trips")         \
  X(126, CKMV, "CKMV", 3, kAnySection, "---", "checks a repeat count; else drops P2, jumps to P1") \
  X(128, DYST, "DYST", 3, kAnySection, "rc-", "list item: string at cell P2 of area P1, width P3") \
  X(129, PRER, "PRER", 3, kAnySection, "---", "run-time message P1, kind P2, level P3")           \
  X(130, RDEN, "RDEN", 2, kInputSections, "--", "reads slot P1 setting the END variable; goes to P2") \
  X(131, RDKY, "RDKY", 2, kInputSections, "--", "keyed read of slot P1")                          \
  X(132, RDRR, "RDRR", 2, kInputSections, "--", "reads the stacked record number of slot P1")     \
  X(133, POIN, "POIN", 1, kInputSections, "-", "POINT on slot P1")                                \
  X(134, SKIP, "SKIP", 0, kNoSection, "", "named list item without an emitter")                   \
  X(135, XSAV, "XSAV", -2, kAnySection, ">", "XSAVE of an outside library")                       \
  X(136, CBCV, "CBCV", 2, kInputSections, "LL", "CONV for column-binary records")                 \
  X(169, LFPR, "LFPR", 1, kAnySection, "-", "format item: opens a group repeated P1 times")       \
  X(170, RTPR, "RTPR", 0, kAnySection, "", "format item: closes a group or the format part")      \
  ZEVO_TRANSFORM_FORMAT_ITEMS(X)

// Format items: opcode 170 + the format type code; P1 repeat count, P2
// width, P3 decimals (T: P1 1, P2 the column; X: P1 the columns skipped).
#define ZEVO_TRANSFORM_FORMAT_ITEM(X, n, sym, name) \
  X(n, sym, name, 3, kAnySection, "---", "format item " name ": repeat P1, width P2, decimals P3")
#define ZEVO_TRANSFORM_FORMAT_ITEMS(X)                                                        \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 171, FA, "A") ZEVO_TRANSFORM_FORMAT_ITEM(X, 172, FAHEX, "AHEX") \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 173, FCOMM, "COMM")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 174, FDOLL, "DOLL")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 175, FF, "F") ZEVO_TRANSFORM_FORMAT_ITEM(X, 176, FIB, "IB")    \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 177, FHEX, "HEX") ZEVO_TRANSFORM_FORMAT_ITEM(X, 178, FP, "P") \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 179, FPIB, "PIB") ZEVO_TRANSFORM_FORMAT_ITEM(X, 180, FPK, "PK") \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 181, FRB, "RB") ZEVO_TRANSFORM_FORMAT_ITEM(X, 182, FRBHE, "RBHE") \
  X(183, FT, "T", 2, kAnySection, "--", "format item T: P1 1, go to column P2")               \
  X(184, FX, "X", 1, kAnySection, "-", "format item X: skip P1 columns")                      \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 185, FZ, "Z") ZEVO_TRANSFORM_FORMAT_ITEM(X, 186, FN, "N")     \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 187, FE, "E") ZEVO_TRANSFORM_FORMAT_ITEM(X, 188, FCB, "CB")   \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 189, FUPIB, "UPIB")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 190, FDATE, "DATE")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 191, FTIME, "TIME")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 192, FDTTM, "DTTM")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 193, FADAT, "ADAT")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 194, FJDAT, "JDAT")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 195, FDTIM, "DTIM")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 196, FWKDY, "WKDY")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 197, FMON, "MON")                                             \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 198, FMOYR, "MOYR")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 199, FQYR, "QYR")                                             \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 200, FWKYR, "WKYR")                                           \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 201, FPCT, "PCT")                                             \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 202, FDOT, "DOT")                                             \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 203, FCCA, "CCA") ZEVO_TRANSFORM_FORMAT_ITEM(X, 204, FCCB, "CCB") \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 205, FCCC, "CCC") ZEVO_TRANSFORM_FORMAT_ITEM(X, 206, FCCD, "CCD") \
  ZEVO_TRANSFORM_FORMAT_ITEM(X, 207, FCCE, "CCE")                                           \
  ZEVO_TRANSFORM_UNNAMED_FORMAT_ITEM(X, 208, FEDAT, "EDATE")                                  \
  ZEVO_TRANSFORM_UNNAMED_FORMAT_ITEM(X, 209, FSDAT, "SDATE")
// EDATE and SDATE: format items like the others, but the program listing's
// names stop at CCE, so it shows these two as "INVL".
#define ZEVO_TRANSFORM_UNNAMED_FORMAT_ITEM(X, n, sym, format) \
  X(n, sym, "INVL", 3, kAnySection, "---", "format item " format ": repeat P1, width P2, decimals P3")

inline constexpr std::int32_t kHighestOpcode = 210;
// The count of a number that is no operation.
inline constexpr std::int32_t kInvalidCount = -3;

// The operations by symbol: Op::LDDA is 83.
enum class Op : std::int32_t {
#define ZEVO_OP_ENUM(n, sym, name, count, sections, load, synopsis) sym = n,
  ZEVO_TRANSFORM_OPERATIONS(ZEVO_OP_ENUM)
#undef ZEVO_OP_ENUM
};

inline constexpr std::int32_t code(Op op) { return static_cast<std::int32_t>(op); }

struct Operation {
  std::string_view name = "INVL";   // 4 characters at most
  std::int32_t count = kInvalidCount;
  std::uint32_t sections = kNoSection;
  std::string_view load;            // see the load column above
  std::string_view synopsis;
  bool valid() const { return count != kInvalidCount; }
};

// The table indexed by opcode 0 .. 210 (entry 0 and the gaps are invalid).
inline constexpr std::array<Operation, kHighestOpcode + 1> kOperations = [] {
  std::array<Operation, kHighestOpcode + 1> table{};
#define ZEVO_OP_ROW(n, sym, name, count, sections, load, synopsis) \
  table[n] = Operation{name, count, sections, load, synopsis};
  ZEVO_TRANSFORM_OPERATIONS(ZEVO_OP_ROW)
#undef ZEVO_OP_ROW
  return table;
}();

// The row of OPCODE; the invalid row for any number outside 1 .. 210.
inline constexpr const Operation& operation(std::int32_t opcode) {
  return opcode >= 1 && opcode <= kHighestOpcode ? kOperations[static_cast<std::size_t>(opcode)]
                                                 : kOperations[0];
}

// Whether OP may be emitted into SECTION (1 .. 15).
inline constexpr bool may_appear_in(std::int32_t opcode, int section) {
  return section >= 1 && section <= 15 && (operation(opcode).sections & section_bit(section)) != 0;
}

// The load column has one character per fixed operand, and one (plus a
// '*' tail) for a counted list.
consteval bool load_columns_fit() {
  for (const Operation& op : kOperations) {
    if (op.count >= 0 && op.load.size() != static_cast<std::size_t>(op.count)) return false;
    if ((op.count == -1 || op.count == -2) && op.load.empty()) return false;
    if (op.name.size() > 4) return false;
  }
  return true;
}
static_assert(load_columns_fit());

}  // namespace zevo::transform
