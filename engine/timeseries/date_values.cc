// The dates of cases: the date values a number of cases after a case's
// (TGFVAL, mixed-radix arithmetic over the counted positions), the date
// variables and DATE_ label of a forecast case (TGFILL), the 8-character
// date label (TGDLAB, TGDCOD) and a date laid out as names and values in
// the print lines (TGPDVS), as the procedures list USE and PREDICT.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/timeseries/time_series.h"
#include "zevo/output.h"

namespace zevo::ts {
namespace {

// Works out the date of a case from an earlier one and turns dates into text. next_date does the
// arithmetic; fill_forecast_dates stores its result in the case vector and then has date_label
// read the new values back from there, so that order matters. lay_out_date stands apart and writes
// names and values into the shared print lines. All of them rely on the date definition already
// being in the common blocks, where components count from 1 and entry 0 of the variable numbers
// belongs to DATE_.
constexpr std::int32_t kLineWidth = 255;

// Compares the bits, so only the exact system-missing pattern counts; other values that cannot be
// shown, such as NaN, are left to shown_integer.
bool missing(double v) { return std::memcmp(&v, &CMNGLB.SYSMIS, sizeof v) == 0; }

// A value as the int32 a label or layout shows; false for a missing value
// or one outside the int32 range, which shows as a blank or ".".
bool shown_integer(double v, std::int32_t& out) {
  // The limits lie one beyond int32 because the fraction is cut off afterwards: 2147483647.9
  // passes as 2147483647, while 2147483648 is refused. Testing first keeps the cast defined.
  if (missing(v) || !std::isfinite(v) || v <= static_cast<double>(INT32_MIN) - 1 ||
      v >= static_cast<double>(INT32_MAX) + 1)
    return false;
  out = static_cast<std::int32_t>(std::trunc(v));
  return true;
}

std::int32_t print_width(std::int32_t v) {
  const std::int32_t one = 1;
  std::int32_t width = 1;
  INTWID(&v, &one, &width);
  return width;
}

char* print_line(std::int32_t line) {
  switch (line) {
    case 1: return CMNPRL.LINE2;
    case 2: return CMNPRL.LINE3;
    case 3: return CMNPRL.LINE4;
    default: return CMNPRL.LINE5;
  }
}

// Copies TEXT into LABEL (LENGTH characters) from column COLUMN, clipped.
void put(char* label, std::int32_t length, std::int32_t column, std::string_view text) {
  // Columns count from 1. The sum is taken in 64 bits, so a large column cannot overflow, and
  // characters outside 1 to LENGTH are dropped.
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::int64_t at = std::int64_t{column} + static_cast<std::int64_t>(k);
    if (at >= 1 && at <= length) label[at - 1] = text[k];
  }
}

// Cuts by count, not at blanks: a negative count gives an empty view and one beyond the field is
// held to its size.
std::string_view trimmed(const char* field, std::size_t size, std::int32_t count) {
  return {field, std::min<std::size_t>(size, static_cast<std::size_t>(std::max(count, 0)))};
}

}  // namespace

