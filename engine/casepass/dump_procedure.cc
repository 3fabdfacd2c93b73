// The DUMP procedure (see dump_procedure.h). Before the first case of each
// pass two work areas of one 8-byte cell per value slot are filled: the
// slot's name (blank for the continuation cells of a long string) and its
// kind: minus the print format word for a numeric variable, for a string
// cells + 100 x type + 10000 x width (type 1 A, 2 AHEX; the AHEX width in
// bytes). Writing a line counts nothing on the page; DUMP counts its
// lines with LINECT itself: the two heading lines of a case's numeric and of
// its string part are counted together (4), the memory message and the
// closing empty line not at all. A line counted as more than 1 is written
// after one empty line.
#include "engine/casepass/dump_procedure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/dictionary/variable_names.h"
#include "engine/kernel/integer_text.h"
#include "engine/memory/workspace.h"
#include "zevo/casepass.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kAlpha = 1;
constexpr std::int32_t kHexAlpha = 2;
constexpr std::int32_t kNumericLine = 132;
constexpr std::int32_t kPerLine = 4;
constexpr std::int32_t kColumnStep = 28;
constexpr std::int32_t kWidestValue = 16;
constexpr std::int32_t kHexShown = 80;

// One listing line of TEXT with carriage count CC, not counted on the page.
void write(std::int32_t cc, std::string_view text) {
  const auto len = static_cast<std::int32_t>(text.size());
  PRTLCC(&CMNGLB.LSTHDL, &cc, text.data(), len, &len);
}

void count_lines(std::int32_t lines) { LINECT(&lines); }

// One listing line of TEXT, counted as ADVANCE lines first.
void print(std::int32_t advance, std::string_view text) {
  count_lines(advance);
  write(std::min(advance, 2), text);
}

// The number of passes: the last number token of the command, truncated.
std::int32_t passes_asked(std::int32_t* w) {
  std::int32_t passes = 1;
  std::uint8_t list = 0;
  for (;;) {
    SSNXT2(&list, w);
    if (CMNSYM.TYPE == blocks::kEndOfCommand) break;
    if (CMNSYM.TYPE == blocks::kNumber) {
      const double v = std::trunc(CMNSYM.VALUE);
      passes = v > 1e6 ? 1000000 : v < 0.0 ? 0 : static_cast<std::int32_t>(v);
    }
  }
  return passes;
}

struct Areas {
  std::int32_t names = 0;  // value index of the name cells
  std::int32_t kinds = 0;  // value index of the kind cells
  std::int32_t slots = 0;
};

class Dump {
 public:
  Dump(std::int32_t* w, const Areas& areas) : w_(w), ws_(reinterpret_cast<std::byte*>(w)), areas_(areas) {}

  // The variable table, filling the work areas.
  void list_variables() {
    print(2, "Number  Name      Format");
    for (std::int32_t n = 1; n <= areas_.slots; ++n) {
      std::int32_t entry = n;
      DICGET(&entry, w_);
      // The print format is shown and used only as far as it fits the
      // variable: a string's cells come from its width, never the format's.
      const bool continuation = CMNDIC.WIDTH < 0 || CMADIC.NAME[0] == ' ';
      const std::int32_t word = continuation || dict::format_fits_variable(CMNDIC.PRTFMT, CMNDIC.WIDTH)
                                    ? CMNDIC.PRTFMT
                                    : dict::default_variable_format(CMNDIC.WIDTH);
      std::int32_t type = 0, width = 0, decimals = 0;
      DIFDEC(&word, &type, &width, &decimals);
      const std::string_view name(CMADIC.NAME, sizeof CMADIC.NAME);
      if (!continuation) {
        const std::string_view format =
            type >= 1 && type <= blocks::kFormatCodes ? std::string_view(CMATFR.NAME[type - 1], 8) : "        ";
        DumpLine line;
        line.number(n, 6).text("  ").text(name).text("  ").text(format).text(" ").number(width, 4).text(" ").number(
            decimals, 4);
        print(1, line.view());
      }
      std::memcpy(value_at(areas_.names + n - 1), CMADIC.NAME, 8);
      double kind;
      if (continuation) {
        kind = 0.0;
      } else if (CMNDIC.WIDTH == 0) {
        kind = -static_cast<double>(word);
        any_numeric_ = true;
      } else {
        const std::int32_t string_type = type == kHexAlpha ? kHexAlpha : kAlpha;
        const std::int32_t bytes = std::clamp(CMNDIC.WIDTH, 1, 255);
        kind = (bytes + 7) / 8 + 100.0 * string_type + 10000.0 * bytes;
        any_string_ = true;
      }
      set_value(areas_.kinds + n - 1, kind);
    }
  }

