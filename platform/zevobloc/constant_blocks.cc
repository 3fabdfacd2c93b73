// Storage and contents of the constant blocks of the block library: the
// format table and names, the character classes, the month tables and the
// operand counts of the transformation operations. The
// format table is written here once, one row per type code, and spread into
// the block's column layout at compile time; the engine's format checks, the
// converters and the format-list compilers all read the block.
#include <array>
#include <string_view>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/operations.h"

using namespace zevo::blocks;

namespace {

// One type code's attributes, in the columns of CMNTFR.
struct FormatRow {
  FormatCode code;
  std::string_view name;
  std::int32_t is_text, decimals_class, no_repeat, width_multiple, max_width, room,
      max_decimals, min_width, decimals_rule, extra, point;
  FormatCode print_type;  // the print type for this input type
  bool readable = true;   // false: no input conversion exists
};

using enum FormatCode;

// Widths: numbers up to 40 columns, texts up to 255 characters (AHEX 254,
// two digits per byte). The minimum widths are those of the digits part:
// the output checks add EXTRA and POINT to them, so E (EXTRA 6: sign, point,
// "E", exponent sign and two digits) needs 7 columns on output and 1 on input.
// Decimals rules: 1 decimals within the width, 2 binary bytes, 3 hexadecimal
// digits, 4 packed digits, 5 exponent forms (ROOM 6: W >= D + 7, the E form).
// ROOM is also the width the format-name reader takes when none is given.
//                          txt dcl nrp mul maxw room maxd minw rule ext pnt
constexpr FormatRow kRows[kFormatCodes] = {
    {A, "A",               1,  1,  0,  1, 255,   8,   0,   1,   0,  0,  0, A},
    {AHEX, "AHEX",         1,  1,  0,  2, 254,  16,   0,   2,   0,  0,  0, A},
    {COMMA, "COMMA",       0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, COMMA},
    {DOLLAR, "DOLLAR",     0,  0,  0,  0,  40,   8,  16,   1,   1,  1,  1, DOLLAR},
    {F, "F",               0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, F},
    {IB, "IB",             0,  0,  0,  0,   8,   2,  16,   1,   2,  0,  1, F},
    {PIBHEX, "PIBHEX",     0,  0,  0,  2,  16,   4,  16,   2,   3,  0,  1, F},
    {P, "P",               0,  0,  0,  0,  16,   4,  16,   1,   4,  0,  1, F},
    {PIB, "PIB",           0,  0,  0,  0,   8,   2,  16,   1,   2,  0,  1, F},
    {PK, "PK",             0,  0,  0,  0,  16,   4,  16,   1,   4,  0,  1, F},
    {RB, "RB",             0,  1,  0,  2,   8,   8,   0,   2,   0,  0,  0, F},
    {RBHEX, "RBHEX",       0,  1,  0,  2,  16,  16,   0,   4,   0,  0,  0, F},
    {T, "T",               0,  2,  1,  0,   0,   0,   0,   0,   0,  0,  0, T},
    {X, "X",               0,  2,  0,  0,   0,   0,   0,   0,   0,  0,  0, X},
    {Z, "Z",               0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, F},
    {N, "N",               0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, F},
    {E, "E",               0,  0,  0,  0,  40,   6,  16,   1,   5,  6,  0, E},
    {CB, "CB",             0,  1,  0,  0, 255,   1,   0,   1,   0,  0,  0, F},
    {UPIB, "UPIB",         0,  1,  0,  0,  64,   1,   0,   1,   0,  0,  0, F},
    {DATE, "DATE",         0,  1,  0,  0,  40,  11,   0,   9,   0,  0,  0, DATE},
    {TIME, "TIME",         0,  0,  0,  0,  40,   8,  16,   5,   1,  0,  1, TIME},
    {DATETIME, "DATETIME", 0,  0,  0,  0,  40,  20,  16,  17,   1,  0,  1, DATETIME},
    {ADATE, "ADATE",       0,  1,  0,  0,  40,  10,   0,   8,   0,  0,  0, ADATE},
    {JDATE, "JDATE",       0,  1,  0,  0,  40,   7,   0,   5,   0,  0,  0, JDATE},
    {DTIME, "DTIME",       0,  0,  0,  0,  40,  11,  16,   8,   1,  0,  1, DTIME},
    {WKDAY, "WKDAY",       0,  1,  0,  0,  40,   9,   0,   2,   0,  0,  0, WKDAY},
    {MONTH, "MONTH",       0,  1,  0,  0,  40,   9,   0,   3,   0,  0,  0, MONTH},
    {MOYR, "MOYR",         0,  1,  0,  0,  40,   8,   0,   5,   0,  1,  0, MOYR},
    {QYR, "QYR",           0,  1,  0,  0,  40,   8,   0,   4,   0,  2,  0, QYR},
    {WKYR, "WKYR",         0,  1,  0,  0,  40,  10,   0,   6,   0,  2,  0, WKYR},
    {PCT, "PCT",           0,  0,  0,  0,  40,   8,  16,   1,   1,  1,  1, PCT},
    {DOT, "DOT",           0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, DOT},
    {CCA, "CCA",           0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, CCA, false},
    {CCB, "CCB",           0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, CCB, false},
    {CCC, "CCC",           0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, CCC, false},
    {CCD, "CCD",           0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, CCD, false},
    {CCE, "CCE",           0,  0,  0,  0,  40,   8,  16,   1,   1,  0,  1, CCE, false},
    {EDATE, "EDATE",       0,  1,  0,  0,  40,  10,   0,   8,   0,  0,  0, EDATE},
    {SDATE, "SDATE",       0,  1,  0,  0,  40,  10,   0,   8,   0,  0,  0, SDATE},
};

constexpr bool rows_in_code_order() {
  for (int i = 0; i < kFormatCodes; ++i)
    if (static_cast<int>(kRows[i].code) != i + 1 || kRows[i].name.size() > 8) return false;
  return true;
}
static_assert(rows_in_code_order());

constexpr CmnTfr make_format_table() {
  CmnTfr t{};
  t.NFMT = kFormatCodes;
  for (int i = 0; i < kFormatCodes; ++i) {
    const FormatRow& r = kRows[i];
    t.ISTEXT[i] = r.is_text;
    t.DECCLS[i] = r.decimals_class;
    t.NOREPT[i] = r.no_repeat;
    t.WIDMUL[i] = r.width_multiple;
    t.MAXWID[i] = r.max_width;
    t.ROOM[i] = r.room;
    t.MAXDEC[i] = r.max_decimals;
    t.MINWID[i] = r.min_width;
    t.DECRUL[i] = r.decimals_rule;
    t.XPOINT[i] = {r.extra, r.point};
    t.NAMLEN[i] = static_cast<std::int32_t>(r.name.size());
    t.OUTTYP[i] = r.readable ? static_cast<std::int32_t>(r.print_type) : -1;
  }
  return t;
}

constexpr CmaTfr make_format_names() {
  CmaTfr n{};
  for (int i = 0; i < kFormatCodes; ++i)
    for (std::size_t k = 0; k < 8; ++k)
      n.NAME[i][k] = k < kRows[i].name.size() ? kRows[i].name[k] : ' ';
  return n;
}

// Character classes. The command tokenizer needs: 1 blank; 2 characters that
// start and continue names (letters, and "@", "#", "$", which the name check
// requires in class 2 for scratch and system names); 3 digits; 4 characters
// not allowed; 6 and 30 the two quotes; 20 "_" and 26 "." (continue names);
// 25 "!"; and one class per delimiter, whose code the tokenizer takes from its
// class. The date tokenizer needs ":" alone in its class (23) and "-" and "/"
// in classes apart from "." and ",". Class 29 (other name-starting
// characters) is left empty: every such character is in class 2. Control
// characters and the codes from 128 are not allowed, except the not sign.
constexpr CmnCht make_character_classes() {
  CmnCht c{};
  for (auto& k : c.CLASS) k = 4;
  c.CLASS[static_cast<unsigned char>(' ')] = 1;
  for (int ch = 'A'; ch <= 'Z'; ++ch) c.CLASS[ch] = 2;
  for (int ch = 'a'; ch <= 'z'; ++ch) c.CLASS[ch] = 2;
  for (char ch : {'@', '#', '$'}) c.CLASS[static_cast<unsigned char>(ch)] = 2;
  for (int ch = '0'; ch <= '9'; ++ch) c.CLASS[ch] = 3;
  constexpr std::pair<char, std::int32_t> kSpecial[] = {
      {'\'', 6}, {'(', 7}, {'+', 8}, {'|', 9}, {'&', 10}, {';', 11}, {'*', 12},
      {')', 13}, {'%', 14}, {'~', 15}, {'-', 16}, {'/', 17}, {',', 18}, {'[', 19},
      {'_', 20}, {'>', 21}, {']', 22}, {':', 23}, {'?', 24}, {'!', 25}, {'.', 26},
      {'=', 27}, {'<', 28}, {'"', 30}, {'{', 32}, {'}', 33}, {'\\', 11}, {'^', 11},
      {'`', 11}};
  for (auto [ch, cls] : kSpecial) c.CLASS[static_cast<unsigned char>(ch)] = cls;
  c.CLASS[0xAC] = 15;  // the not sign of the Windows ANSI code page
  return c;
}

constexpr CmnDat make_month_lengths() {
  CmnDat d{};
  constexpr std::int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 0; m < 12; ++m) d.MONLEN[m] = kDays[m];
  return d;
}

