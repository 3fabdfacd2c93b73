// SHOW: writes the run settings and a few facts of the run (case count,
// filter, weight, journal, memory, stack, versions, system variables) to
// output unit 1, one item per keyword, or the full report in the order of
// the item table. Nothing here changes a setting.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/current_token.h"
#include "engine/command/settings.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "zevo/clock.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/parsing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"
#include "zevo/workspace.h"

namespace zevo::command {
namespace {

using blocks::FormatCode;

// Reads the SHOW command token by token and writes each setting asked for to unit 1.
// run_show_command looks a word up in the keyword table and hands its item to report, which reads
// the named blocks and formats the lines. ALL, or SHOW without keywords, goes through full_report,
// which calls the same report over the ordered table and picks rows by whether a front end is
// attached. Lines written here pass through room and put, the space being claimed first. CCA to
// CCE must stay adjacent and in order, since the format number is found by subtraction.
enum class Item {
  kAdevice, kBlanks, kBlksize, kBlock, kBox, kBufno, kCase, kCc, kCca, kCcb, kCcc, kCcd, kCce,
  kCode, kCompress, kCpi, kDecimal, kDraw, kDump, kEndcmd, kErrors, kExtensions, kFilter,
  kFormat, kGcmdfile, kGdata, kGdevice, kGmemory, kHeader, kHighres, kHistogram, kInteractive,
  kJournal, kLength, kLowres, kLpi, kMask, kMcode, kMemory, kMessages, kMexpand, kMiterate,
  kMnest, kMore, kMprint, kMxerrs, kMxloops, kMxwarns, kN, kNulline, kNumbered, kPfile,
  kPrintback, kPrint, kResults, kRoll, kScompression, kScripttab, kSeed, kStack, kSysmis,
  kTbfonts, kTb1, kTb2, kTrofftab, kUndefined, kVersion, kWeight, kWidth, kXsort, kVars,
};

// When an item belongs to the full report.
enum class Report { kAsked, kAlways, kNotAttached, kAttached };

// REPORT decides only whether the item appears in the full report; a keyword reaches its item
// whatever stands here. An item that is left out while attached can therefore still be asked for,
// and report has to answer that case itself.
struct ItemRow {
  Item item;
  Report report;
};

// The full report, in its order (CC stands for the five currency lines).
constexpr ItemRow kFullReport[] = {
    {Item::kAdevice, Report::kAsked},        {Item::kBlanks, Report::kAlways},
    {Item::kBlksize, Report::kAsked},        {Item::kBlock, Report::kAlways},
    {Item::kBox, Report::kAlways},           {Item::kBufno, Report::kAsked},
    {Item::kCase, Report::kAlways},          {Item::kCc, Report::kAlways},
    {Item::kCode, Report::kAsked},           {Item::kCompress, Report::kAlways},
    {Item::kCpi, Report::kAlways},           {Item::kDecimal, Report::kAlways},
    {Item::kDraw, Report::kAsked},           {Item::kDump, Report::kAsked},
    {Item::kEndcmd, Report::kNotAttached},   {Item::kErrors, Report::kAlways},
    {Item::kExtensions, Report::kAlways},    {Item::kFilter, Report::kAlways},
    {Item::kFormat, Report::kAlways},        {Item::kGcmdfile, Report::kAsked},
    {Item::kGdata, Report::kAsked},          {Item::kGdevice, Report::kAsked},
    {Item::kGmemory, Report::kAsked},        {Item::kHeader, Report::kAlways},
    {Item::kHighres, Report::kAttached},     {Item::kHistogram, Report::kAlways},
    {Item::kInteractive, Report::kAsked},    {Item::kJournal, Report::kAlways},
    {Item::kLength, Report::kAlways},        {Item::kLowres, Report::kAsked},
    {Item::kLpi, Report::kAlways},           {Item::kMask, Report::kAsked},
    {Item::kMcode, Report::kAsked},          {Item::kMemory, Report::kAsked},
    {Item::kMessages, Report::kAlways},      {Item::kMexpand, Report::kAlways},
    {Item::kMiterate, Report::kAlways},      {Item::kMnest, Report::kAlways},
    {Item::kMore, Report::kAsked},           {Item::kMprint, Report::kAlways},
    {Item::kMxerrs, Report::kNotAttached},   {Item::kMxloops, Report::kAlways},
    {Item::kMxwarns, Report::kAlways},       {Item::kN, Report::kAlways},
    {Item::kNulline, Report::kNotAttached},  {Item::kNumbered, Report::kAsked},
    {Item::kPfile, Report::kAsked},          {Item::kPrintback, Report::kAlways},
    {Item::kPrint, Report::kAsked},          {Item::kResults, Report::kAlways},
    {Item::kRoll, Report::kAsked},           {Item::kScompression, Report::kAlways},
    {Item::kScripttab, Report::kAlways},     {Item::kSeed, Report::kAlways},
    {Item::kStack, Report::kAsked},          {Item::kSysmis, Report::kAlways},
    {Item::kTbfonts, Report::kAlways},       {Item::kTb1, Report::kAlways},
    {Item::kTb2, Report::kNotAttached},      {Item::kTrofftab, Report::kAlways},
    {Item::kUndefined, Report::kAlways},     {Item::kVersion, Report::kAlways},
    {Item::kWeight, Report::kAlways},        {Item::kWidth, Report::kAlways},
    {Item::kXsort, Report::kNotAttached},    {Item::kVars, Report::kAsked},
};

// Since three characters decide, BLANKS, BLKSIZE and BLOCK are told apart by their third letter
// alone. No two rows share their first three characters now; a new row that repeated those of an
// earlier one would never be found.
struct Keyword {
  std::string_view word;  // cut to 8 characters
  Item item;
};

// The SHOW keywords in table order; matched on their first three
// characters, the first match winning.
constexpr Keyword kKeywords[] = {
    {"BLANKS", Item::kBlanks},     {"CASE", Item::kCase},         {"COMPRESS", Item::kCompress},
    {"FORMAT", Item::kFormat},     {"LENGTH", Item::kLength},     {"MEMORY", Item::kMemory},
    {"MXERRS", Item::kMxerrs},     {"MXLOOPS", Item::kMxloops},   {"MXWARNS", Item::kMxwarns},
    {"N", Item::kN},               {"SEED", Item::kSeed},         {"SYSMIS", Item::kSysmis},
    {"UNDEFINE", Item::kUndefined}, {"WIDTH", Item::kWidth},      {"$VARS", Item::kVars},
    {"WEIGHT", Item::kWeight},     {"CODE", Item::kCode},         {"PRINTBAC", Item::kPrintback},
    {"DUMP", Item::kDump},         {"BLKSIZE", Item::kBlksize},   {"BOX", Item::kBox},
    {"BUFNO", Item::kBufno},       {"NUMBERED", Item::kNumbered}, {"SCOMPRES", Item::kScompression},
    {"TB1", Item::kTb1},           {"TB2", Item::kTb2},           {"TBFONTS", Item::kTbfonts},
    {"XSORT", Item::kXsort},       {"INTERACT", Item::kInteractive}, {"ENDCMD", Item::kEndcmd},
    {"NULLINE", Item::kNulline},   {"CC", Item::kCc},             {"CCA", Item::kCca},
    {"CCB", Item::kCcb},           {"CCC", Item::kCcc},           {"CCD", Item::kCcd},
    {"CCE", Item::kCce},           {"JOURNAL", Item::kJournal},   {"LOG", Item::kJournal},
    {"HEADER", Item::kHeader},     {"MCODE", Item::kMcode},       {"MPRINT", Item::kMprint},
    {"MEXPAND", Item::kMexpand},   {"MITERATE", Item::kMiterate}, {"MNEST", Item::kMnest},
    {"SCRIPTTA", Item::kScripttab}, {"TROFFTAB", Item::kTrofftab}, {"ERRORS", Item::kErrors},
    {"MESSAGES", Item::kMessages}, {"RESULTS", Item::kResults},   {"HISTOGRA", Item::kHistogram},
    {"BLOCK", Item::kBlock},       {"ADEVICE", Item::kAdevice},   {"GDEVICE", Item::kGdevice},
    {"DRAW", Item::kDraw},         {"GCMDFILE", Item::kGcmdfile}, {"GDATA", Item::kGdata},
    {"GMEMORY", Item::kGmemory},   {"CPI", Item::kCpi},           {"LPI", Item::kLpi},
    {"MORE", Item::kMore},         {"ROLL", Item::kRoll},         {"VERSION", Item::kVersion},
    {"HIGHRES", Item::kHighres},   {"LOWRES", Item::kLowres},     {"DECIMAL", Item::kDecimal},
    {"FILTER", Item::kFilter},     {"EXTENSIO", Item::kExtensions}, {"STACK", Item::kStack},
    {"_PRINT", Item::kPrint},      {"_PFILE", Item::kPfile},      {"_MASK", Item::kMask},
};
// Counts rows, not items: JOURNAL and LOG are two rows for one item. Adding or dropping a keyword
// stops the build until this number follows.
static_assert(std::size(kKeywords) == 72);

constexpr std::int32_t kResults = 1;
// These codes are compared with CMNSYM.CODE and mean something only together with the token type:
// 11 and 19 are tested on special characters, 35 on names.
constexpr std::int32_t kSlashCode = 11;
constexpr std::int32_t kUnderscoreCode = 19;
constexpr std::int32_t kAllCode = 35;


// ---- Lines ---------------------------------------------------------------

void room(std::int32_t n) {
  // N counts the line advances of the whole item, the blank line before it included: 2 for line, 3
  // for lines, 5 for the system variables (2 + 1 + 1 + 1). An item that gains a line needs a
  // larger N here as well.
  DSPLCK(&kResults, &n);
}
void put(std::int32_t cc, std::string_view text) { kernel::display_line(kResults, cc, text); }
// An item of one line after a blank line.
void line(std::string_view text) {
  room(2);
  put(2, text);
}
// An item of two lines.
void lines(std::string_view first, std::string_view second) {
  room(3);
  put(2, first);
  put(1, second);
}

std::string grouped(std::int32_t value) {
  // Sixteen characters also take the longest value with separators, -2,147,483,648 with its 14.
  char text[16];
  const std::int32_t size = sizeof text, pos = 1;
  std::int32_t len = 0;
  ENCDLC(&value, text, &size, &pos, &len);
  return {text, static_cast<std::size_t>(std::max(len, 0))};
}

std::string_view trim_left(std::string_view s) {
  // A field of blanks alone gives an empty view. Without the test, substr would be called with
  // npos and throw.
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

// VALUE written with output format TYPE, WIDTH.DECIMALS, leading blanks removed.
std::string formatted(double value, FormatCode type, std::int32_t width, std::int32_t decimals) {
  // The whole field of WIDTH characters is read back, not a returned length, so WIDTH must not
  // exceed the 40 characters of the buffer. The widest field asked for here is 16.
  char text[40];
  std::int32_t t = static_cast<std::int32_t>(type), error = 0;
  OBOCV(&value, &t, &width, &decimals, text, sizeof text, &error);
  return std::string(trim_left(std::string_view(text, static_cast<std::size_t>(width))));
}

// The format follows the decimal character: DOT goes with a decimal comma, COMMA with anything
// else.
FormatCode comma_format() { return CMNLOC.DECPT == ',' ? FormatCode::DOT : FormatCode::COMMA; }

// VALUE by ENCDCC in WIDTH positions, leading blanks removed.
std::string real_text(double value, std::int32_t width, std::int32_t decimals, double threshold) {
  // The field is read back by WIDTH as in formatted, with the same limit of 40 characters.
  // THRESHOLD goes to ENCDCC unchanged.
  char text[40];
  const std::int32_t size = sizeof text, start = 1;
  ENCDCC(&value, text, &size, &start, &width, &decimals, &threshold);
  return std::string(trim_left(std::string_view(text, static_cast<std::size_t>(width))));
}

// The system-missing value as an ordinary number and in hexadecimal: while
// it is encoded the missing-value cell holds 0, so that the encoders do not
// write it as missing; the value is put back at once.
struct MissingTexts {
  // The number is made in 14 positions and the hexadecimal text in 16, two digits for each of the
  // value's eight bytes. A missing value of -1.7976931+308 fills its 14 positions exactly, so the
  // $VARS column has no blank to spare.
  std::string number, hex;
};
MissingTexts system_missing_texts() {
  const double sysmis = CMNGLB.SYSMIS;
  // Both texts are made from the local copy between clearing and restoring the cell. Code that
  // compares with the missing value does not belong between these lines, because it would take 0
  // as missing.
  CMNGLB.SYSMIS = 0.0;
  MissingTexts texts{real_text(sysmis, 14, 2, 1.0), formatted(sysmis, FormatCode::RBHEX, 16, 0)};
  CMNGLB.SYSMIS = sysmis;
  return texts;
}

// The hexadecimal part keeps a blank or unprintable character readable: # as BLOCK gives BLOCK =
// '#'  (X'23').
void character_line(std::string_view keyword, std::string_view characters) {
  line(std::string(keyword) + " = '" + std::string(characters) + "'  (" + hex_literal(characters) + ")");
}
void yes_no_line(std::string_view keyword, bool on) { line(std::string(keyword) + (on ? " = YES" : " = NO")); }
void on_off_line(std::string_view keyword, bool on) { line(std::string(keyword) + (on ? " = ON" : " = OFF")); }
void inapplicable(std::string_view keyword) { line(std::string(keyword) + " is inapplicable"); }

std::string variable_name(std::int32_t n, std::int32_t* w) {
  // DICGET leaves the entry in the shared CMADIC block, so the name is copied out before another
  // call can replace it; the filter item may make two calls for one report. The name field is
  // padded with blanks. If it holds nothing else, npos + 1 wraps to 0 and the name is empty.
  DICGET(&n, w);
  std::string_view name(CMADIC.NAME, sizeof CMADIC.NAME);
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

void currency_line(std::int32_t k) {
  const char letter = static_cast<char>('A' + k - 1);
  // K runs from 1 to 5, and the addition relies on the five format codes being consecutive: K = 3
  // gives the letter C and the type CCC. The sample value is negative so that the negative prefix
  // and suffix show as well.
  const auto type = static_cast<FormatCode>(static_cast<std::int32_t>(FormatCode::CCA) + k - 1);
  line(std::string("CC") + letter + " (custom currency format " + letter + ") = '" +
       std::string(currency_specification(k)) + "', e.g. " + formatted(-1234.56, type, 15, 2));
}

void journal_lines() {
  const std::string first = CMNSTK.JRNSTA > 0 ? "JOURNAL = ON  (commands are being journaled)"
                                              : "JOURNAL = OFF  (command journaling is suspended)";
  // A status of 0 or a handle outside 1 to 999 means there is no file to name. A negative status
  // with a valid handle passes this test, so the report says OFF and still names the suspended
  // file.
  if (CMNSTK.JRNSTA == 0 || CMNSTK.JRNFIL < 1 || CMNSTK.JRNFIL > 999) {
    lines(first, "   There is no active journal file.");
    return;
  }
  std::int32_t handle = CMNSTK.JRNFIL;
  char name[8];
  // The file name is then read from CMNIO.FNAME, not from the local NAME, so this call must come
  // before FILFMT.
  FINFO2(&handle, name);
  std::string second = "   Current journal file:  ";
  char fitted[255];
  const std::int32_t pos = 1, n = static_cast<std::int32_t>(sizeof CMNIO.FNAME), text_pos = 1;
  // The name gets what the page width leaves after the 26 characters of the label: 80 leaves 54.
  // The lower bound keeps at least one position on a very narrow page, the upper one is the size
  // of the buffer.
  const std::int32_t width = std::clamp(CMNGLB.PAGWID - static_cast<std::int32_t>(second.size()), 1, 255);
  std::int32_t len = 0;
  FILFMT(CMNIO.FNAME, &pos, &n, fitted, sizeof fitted, &text_pos, &width, &len);
  second.append(fitted, static_cast<std::size_t>(std::max(len, 0)));
  lines(first, second);
}

// $VARS: four lines of two columns, the second from character 31.
void system_variable_lines() {
  char date[9], time[8];
  CCLOCK(date, sizeof date, time, sizeof time);
  // The clock fields carry no ending zero byte, so their lengths are given. Nine characters of
  // date, a blank and eight of time make the 18 that the DATETIME width below expects.
  std::string stamp = std::string(date, 9) + " " + std::string(time, 8);
  double seconds = 0;
  std::int32_t type = static_cast<std::int32_t>(FormatCode::DATETIME), width = 18, decimals = 0, error = 0;
  OBICV(stamp.data(), &type, &width, &decimals, &seconds, &error);
  // Resizing pads a short left column and would cut a long one, which keeps the second column at
  // character 31. The left texts here are 25 characters: an 11-character label and a 14-character
  // value.
  auto columns = [](std::string left, std::string_view right) {
    left.resize(30, ' ');
    return left + std::string(right);
  };
  auto count = [](double v) { return formatted(v, comma_format(), 14, 0); };
  // Pads on the left to 14 characters. The min keeps the unsigned subtraction from wrapping when
  // the text is longer; such a text is passed on uncut.
  auto right14 = [](std::string text) { return std::string(14 - std::min<std::size_t>(14, text.size()), ' ') + text; };
  const std::string sysmis = system_missing_texts().number;
  char width_field[14];
  std::int32_t wid = CMNGLB.PAGWID;
  std::uint8_t ovfl = 0;
  const std::int32_t field_size = 14, at = 1, field = 14;
  ENCDIC(&wid, width_field, &field_size, &at, &field, &ovfl);
  room(5);
  put(2, columns("$CASENUM =   INAPPLICABLE", "$DATE    =    '" + std::string(date, 9) + "'"));
  // Whole days are the seconds divided by 86400 and rounded down, so 172805 seconds give 2. $TIME
  // shows the same seconds undivided.
  put(1, columns("$JDATE   = " + right14(count(std::floor(seconds / 86400))),
                 "$LENGTH  = " + right14(count(CMNGLB.PAGLEN + 6.0))));
  put(1, columns("$SYSMIS  = " + std::string(14 - std::min<std::size_t>(14, sysmis.size()), ' ') + sysmis,
                 "$TIME    = " + right14(count(seconds))));
  put(1, "$WIDTH   = " + std::string(width_field, 14));
}

// Writes ITEM; FULL is true inside the full report (CC then gives all five).
void report(Item item, std::int32_t* w) {
  const bool attached = static_cast<bool>(CMNSYS.ATTACH);
  switch (item) {
    case Item::kAdevice: return inapplicable("ADEVICE");
    case Item::kBlksize: return inapplicable("BLKSIZE");
    case Item::kBufno: return inapplicable("BUFNO");
    case Item::kDraw: return inapplicable("DRAW");
    case Item::kGcmdfile: return inapplicable("GCMDFILE");
    case Item::kGdata: return inapplicable("GDATA");
    case Item::kGdevice: return inapplicable("GDEVICE");
    case Item::kGmemory: return inapplicable("GMEMORY");
    case Item::kMore: return inapplicable("MORE");
    case Item::kRoll: return inapplicable("ROLL");
    // The missing value is tested first because its size would otherwise send it to the branch for
    // 1 and above. Then 5 is written with two decimals, 0 as the single digit 0, and a fraction
    // such as 0.25 in E format, where two decimals could lose it.
    case Item::kBlanks: {
      const double v = CMNGLB.SYSCPY;
      std::string text;
      if (v == CMNGLB.SYSMIS) text = "SYSMIS";
      else if (std::fabs(v) >= 1.0) text = formatted(v, comma_format(), 15, 2);
      else if (v == 0) text = formatted(v, FormatCode::F, 1, 0);
      else text = formatted(v, FormatCode::E, 12, 5);
      return line("BLANKS = " + text);
    }
    case Item::kBlock: return character_line("BLOCK", std::string(1, static_cast<char>(CMNGLB.INSTW1)));
    case Item::kBox: return character_line("BOX", std::string_view(CMNBOX.BOX, sizeof CMNBOX.BOX));
    case Item::kCase:
      return line(CMNGLB.LOWCAS ? "CASE = UPLOW  (upper and lower case)" : "CASE = UPPER  (upper case only)");
    case Item::kCc:
      for (std::int32_t k = 1; k <= 5; ++k) currency_line(k);
      return;
    // The distance from kCca gives the format number: kCcc is two further on, so 2 + 1 = 3.
    case Item::kCca: case Item::kCcb: case Item::kCcc: case Item::kCcd: case Item::kCce:
      return currency_line(static_cast<std::int32_t>(item) - static_cast<std::int32_t>(Item::kCca) + 1);
    // Two separate switches make four words: both on is ALL, neither is NONE.
    case Item::kCode: {
      const bool machine = static_cast<bool>(CMNOBV.CODE1), pseudo = static_cast<bool>(CMNOBV.CODE2);
      return line(std::string("CODE = ") + (machine && pseudo ? "ALL" : machine ? "MACHINE" : pseudo ? "PSEUDO" : "NONE"));
    }
    case Item::kCompress:
      return line(CMNSYS.CMPSET ? "COMPRESSION = ON  (workfiles are compressed)"
                                : "COMPRESSION = OFF  (workfiles are not compressed)");
    case Item::kCpi: return line("CPI = " + real_text(CMNNPI.CPI, 15, 2, 0.0));
    case Item::kLpi: return line("LPI = " + real_text(CMNNPI.LPI, 15, 2, 0.0));
    // The line is built in a fixed buffer by the PSB routines, which pass POS from one call to the
    // next; they must run in this order, from PSBSET to PSBEND. The final POS is taken as the
    // length and is held within the 80 characters before the view is made.
    case Item::kDecimal: {
      char buffer[80];
      std::int32_t pos = 0;
      PSBSET(buffer, sizeof buffer, &pos);
      const std::string_view head = CMNLOC.DECPT == ',' ? "DECIMAL = COMMA  (" : "DECIMAL = DOT  (";
      const std::int32_t head_len = static_cast<std::int32_t>(head.size()), one = 1;
      PSBH(buffer, sizeof buffer, &pos, head.data(), head_len, &head_len);
      const double example = 123.45, threshold = 0.0;
      const std::int32_t decimals = 2;
      PSBR(buffer, sizeof buffer, &pos, &example, &decimals, &threshold);
      PSBH(buffer, sizeof buffer, &pos, ")", 1, &one);
      PSBEND(buffer, sizeof buffer, &pos);
      return line(std::string_view(buffer, static_cast<std::size_t>(std::clamp(pos, 0, 80))));
    }
    case Item::kDump: return yes_no_line("DUMP", static_cast<bool>(CMNSYS.ABORT));
    // In an attached session this answer comes only from an explicit keyword, since the full
    // report leaves the row out. MXERRS, NULLINE, TB2 and XSORT work the same way.
    case Item::kEndcmd:
      if (attached) return inapplicable("ENDCMD");
      return character_line("ENDCMD", std::string(1, static_cast<char>(CMNSTK.TERMCH)));
    case Item::kErrors: return line("ERRORS = " + std::string(route_word(CMNSYS.OUTUNT[1])));
    case Item::kMessages: return line("MESSAGES = " + std::string(route_word(CMNSYS.OUTUNT[2])));
    case Item::kPrintback: return line("PRINTBACK = " + std::string(route_word(CMNSYS.OUTUNT[3])));
    case Item::kResults: return line("RESULTS = " + std::string(route_word(CMNSYS.OUTUNT[0])));
    case Item::kExtensions:
      return line(CMNSYS.DEFEXT ? "EXTENSIONS = ON (Default file extensions provided)"
                                : "EXTENSIONS = OFF (No default file extensions)");
    // The permanent filter and the one for the next pass are variable numbers, 0 meaning none.
    // With 4 and 4 one line is enough; 4 and 0 adds that the file is temporarily not filtered; 4
    // and 7 adds the name of variable 7.
    case Item::kFilter: {
      const std::int32_t permanent = CMNOBV.PRMFLT, pass = CMNOBV.PASFLT;
      const std::string first =
          permanent == 0 ? "No case filter is in effect" : "Filter variable = " + variable_name(permanent, w);
      if (pass == permanent) return line(first);
      return lines(first, pass == 0 ? "The file is temporarily not filtered"
                                    : "Temporary filter variable = " + variable_name(pass, w));
    }
    case Item::kFormat:
      return line("FORMAT = F" + minimal_digits(CMNSYS.DEFFMT[1]) + "." + minimal_digits(CMNSYS.DEFFMT[2]));
    case Item::kHeader:
      return line(std::string("HEADER = ") + (CMNGLB.HEADNG == 0 ? "OFF" : CMNGLB.HEADNG == 2 ? "BLANK" : "ON"));
    case Item::kHighres: return yes_no_line("HIGHRES", static_cast<bool>(CMNHIR.HIGHRS));
    case Item::kHistogram: return character_line("HISTOGRAM", std::string(1, static_cast<char>(CMNGLB.INSTW2)));
    // Three switches are summed: 3 is YES, 0 is NO, and 1 or 2 is MIXED.
    case Item::kInteractive: {
      const int on = (CMNGLB.EDMODE ? 1 : 0) + (CMNGLB.UNDO ? 1 : 0) + (CMNGLB.INTACT ? 1 : 0);
      return line(on == 3 ? "INTERACTIVE = YES" : on == 0 ? "INTERACTIVE = NO" : "INTERACTIVE = MIXED");
    }
    case Item::kJournal: return journal_lines();
    // The unpaged mark is compared with the stored length, before the 6 header lines are added. An
    // ordinary stored length of 60 is shown as 66, the same sum the setting notice uses.
    case Item::kLength:
      if (CMNGLB.PAGLEN == kernel::kUnpagedLength) return line("LENGTH = NONE  (no page ejects)");
      return line("LENGTH = " + grouped(CMNGLB.PAGLEN + 6) + "  (including page headers)");
    // Three states share one field: 1 is AUTO, 2 is YES, and the rest show as NO.
    case Item::kLowres:
      if (CMNHIR.LOWRES == 1)
        return line("LOWRES = AUTO  (low-res plots produced when hi-res plots cannot be produced)");
      return yes_no_line("LOWRES", CMNHIR.LOWRES == 2);
    case Item::kMask: return line("_MASK = X" + formatted(FCWGET(), FormatCode::PIBHEX, 4, 0));
    case Item::kMcode: return on_off_line("MCODE", static_cast<bool>(CMNMAC.MCODE));
    case Item::kMemory: MAPMEM(w); return;
    case Item::kMexpand: return on_off_line("MEXPAND", static_cast<bool>(CMNSTK.MEXPND));
    case Item::kMiterate: return line("MITERATE (maximum macro loop iterations) = " + grouped(CMNMCS.MITER));
    case Item::kMnest: return line("MNEST (maximum macro nesting level) = " + grouped(CMNMCS.MNEST));
    case Item::kMprint: return on_off_line("MPRINT", static_cast<bool>(CMNSYS.MPRINT));
    case Item::kMxerrs:
      if (attached) return inapplicable("MXERRS");
      return line("MXERRS = " + minimal_digits(CMNSYS.ERRLIM) + "  (" + minimal_digits(CMNSYS.ERRCNT) + " encountered so far)");
    case Item::kMxloops: return line("MXLOOPS = " + minimal_digits(CMNSYS.INSTD));
    // The count is added only outside EDMODE, and it takes errors together with warnings: 2 errors
    // and 3 warnings show as 5 so far.
    case Item::kMxwarns: {
      std::string text = "MXWARNS = " + minimal_digits(CMNSYS.WRNLIM);
      if (!CMNGLB.EDMODE) text += "  (" + minimal_digits(CMNSYS.ERRCNT + CMNSYS.WRNCNT) + " errors+warnings so far)";
      return line(text);
    }
    // A count is given only when there is a working file and NCASES is not -1, the mark for a
    // number not known yet.
    case Item::kN:
      if (CMNSYS.WRKFIL && CMNSYS.NCASES != -1) return line("N = " + minimal_digits(CMNSYS.NCASES));
      return line("N = UNKNOWN");
    case Item::kNulline:
      if (attached) return inapplicable("NULLINE");
      return line(CMNSTK.NULEND ? "NULLINE = YES  (blank lines terminate interactive commands)"
                                : "NULLINE = NO  (blank lines do not terminate interactive commands)");
    case Item::kNumbered: return yes_no_line("NUMBERED", static_cast<bool>(CMNSTK.SEQNUM));
    case Item::kPfile: return on_off_line("_PFILE", static_cast<bool>(CMNSYS.PFILE));
    case Item::kPrint: return on_off_line("_PRINT", static_cast<bool>(CMNSTK.ECHOUS));
    case Item::kScompression:
      return line(CMNSYS.INSTC ? "SCOMPRESSION = ON  (saved files will be compressed)"
                               : "SCOMPRESSION = OFF  (saved files will not be compressed)");
    case Item::kScripttab: return character_line("SCRIPTTAB", std::string_view(CMNCTB.SCRTAB, 1));
    case Item::kSeed: return line("SEED = " + minimal_digits(CMNOBV.SEED));
    case Item::kStack: return line("STACK = " + minimal_digits(STKUSE()) + " bytes used");
    // The two texts come from one call, so the missing-value cell is cleared and restored just
    // once, before the line is written.
    case Item::kSysmis: {
      const MissingTexts texts = system_missing_texts();
      return line("SYSMIS = " + texts.number + "  (X'" + texts.hex + "')");
    }
    case Item::kTbfonts: return character_line("TBFONTS", std::string_view(CMNCTB.TBFONT, sizeof CMNCTB.TBFONT));
    case Item::kTb1: return character_line("TB1", std::string_view(CMNCTB.TB1, sizeof CMNCTB.TB1));
    case Item::kTb2:
      if (attached) return inapplicable("TB2");
      return character_line("TB2", std::string_view(CMNCTB.TB2, sizeof CMNCTB.TB2));
    case Item::kTrofftab: return character_line("TROFFTAB", std::string_view(CMNCTB.TRFTAB, 1));
    case Item::kUndefined:
      return line(CMNSYS.NOWARN ? "UNDEFINED = NOWARN  (conversion errors not reported)"
                                : "UNDEFINED = WARN  (conversion errors reported)");
    case Item::kVersion: {
      std::uint8_t front_end = 0;
      SHOCMP(&front_end, &CMNSYS.CALLER, &CMNSYS.MSGVER);
      return;
    }
    case Item::kWeight: {
      // No temporary weight is kept apart from the permanent one yet.
      const std::int32_t weight = CMNGLB.WGTVAR;
      return line(weight == 0 ? "The file is not weighted" : "Weighting variable = " + variable_name(weight, w));
    }
    case Item::kWidth: return line("WIDTH = " + minimal_digits(CMNGLB.PAGWID));
    case Item::kXsort:
      if (attached) return inapplicable("XSORT");
      return yes_no_line("XSORT", static_cast<bool>(CMNSYS.INSTE));
    case Item::kVars: return system_variable_lines();
  }
}

// Rows marked kAsked match none of the three tests and are passed over in every session. The
// attached state is read once, so the whole report uses one choice of rows.
void full_report(std::int32_t* w) {
  const bool attached = static_cast<bool>(CMNSYS.ATTACH);
  for (const ItemRow& row : kFullReport) {
    const bool shown = row.report == Report::kAlways || (row.report == Report::kAttached && attached) ||
                       (row.report == Report::kNotAttached && !attached);
    if (shown) report(row.item, w);
  }
}

// Both tests look at the token type before relying on a code, because names and special characters
// are numbered separately.
bool at_name() { return CMNSYM.TYPE == blocks::kName; }
bool at_delimiter(std::int32_t code) { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code; }
}  // namespace

// Takes the same route numbers as route_text but says NONE for 1 and BOTH for 4, where the notices
// say OFF and ON. The sign is ignored, and a number outside 1 to 4 gives an empty text.
std::string_view route_word(std::int32_t route) {
  switch (route < 0 ? -route : route) {
    case 1: return "NONE";
    case 2: return "TERMINAL";
    case 3: return "LISTING";
    case 4: return "BOTH";
    default: return "";
  }
}

void run_show_command(std::int32_t* w) {
  std::int32_t stream = 0, level = 2, start = 0;
  std::uint8_t list = 1;
  // The command is taken into a token stream of its own. The stream is deleted on this early exit
  // as on the normal one; a new way out of this method must do the same.
  if (!QSTACK(w, &stream, &list, &level)) {
    SSDELS(w, &stream);
    return;
  }
  SSETPT(w, &stream, &start);
  // The first call steps over the command name, the second makes the first keyword the current
  // token in CMNSYM, which the loop expects on entry.
  SSNXT1(w, &stream);  // the command name
  SSNXT1(w, &stream);
  bool first = true;
  for (;;) {
    // For SHOW alone the end is met while FIRST is still true. The full report is written, FIRST
    // is cleared, and the loop comes back with the same token to finish through the lines below.
    // After any keyword, FIRST is already false and the command just closes with an empty line.
    if (CMNSYM.TYPE == blocks::kEndOfCommand) {
      if (first) {
        full_report(w);
        first = false;
        continue;
      }
      room(1);
      put(1, "");
      SSDELS(w, &stream);
      return;
    }
    first = false;
    if (at_name() && CMNSYM.CODE == kAllCode) {
      full_report(w);
    } else {
      std::string word;
      // The underscore arrives as a token of its own, so it is joined to the name after it: _ and
      // PFILE become _PFILE, which the table finds by _PF. If no name follows, the word stays
      // empty and is reported below.
      if (at_delimiter(kUnderscoreCode)) {
        SSNXT1(w, &stream);
        if (at_name()) word.append("_").append(token_text());
      } else if (at_name() || CMNSYM.TYPE == blocks::kSpecial) {
        word = token_text();
      }
      const Keyword* found = nullptr;
      // A token that is neither a name nor a special character, such as a number, also leaves the
      // word empty. It skips the search and ends in error 890, as an unknown keyword does.
      if (!word.empty()) {
        for (const Keyword& k : kKeywords) {
          if (same_first_three(word, k.word)) {
            found = &k;
            break;
          }
        }
      }
      if (found) report(found->item, w);
      else kernel::report_error(890, 3, 2);
    }
    // The loop goes on after an error too, so one bad keyword does not stop those behind it. A
    // single slash between items is optional: WIDTH/LENGTH and WIDTH LENGTH ask for the same two
    // lines.
    SSNXT1(w, &stream);
    if (at_delimiter(kSlashCode)) SSNXT1(w, &stream);
  }
}

}  // namespace zevo::command