  void list_case() {
    if (any_numeric_) numeric_part();
    if (any_string_) string_part();
  }

 private:
  std::byte* value_at(std::int64_t k) const { return ws_ + (k - 1) * 8; }
  double value(std::int64_t k) const {
    double v;
    std::memcpy(&v, value_at(k), 8);
    return v;
  }
  void set_value(std::int64_t k, double v) const { std::memcpy(value_at(k), &v, 8); }
  std::string_view name(std::int32_t slot) const {
    return {reinterpret_cast<const char*>(value_at(areas_.names + slot - 1)), 8};
  }
  double kind(std::int32_t slot) const { return value(areas_.kinds + slot - 1); }
  std::int64_t case_slot(std::int32_t slot) const { return static_cast<std::int64_t>(CMNGLB.CASVEC) + slot - 1; }
  // The cells a string slot's kind says it spans; 1 for the others.
  static std::int32_t cells_of(double k) {
    return k > 0.0 ? static_cast<std::int32_t>(std::fmod(k, 100.0)) : 1;
  }

  void numeric_part() {
    print(4, "Dump of the numeric variables for this case.");
    DumpLine heading;
    for (int k = 0; k < kPerLine; ++k) heading.text("Variable      Value         ");
    write(1, heading.view());
    std::array<char, kNumericLine> line;
    line.fill(' ');
    std::int32_t k = 0;
    for (std::int32_t slot = 1; slot <= areas_.slots; slot += std::max(cells_of(kind(slot)), 1)) {
      const double kd = kind(slot);
      if (!(kd < 0.0)) continue;
      const auto word = static_cast<std::int32_t>(-kd);
      std::int32_t type = 0, width = 0, decimals = 0;
      DIFDEC(&word, &type, &width, &decimals);
      width = std::min(width, kWidestValue);
      std::array<char, kWidestValue> text;
      text.fill(' ');
      std::int32_t ierr = 0;
      const double v = value(case_slot(slot));
      OBOCV(&v, &type, &width, &decimals, text.data(), static_cast<std::int32_t>(text.size()), &ierr);
      const std::int32_t at = kColumnStep * k;
      std::memcpy(line.data() + at, name(slot).data(), 8);
      std::memcpy(line.data() + at + 9, text.data(), static_cast<std::size_t>(std::max(width, 0)));
      if (++k == kPerLine) {
        print(1, trimmed(line));
        line.fill(' ');
        k = 0;
      }
    }
    if (k > 0) print(1, trimmed(line));
  }

  void string_part() {
    print(4, "Dump of the string variables for this case.");
    write(1,
          "Variable 123456789A123456789B123456789C123456789D123456789E123456789F123456789"
          "G123456789H");
    for (std::int32_t slot = 1; slot <= areas_.slots; slot += std::max(cells_of(kind(slot)), 1)) {
      const double kd = kind(slot);
      if (!(kd > 0.0)) continue;
      const auto code = static_cast<std::int32_t>(kd);
      const std::int32_t cells = code % 100;
      const std::int32_t type = code / 100 % 100;
      const std::int32_t bytes = code / 10000;
      DumpLine line;
      line.text(name(slot)).text(" ");
      const char* value_text = reinterpret_cast<const char*>(value_at(case_slot(slot)));
      if (type == kAlpha) {
        line.text(std::string_view(value_text, static_cast<std::size_t>(cells) * 8));
        print(1, line.view());
      } else {
        std::array<char, 2 * 255> hex;
        hex.fill(' ');
        std::int32_t t = kHexAlpha, width = std::min(2 * bytes, static_cast<std::int32_t>(hex.size())), d = 0, ierr = 0;
        double held[32];
        std::memcpy(held, value_text, static_cast<std::size_t>(std::min(bytes, 255)));
        OBOCV(held, &t, &width, &d, hex.data(), static_cast<std::int32_t>(hex.size()), &ierr);
        line.text(std::string_view(hex.data(), static_cast<std::size_t>(std::min(width, kHexShown))));
        // A hexadecimal line is counted after it is written: when it fills
        // the page it stays on it.
        write(1, line.view());
        count_lines(1);
      }
    }
  }

