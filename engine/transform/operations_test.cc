// The table of operations against the names and counts the program format
// fixes, and the operand-count block built from it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/operations.h"

namespace zevo::transform {
namespace {

// Every named operation with its number; all other numbers are "INVL", and
// all of those but the format items of EDATE (208) and SDATE (209) invalid.
constexpr const char* kNames =
    "1 .LT. 2 .GT. 3 .EQ. 4 .LE. 5 .GE. 6 .NE. 7 NOT 8 ADD 9 SUB 10 MULT 11 DIV 12 EXPN 21 FUNC "
    "25 SUBS 27 ASGN 28 AND 29 OR 33 UNMI 34 NOOP 35 END 36 READ 37 CONV 38 ENDL 39 RERD 40 SETC "
    "41 ENDC 42 GOTO 43 CNGO 45 LDCN 47 SELC 48 LGCL 50 COUN 51 CTHD 52 SNGV 53 RNGV 54 SNGC "
    "55 RNGC 56 LEAV 57 LOPA 58 EXCH 61 LOPI 63 CARD 65 $LT$ 66 $GT$ 67 $EQ$ 68 $LE$ 69 $GE$ "
    "70 $NE$ 71 ASGS 72 LDLA 73 SNGL 74 PARL 76 LDSA 77 FREE 78 LIST 79 LGVL 80 GETF 81 LDAA "
    "82 LDDV 83 LDDA 84 LDDS 85 SNGD 86 RNGD 87 LDDM 88 BLNK 89 RDNE 90 SIER 91 CLOS 92 MFAF "
    "93 MFBY 94 INVC 95 CNEQ 96 CLCN 97 CLCL 98 DUPE 99 MISE 100 SETZ 101 SETM 102 LAGV 103 SQER "
    "104 CNSV 105 CNMV 106 REFM 107 PBGN 108 LITO 109 OUTP 110 CNVO 111 GLRL 112 LAGS 113 PSPC "
    "114 RECD 115 RCSN 116 RCSC 117 MISS 118 ELSE 119 COPY 120 CNVR 121 TRGT 122 BCSM 123 ENDF "
    "124 AFBY 125 LPCK 126 CKMV 128 DYST 129 PRER 130 RDEN 131 RDKY 132 RDRR 133 POIN 134 SKIP "
    "135 XSAV 136 CBCV 169 LFPR 170 RTPR 171 A 172 AHEX 173 COMM 174 DOLL 175 F 176 IB 177 HEX "
    "178 P 179 PIB 180 PK 181 RB 182 RBHE 183 T 184 X 185 Z 186 N 187 E 188 CB 189 UPIB 190 DATE "
    "191 TIME 192 DTTM 193 ADAT 194 JDAT 195 DTIM 196 WKDY 197 MON 198 MOYR 199 QYR 200 WKYR "
    "201 PCT 202 DOT 203 CCA 204 CCB 205 CCC 206 CCD 207 CCE";

// Builds the expected name of each number from kNames and compares the whole table with it, one
// number past either end included. A number absent from the list keeps the prefilled INVL, so a
// name that turns up at an unlisted number fails too.
TEST(OperationTable, NamesOfEveryNumber) {
  // One cell more than the highest opcode lets a number index its own cell, and cell 0 is not
  // read. A number in kNames must not exceed kHighestOpcode, or it would be stored past the array.
  std::string expected[kHighestOpcode + 1];
  for (auto& name : expected) name = "INVL";
  std::istringstream in(kNames);
  int n;
  std::string name;
  while (in >> n >> name) expected[n] = name;
  for (int op = 0; op <= kHighestOpcode + 1; ++op) {
    const std::string want = op >= 1 && op <= kHighestOpcode ? expected[op] : "INVL";
    EXPECT_EQ(std::string(operation(op).name), want) << "opcode " << op;
    // 208 and 209 are valid though their name is INVL, so the name alone cannot tell a valid
    // operation.
    EXPECT_EQ(operation(op).valid(), want != "INVL" || op == 208 || op == 209) << "opcode " << op;
  }
}

// Spot checks against literal counts, which the table and the block must both match; a mistake
// shared by the two would pass a comparison of one with the other.
TEST(OperationTable, OperandCounts) {
  struct Case {
    Op op;
    std::int32_t count;
  } cases[] = {
      {Op::LT, 0},    {Op::EXPN, 0},  {Op::FUNC, 3},  {Op::SUBS, 4},  {Op::READ, 1},
      {Op::CONV, 2},  {Op::GOTO, 1},  {Op::CNGO, 2},  {Op::LDCN, 1},  {Op::COUN, 3},
      {Op::LEAV, -1}, {Op::LOPI, 1},  {Op::CARD, 2},  {Op::LDLA, 2},  {Op::LDSA, 5},
      {Op::GETF, -2}, {Op::LDAA, 4},  {Op::LDDS, 3},  {Op::SIER, 5},  {Op::MFAF, -2},
      {Op::MFBY, -2}, {Op::INVC, 7},  {Op::CNEQ, 7},  {Op::CLCN, -2}, {Op::CLCL, -2},
      {Op::DUPE, 9},  {Op::MISE, 9},  {Op::SQER, 9},  {Op::RCSN, 6},  {Op::RCSC, 6},
      {Op::TRGT, 3},  {Op::BCSM, 4},  {Op::AFBY, -2}, {Op::XSAV, -2}, {Op::DYST, 3},
      {Op::RDEN, 2},  {Op::LFPR, 1},  {Op::RTPR, 0},  {Op::FA, 3},    {Op::FT, 2},
      {Op::FX, 1},    {Op::FCCE, 3},  {Op::ENDC, 0},  {Op::ENDF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(operation(code(c.op)).count, c.count) << operation(code(c.op)).name;
    // The block holds opcode 1 in element 0, so EXPN, opcode 12, is at COUNT[11].
    EXPECT_EQ(CMNTOP.COUNT[code(c.op) - 1], c.count) << operation(code(c.op)).name;
  }
}

TEST(OperationTable, CountBlockIsTheTable) {
  for (int op = 1; op <= kHighestOpcode; ++op)
    EXPECT_EQ(CMNTOP.COUNT[op - 1], operation(op).count) << "opcode " << op;
  // These numbers have no name in kNames. They are compared with kInvalidCount itself, since the
  // loop above would also pass if table and block agreed on some other value.
  for (int op : {13, 20, 22, 24, 26, 30, 32, 44, 46, 49, 59, 60, 62, 64, 75, 127, 137, 150, 168, 210})
    EXPECT_EQ(CMNTOP.COUNT[op - 1], kInvalidCount) << "opcode " << op;
}

TEST(OperationTable, FormatItemsFollowTheFormatCodes) {
  // Opcode 170 + type code; the names are the format names cut to four.
  struct Case {
    std::int32_t type;
    const char* name;
  } cases[] = {{1, "A"}, {2, "AHEX"}, {5, "F"}, {13, "T"}, {14, "X"}, {17, "E"}, {22, "DTTM"}, {37, "CCE"}};
  // Type 22 gives 192, which kNames lists as DTTM, and type 37 gives 207, CCE.
  for (const Case& c : cases) EXPECT_EQ(std::string(operation(170 + c.type).name), c.name);
}

// Every type of the format table has its item, which any compiler of a
// format list may emit: three operands, T and X fewer.
TEST(OperationTable, EveryFormatTypeHasAnItem) {
  // The bound comes from the format table, so a type added there without a matching operation
  // fails here.
  for (std::int32_t type = 1; type <= CMNTFR.NFMT; ++type) {
    const Operation& item = operation(170 + type);
    EXPECT_TRUE(item.valid()) << "type " << type;
    EXPECT_EQ(item.count, type == 13 ? 2 : type == 14 ? 1 : 3) << "type " << type;
    EXPECT_EQ(CMNTOP.COUNT[170 + type - 1], item.count) << "type " << type;
    for (int section = 1; section <= 12; ++section)
      EXPECT_TRUE(may_appear_in(170 + type, section)) << "type " << type << " in " << section;
  }
  // The last item is 170 + NFMT, so this is the first number past it: with NFMT at 39 the last is
  // 209 and this is 210.
  EXPECT_FALSE(operation(171 + CMNTFR.NFMT).valid());
}

// Several operations appear both in a section that takes them and in one that refuses them, as
// READ in 2 but not 3, so an answer that ignores the section fails. Sections 0 and 16 lie just
// outside the 1 to 15 of the other rows and must be refused.
TEST(OperationTable, Sections) {
  struct Case {
    Op op;
    int section;
    bool allowed;
  } cases[] = {
      {Op::ADD, 1, true},   {Op::ADD, 12, true},  {Op::ADD, 13, false}, {Op::ADD, 15, false},
      {Op::READ, 2, true},  {Op::READ, 3, false}, {Op::ENDC, 2, true},  {Op::LAGV, 3, true},
      {Op::LAGV, 2, false}, {Op::LEAV, 14, true}, {Op::LEAV, 5, true},  {Op::LEAV, 3, false},
      {Op::BLNK, 14, true}, {Op::LGVL, 2, false}, {Op::ADD, 0, false},  {Op::ADD, 16, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(may_appear_in(code(c.op), c.section), c.allowed)
        << operation(code(c.op)).name << " in " << c.section;
  // Opcode 13 has no name, and it is refused even in section 2, where READ is allowed.
  EXPECT_FALSE(may_appear_in(13, 2));
}

}  // namespace
}  // namespace zevo::transform