constexpr CmaDat make_month_names() {
  CmaDat d{};
  constexpr std::string_view kNames[12] = {"JANU", "FEBR", "MARC", "APRI", "MAY ", "JUNE",
                                           "JULY", "AUGU", "SEPT", "OCTO", "NOVE", "DECE"};
  constexpr std::string_view kAbbrev[12] = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ",
                                            "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};
  for (int m = 0; m < 12; ++m)
    for (int k = 0; k < 4; ++k) {
      d.MONNAM[m][k] = kNames[m][k];
      d.MONABR[m][k] = kAbbrev[m][k];
    }
  for (auto& ch : d.TOKTXT) ch = ' ';
  return d;
}

// The operand counts, taken from the one table of operations.
constexpr CmnTop make_operand_counts() {
  CmnTop block{};
  for (std::int32_t op = 1; op <= kOperationCodes; ++op)
    block.COUNT[op - 1] = zevo::transform::operation(op).count;
  return block;
}

}  // namespace

extern "C" {
const CmnTop CMNTOP = make_operand_counts();
const CmnTfr CMNTFR = make_format_table();
const CmaTfr CMATFR = make_format_names();
const CmnCht CMNCHT = make_character_classes();
CmnDat CMNDAT = make_month_lengths();
CmaDat CMADAT = make_month_names();
CmnDtm CMNDTM = {};
CmaDtm CMADTM = {{' ', ' ', ' '}};
}