  static std::string_view trimmed(const std::array<char, kNumericLine>& line) {
    const std::string_view s(line.data(), line.size());
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
  }

  std::int32_t* w_;
  std::byte* ws_;
  Areas areas_;
  bool any_numeric_ = false;
  bool any_string_ = false;
};

}  // namespace

DumpLine& DumpLine::text(std::string_view s) {
  for (char c : s) {
    if (used_ < buffer_.size()) buffer_[used_++] = c;
  }
  return *this;
}

DumpLine& DumpLine::number(std::int32_t value, std::int32_t width) {
  const kernel::IntegerText digits(value);
  for (auto pad = static_cast<std::size_t>(std::max(width, 0)); pad > digits.view().size(); --pad) text(" ");
  return text(digits.view());
}

void dump_active_file(std::int32_t* w) {
  const std::int32_t passes = passes_asked(w);
  OBINIT(w);
  if (CMNGLB.NOPASS || CMNGLB.SYNCHK || !CMNOBV.AREADY) return;
  std::int32_t dumped = 0;
  for (std::int32_t pass = 1; pass <= passes; ++pass) {
    CMNGLB.ANOTHR.set(pass != passes);
    OBPINI(w);
    if (!CMNOBV.PASOPN) return;
    count_lines(0);
    print(2, "   Dump of the current active file.");
    print(2, DumpLine().text("Pass number: ").number(pass, 2).view());

    Areas areas;
    DICGNV(w);
    areas.slots = std::max(CMNDIC.NENTRY, 0);
    std::int32_t unit = 8, elsize = 8, got_names = 0, got_kinds = 0, count = std::max(areas.slots, 1);
    GETMEM(&areas.names, &unit, &count, &elsize, &got_names, w);
    GETMEM(&areas.kinds, &unit, &count, &elsize, &got_kinds, w);
    if (areas.names == 0 || areas.kinds == 0 || got_names < count || got_kinds < count) {
      if (areas.names != 0) FREMEM(&areas.names, &unit, &elsize, &got_names, w);
      if (areas.kinds != 0) FREMEM(&areas.kinds, &unit, &elsize, &got_kinds, w);
      write(1, "      ***  Insufficient memory  ***");
      return;
    }
    Dump dump(w, areas);
    dump.list_variables();

    dumped = 0;
    std::int32_t case_number = 1;
    for (;;) {
      OBSERV(w);
      if (CMNGLB.ENDDAT) break;
      if (CMNGLB.NEWSPL) {
        print(2, "End of subfile group.");
        continue;
      }
      print(2, DumpLine().text("Case number :").number(case_number, 5).view());
      dump.list_case();
      ++case_number;
      ++dumped;
      count_lines(4);
    }
    print(1, "End of file found.");
    OBPEND(w);
    FREMEM(&areas.names, &unit, &elsize, &got_names, w);
    FREMEM(&areas.kinds, &unit, &elsize, &got_kinds, w);
    print(3, DumpLine().text("End of dump, total cases dumped - ").number(dumped, 4).view());
    // The closing empty line is written but not counted: the page keeps
    // the room the dump's own count left for what follows.
    const std::int32_t listing = 1, single = 1, blank_length = 1;
    DSPLST(&listing, &single, " ", 1, &blank_length);
  }
}

}  // namespace zevo::casepass