void next_date(const double* in, double* out, std::int32_t step) {
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  const std::int32_t m = CMNDTV.QUARTER_AND_MONTH ? n - 1 : n;
  // The output is cleared before the input is read, so the two arrays must not overlap.
  for (std::int32_t i = 0; i < n; ++i) out[i] = 0;
  if (m <= 0) return;
  std::array<double, 11> a{}, p{}, d{}, e{}, u{}, b{};
  std::array<std::int32_t, 11> position{};
  std::int32_t k = 0;
  bool bad = false;
  for (std::int32_t i = 1; i <= n && k < m; ++i) {
    // An uncounted quarter is passed over here and filled in from the month at the end.
    if (CMNDTV.POS_MAP[i] <= 0) continue;
    ++k;
    position[k] = i;
    std::int32_t whole = 0;
    if (!shown_integer(in[i - 1], whole)) bad = true;
    // The offset brings the component to a count that starts at 1, and is taken off again when the
    // result is stored.
    a[k] = in[i - 1] + CMXTIM.COMP_OFFSET[i];
    p[k] = CMNTIM.DATE_STEP[i] >= 1 ? CMNTIM.DATE_STEP[i] : 1;
  }
  // Without a previous date (or with one no int32 date holds) there is no
  // next one.
  if (bad || k < m) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = CMNGLB.SYSMIS;
    return;
  }
  const double total = static_cast<double>(step) * CMNTIM.DATE_STEP[0];
  for (k = 1; k <= m; ++k) {
    // d lifts a count below 1 up to 1: a = -2 gives d = 3 and e = 0. The first position is lifted
    // further when stepping back, so that the sum below stays non-negative and cutting off works
    // as rounding down.
    d[k] = std::max(0.0, 1 - a[k]);
    if (k == 1) d[1] = std::max(d[1], 1 - a[1] - total);
    e[k] = d[k] + a[k] - 1;
  }
  // u is how many units of the last position one unit of this position holds: for year and month,
  // 12 and 1.
  u[m] = 1;
  for (k = m - 1; k >= 1; --k) u[k] = p[k + 1] * u[k + 1];
  // December 1990 plus one month, with no offsets: 1 + 12 * 1989 + 11 = 23880. Divided by 12 that
  // is 1990 remainder 0, and adding 1 to each gives year 1991, month 1.
  double s = total;
  for (k = 1; k <= m; ++k) s += u[k] * e[k];
  for (k = 1; k <= m; ++k) {
    b[k] = std::trunc(s / u[k]) - d[k] + 1;
    s = std::fmod(s, u[k]);
  }
  for (k = 1; k <= m; ++k) out[position[k] - 1] = b[k] - CMXTIM.COMP_OFFSET[position[k]];
  if (CMNDTV.QUARTER_AND_MONTH && CMNDTV.QUARTER_POS >= 1 && CMNDTV.MONTH_POS >= 1) {
    const double month = out[CMNDTV.MONTH_POS - 1];
    // Month 5 gives 7 / 3, cut to quarter 2; month 12 gives 14 / 3, cut to 4.
    out[CMNDTV.QUARTER_POS - 1] = std::trunc((std::trunc(month) + 2) / 3);
  }
}

void fill_forecast_dates(std::int32_t* w) {
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  if (n <= 0) return;
  next_date(&CMNTGT.PREV_DATE[1], &CMNTGT.CASE_DATE[1], 1);
  // CASVEC is a position counted from 1 in doubles, not in int32 cells.
  auto* cases = reinterpret_cast<double*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1);
  for (std::int32_t i = 1; i <= n; ++i)
    if (CMNTIM.DATE_VAR_NUM[i] >= 1) cases[CMNTIM.DATE_VAR_NUM[i] - 1] = CMNTGT.CASE_DATE[i];
  if (CMNTIM.DATE_VAR_NUM[0] > 0) {
    char label[8];
    // The label is made from the case vector, so the components must have been stored first.
    date_label(label, sizeof label, cases);
    char* text = reinterpret_cast<char*>(&cases[CMNTIM.DATE_VAR_NUM[0] - 1]);
    // The text takes the 8 bytes of one double; blanking them first clears what a narrower label
    // would leave.
    std::memset(text, ' ', 8);
    std::memcpy(text, label, static_cast<std::size_t>(std::clamp(CMNDTV.LABEL_WIDTH, 0, 8)));
  }
}

void encode_part(std::int32_t part, std::int32_t value, char* text, std::int32_t length) {
  char field[16];
  const std::int32_t size = 16, pos = 1;
  std::uint8_t overflow = 0;
  std::memset(field, ' ', sizeof field);
  ENCDIC(&value, field, &size, &pos, &size, &overflow);
  if (part >= 1 && part <= 10) {
    // The number is right-aligned in 16 characters and its last ones are taken, so 1990 in a part
    // of width 2 shows as 90.
    const std::int32_t width = std::clamp(CMNDTV.LABEL_PART_WIDTH[part], 0, 16);
    put(text, length, CMNDTV.LABEL_PART_START[part], std::string_view(field + 16 - width, width));
  } else {
    const std::int32_t width = std::clamp(CMNDTV.LABEL_PART_WIDTH[0], 0, 8);
    put(text, length, 8, std::string_view(field + 8, width));
  }
}

