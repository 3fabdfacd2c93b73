// The constant blocks as their readers need them: the character classes of
// the tokenizers and the name check, the format table's consistency with the
// converters, the month tables, and the machine constants.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/blocks/constant_blocks.h"
#include "zevo/conversion.h"

namespace zevo::blocks {
namespace {

std::int32_t class_of(char ch) { return CMNCHT.CLASS[static_cast<unsigned char>(ch)]; }

TEST(CharacterClasses, NameCharacters) {
  for (char ch = 'A'; ch <= 'Z'; ++ch) EXPECT_EQ(class_of(ch), 2) << ch;
  for (char ch = 'a'; ch <= 'z'; ++ch) EXPECT_EQ(class_of(ch), 2) << ch;
  for (char ch : std::string_view("@#$")) EXPECT_EQ(class_of(ch), 2) << ch;
  for (char ch = '0'; ch <= '9'; ++ch) EXPECT_EQ(class_of(ch), 3) << ch;
  EXPECT_EQ(class_of('_'), 20);
  EXPECT_EQ(class_of('.'), 26);
  // No other character may stand in a name.
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    const bool name_char = std::isalnum(code) || std::string_view("@#$_.").find(ch) != std::string_view::npos;
    const std::int32_t cls = CMNCHT.CLASS[code];
    EXPECT_EQ(cls == 2 || cls == 3 || cls == 20 || cls == 26 || cls == 29, name_char && code < 128)
        << "code " << code;
  }
}

TEST(CharacterClasses, TokenizerRoles) {
  const std::pair<char, std::int32_t> roles[] = {
      {' ', 1},  {'\'', 6}, {'"', 30}, {'(', 7},  {')', 13}, {'+', 8},  {'*', 12}, {'-', 16},
      {'/', 17}, {',', 18}, {'_', 20}, {'>', 21}, {'!', 25}, {'.', 26}, {'=', 27}, {'<', 28},
      {'~', 15}, {':', 23},
  };
  for (auto [ch, cls] : roles) EXPECT_EQ(class_of(ch), cls) << ch;
  EXPECT_EQ(CMNCHT.CLASS[0xAC], 15) << "the not sign";
  // The tokenizers make classes 5, 31 and 34 themselves; the date tokenizer
  // needs the colon alone in its class.
  for (int code = 0; code < 256; ++code) {
    const std::int32_t cls = CMNCHT.CLASS[code];
    EXPECT_TRUE(cls >= 1 && cls <= 33 && cls != 5 && cls != 31) << "code " << code;
    if (code != ':') {
      EXPECT_NE(cls, 23) << "code " << code;
    }
  }
  EXPECT_EQ(CMNCHT.CLASS[9], 4) << "control characters are not allowed";
  EXPECT_EQ(CMNCHT.CLASS[0xE9], 4);
}

TEST(FormatTable, NamesAndPrintTypes) {
  ASSERT_EQ(CMNTFR.NFMT, 39);
  const char* names[39] = {"A",     "AHEX",  "COMMA", "DOLLAR", "F",        "IB",    "PIBHEX",
                           "P",     "PIB",   "PK",    "RB",     "RBHEX",    "T",     "X",
                           "Z",     "N",     "E",     "CB",     "UPIB",     "DATE",  "TIME",
                           "DATETIME", "ADATE", "JDATE", "DTIME", "WKDAY", "MONTH", "MOYR",
                           "QYR",   "WKYR",  "PCT",   "DOT",    "CCA",      "CCB",   "CCC",
                           "CCD",   "CCE",   "EDATE", "SDATE"};
  for (int c = 1; c <= 39; ++c) {
    std::string name = names[c - 1];
    EXPECT_EQ(std::string(CMATFR.NAME[c - 1], 8), name + std::string(8 - name.size(), ' '));
    EXPECT_EQ(CMNTFR.NAMLEN[c - 1], static_cast<std::int32_t>(name.size())) << name;
    EXPECT_EQ(CMNTFR.ISTEXT[c - 1] != 0, c <= 2) << name;
    // Every readable type prints as a type the output conversion writes (or,
    // for T and X, as the same format-list item); only CCA .. CCE are unreadable.
    const std::int32_t out = CMNTFR.OUTTYP[c - 1];
    if (c >= 33 && c <= 37) {
      EXPECT_LT(out, 0) << name;
    } else if (c == 13 || c == 14) {
      EXPECT_EQ(out, c);
    } else {
      EXPECT_TRUE(out >= 1 && out <= 39 && out != 13 && out != 14 && out != 18 && out != 19)
          << name;
    }
  }
}

TEST(FormatTable, SmallestOutputWidthsSuitTheWriters) {
  // The E writer needs 7 columns; a number, a percent and a dollar sign one
  // column more than they add.
  struct Need {
    std::int32_t type, width;
  } needs[] = {{17, 7}, {5, 1}, {31, 2}, {4, 2}, {2, 2}, {12, 4}};
  for (Need n : needs) {
    std::uint8_t output = 0;
    std::int32_t decimals = 0, ierr = -1, narrower = n.width - 1;
    VALFMT(&n.type, &n.width, &decimals, &output, &ierr);
    EXPECT_EQ(ierr, 0) << n.type;
    VALFMT(&n.type, &narrower, &decimals, &output, &ierr);
    EXPECT_EQ(ierr, 1004) << n.type;
  }
}

TEST(MonthTables, LengthsNamesAndAbbreviations) {
  int days = 0;
  for (std::int32_t d : CMNDAT.MONLEN) days += d;
  EXPECT_EQ(days, 365);
  EXPECT_EQ(CMNDAT.MONLEN[1], 28);
  EXPECT_EQ(std::string(&CMADAT.MONABR[0][0], 48),
            "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC ");
  for (int m = 0; m < 12; ++m)
    EXPECT_EQ(std::string(CMADAT.MONNAM[m], 3), std::string(CMADAT.MONABR[m], 3)) << m;
}

TEST(MachineConstants, FieldsAddedForTheRunTime) {
  EXPECT_GT(CMNMCH.NEGLIG, 0.0);
  EXPECT_LT(CMNMCH.NEGLIG, 1.0);
  EXPECT_TRUE(std::isfinite(std::exp(CMNMCH.MAXEXP)));
  EXPECT_EQ(CMNMCH.INT4LO, INT_MIN);
  EXPECT_EQ(CMNMCH.INT4HI, INT_MAX);
  EXPECT_GE(CMNMCH.MAXSPC, 54.0) << "at least a page";
}

}  // namespace
}  // namespace zevo::blocks
