// PROVISIONAL: opcode numbers the executor dispatches on, until the one
// table of operations of the compiler is merged and these names come from it.
#pragma once

#include <cstdint>

namespace zevo::casepass::op {

// Each name carries its own explicit number, so adding or removing one shifts no other, as it
// would in an enum that counts up by itself. The numbers are all different but not contiguous: 13
// to 20, 44 and 127, for example, have no name here, so a table indexed by opcode needs 137
// entries to reach CBCV and must cope with the holes. SLT to SNE repeat the order of LT to NE
// exactly 64 higher, as LE = 4 and SLE = 68 show. These are plain integers, so the compiler
// accepts a duplicate number here without complaint.
inline constexpr std::int32_t LT = 1, GT = 2, EQ = 3, LE = 4, GE = 5, NE = 6, NOT = 7, ADD = 8,
                              SUB = 9, MULT = 10, DIV = 11, EXPN = 12, FUNC = 21, SUBS = 25,
                              ASGN = 27, AND = 28, OR = 29, UNMI = 33, NOOP = 34, END = 35,
                              READ = 36, CONV = 37, ENDL = 38, RERD = 39, SETC = 40, ENDC = 41,
                              GOTO = 42, CNGO = 43, LDCN = 45, SELC = 47, LGCL = 48, COUN = 50,
                              CTHD = 51, SNGV = 52, RNGV = 53, SNGC = 54, RNGC = 55, LEAV = 56,
                              LOPA = 57, EXCH = 58, LOPI = 61, CARD = 63, SLT = 65, SGT = 66,
                              SEQ = 67, SLE = 68, SGE = 69, SNE = 70, ASGS = 71, LDLA = 72,
                              SNGL = 73, PARL = 74, LDSA = 76, FREE = 77, LIST = 78, LGVL = 79,
                              GETF = 80, LDAA = 81, LDDV = 82, LDDA = 83, LDDS = 84, SNGD = 85,
                              RNGD = 86, LDDM = 87, BLNK = 88, RDNE = 89, SIER = 90, CLOS = 91,
                              MFAF = 92, MFBY = 93, INVC = 94, CNEQ = 95, CLCN = 96, CLCL = 97,
                              DUPE = 98, MISE = 99, SETZ = 100, SETM = 101, LAGV = 102,
                              SQER = 103, CNSV = 104, CNMV = 105, REFM = 106, PBGN = 107,
                              LITO = 108, OUTP = 109, CNVO = 110, GLRL = 111, LAGS = 112,
                              PSPC = 113, RECD = 114, RCSN = 115, RCSC = 116, TRGT = 121,
                              BCSM = 122, ENDF = 123, AFBY = 124, LPCK = 125, CKMV = 126,
                              DYST = 128, PRER = 129, RDEN = 130, RDKY = 131, RDRR = 132,
                              POIN = 133, XSAV = 135, CBCV = 136;

}  // namespace zevo::casepass::op