void date_label(char* label, std::int32_t length, const double* cases) {
  std::memset(label, ' ', static_cast<std::size_t>(std::clamp(length, 0, 8)));
  const std::int32_t parts = std::min(CMNDTV.LABEL_PART_COUNT, 10);
  if (parts <= 0) {
    encode_part(0, CMNTGT.CASE_COUNTER, label, length);
    return;
  }
  for (std::int32_t j = 1; j <= parts; ++j) {
    const std::int32_t var = CMNDTV.LABEL_PART_VAR[j], start = CMNDTV.LABEL_PART_START[j],
                       width = std::clamp(CMNDTV.LABEL_PART_WIDTH[j], 0, 12);
    std::int32_t v = 0;
    // A missing value leaves its part blank, but the separator after it is still written.
    if (var >= 1 && shown_integer(cases[var - 1], v)) {
      switch (CMNDTV.LABEL_PART_KIND[j]) {
        case 1:
          encode_part(j, v, label, length);
          break;
        case 5:
          encode_part(j, v, label, length);
          // Fills the blanks in front of the number: 5 in a width of 2 needs one zero and becomes
          // 05.
          for (std::int32_t c = 0; c < width - print_width(v); ++c) put(label, length, start + c, "0");
          break;
        case 3:
          if (v >= 1 && v <= 4) {
            const char q[2] = {'Q', static_cast<char>('0' + v)};
            put(label, length, start, std::string_view(q, 2));
          }
          break;
        case 4:
          if (v >= 1 && v <= 7) put(label, length, start, trimmed(CMATGT.DAY_NAME[v], 12, width));
          break;
        default:
          if (v >= 1 && v <= 12) put(label, length, start, trimmed(CMATGT.MONTH_NAME[v], 12, width));
          break;
      }
    }
    if (j < parts) put(label, length, start + CMNDTV.LABEL_PART_WIDTH[j], std::string_view(&CMADTV.LABEL_SEP[j], 1));
  }
}

LayoutResult lay_out_date(const double* values, std::int32_t line, std::int32_t max_lines,
                          std::int32_t first_column, std::int32_t last_column, bool by_component) {
  LayoutResult r;
  const std::int32_t maxl = std::min(max_lines, 4);
  if (line < 1 || line > maxl) {
    r.status = 1;
    return r;
  }
  const std::int32_t col1 = std::clamp(first_column, 1, kLineWidth);
  const std::int32_t coln = std::clamp(last_column, 0, kLineWidth);
  // All the lines that may be used are blanked up front, so unused ones hold no old text between
  // the two columns.
  for (std::int32_t l = line; l <= maxl; ++l)
    if (coln >= col1) std::memset(print_line(l) + col1 - 1, ' ', static_cast<std::size_t>(coln - col1 + 1));
  std::int32_t col = col1;
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t id = std::clamp(CMNTIM.DATE_COMP[i], 1, 10);
    const std::int32_t nl = std::clamp(CMNTGT.COMP_NAME_LEN[id] - 1, 0, 7);
    // The values are either indexed by component id or packed in the order of the definition.
    const double v = by_component ? values[id - 1] : values[i - 1];
    std::int32_t iv = 0, width = 1;
    const bool shown = shown_integer(v, iv);
    const bool month = shown && id == kMonth && iv >= 1 && iv <= 12;
    if (shown) width = month ? std::clamp(CMNTGT.MONTH_NAME_LEN[iv], 1, 12) : print_width(iv);
    // Name, blank, value and comma need nl + width + 2 columns. A name of 4 and a value of 4
    // starting in column 1 end in column 10.
    if (col + nl + width + 1 > coln) {
      // col already stands 3 past the comma, so this records the comma as the last column used.
      CMNPRC.PRINT_LINE_END[line - 1] = col - 3;
      ++line;
      col = col1 + (i >= 2 ? 3 : 0);
      // Out of lines: status is the number of the component that found no room, and those before
      // it stay printed.
      if (line > maxl) {
        r.status = i;
        r.last_line = line - 1;
        return r;
      }
    }
    char* text = print_line(line);
    put(text, kLineWidth, col, std::string_view(CMATGT.COMP_NAME[id], static_cast<std::size_t>(nl)));
    col += nl + 1;
    if (!shown) {
      put(text, kLineWidth, col, ".");
    } else if (month) {
      put(text, kLineWidth, col, std::string_view(CMATGT.MONTH_NAME[iv], static_cast<std::size_t>(width)));
    } else {
      char field[16];
      const std::int32_t size = 16, pos = 1, wd = std::min(width, 16);
      std::uint8_t overflow = 0;
      ENCDIC(&iv, field, &size, &pos, &wd, &overflow);
      put(text, kLineWidth, col, std::string_view(field, static_cast<std::size_t>(wd)));
    }
    const std::int32_t end = col + width;
    if (i < n) put(text, kLineWidth, end, ",");
    // Leaves the comma and two blanks before the next name.
    col = end + 3;
  }
  // No comma follows the last value, so the line ends one column earlier than at a break.
  CMNPRC.PRINT_LINE_END[line - 1] = col - 4;
  r.last_line = line;
  return r;
}

}  // namespace zevo::ts
