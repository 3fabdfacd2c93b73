// The shared statistics output; see statistics_output.h.
#include "engine/output/statistics_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/kernel/integer_text.h"
#include "engine/memory/workspace.h"
#include "engine/output/number_encoder.h"
#include "engine/output/output_lines.h"
#include "engine/output/table_panels.h"
#include "zevo/distributions.h"
#include "zevo/workspace.h"

namespace zevo::output {
namespace {

using Line = std::array<char, kWorkLine>;

Line blank_line() {
  Line line;
  line.fill(' ');
  return line;
}

// TEXT at POS (1-based) of LINE, as far as the line reaches; POS advances.
void append_text(std::span<char> line, std::int32_t& pos, std::string_view text) {
  for (char c : text) {
    // Characters that do not fit are dropped and POS stops one past the end, so POS - 1 is still
    // the used length for callers that print it.
    if (pos < 1 || pos > static_cast<std::int32_t>(line.size())) return;
    line[pos - 1] = c;
    ++pos;
  }
}

// TEXT from column POS of LINE without moving anything else.
void place(std::span<char> line, std::int32_t pos, std::string_view text) { append_text(line, pos, text); }

void encode_at(std::span<char> line, double value, std::int32_t first, std::int32_t width,
               std::int32_t decimals, double threshold) {
  // A field that does not fit as a whole is skipped, not shortened. The sum is taken in 64 bits so
  // that a large FIRST cannot overflow it.
  if (first < 1 || width < 1 || static_cast<std::int64_t>(first) - 1 + width > static_cast<std::int64_t>(line.size())) {
    return;
  }
  encode_number(value, line.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width)),
                decimals, threshold, NanSpelling::kMixedCase);
}

// The clamp keeps fills and prints of this width inside the kWorkLine characters of the work line,
// whatever PAGWID holds.
std::int32_t page_width() { return std::clamp(CMNGLB.PAGWID, 1, kWorkLine); }

// The view spans kWorkLine characters whatever LEN is, so TEXT must point to at least that many.
void print_listing(std::int32_t cc, const char* text, std::int32_t len) {
  print_line_upper(CMNGLB.LSTHDL, cc, std::string_view(text, kWorkLine), len);
}

std::int32_t chosen_decimals(double value) { return choose_format({&value, 1}).decimals; }

}  // namespace

void append_number(double value, std::span<char> field, std::int32_t decimals, double threshold,
                   bool trim, std::span<char> line, std::int32_t limit, std::int32_t& pos) {
  // POS equal to LIMIT still leaves one column. On this return POS and LINE are unchanged.
  if (decimals < 0 || field.empty() || pos > limit || pos < 1) return;
  limit = std::min(limit, static_cast<std::int32_t>(line.size()));
  encode_number(value, field, decimals, threshold, NanSpelling::kMixedCase);
  const std::string_view text(field.data(), field.size());
  const auto lead = text.find_first_not_of(' ');
  if (lead == std::string_view::npos) return;
  const std::string_view number = text.substr(lead);
  // With POS 75 and LIMIT 80 there are 80 - 75 + 1 = 6 columns; characters beyond that are cut
  // from the right end.
  const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(number.size()), limit - pos + 1);
  if (n <= 0) return;
  append_text(line, pos, number.substr(0, static_cast<std::size_t>(n)));
  if (!trim || decimals < 1) return;
  // The point is looked up as the locale's character, the one the user sees, not as a fixed '.'.
  const auto point = text.find(static_cast<char>(CMNLOC.DECPT));
  if (point == std::string_view::npos || point + 1 == text.size()) return;
  const std::string_view after = text.substr(point + 1);
  // When the decimals are all zeros they stay: 3.000 is not shortened to 3.
  if (after.find_first_not_of('0') == std::string_view::npos) return;
  // Zeros at the end of an exponent are not decimals: 1.50E+10 must keep its last 0. A sign after
  // the point marks an exponent even without an E.
  if (text.find('E') != std::string_view::npos || after.find_first_of("+-") != std::string_view::npos) {
    return;
  }
  // With room for the whole number, 2.500 becomes 2.5 and POS goes back by two, so the next text
  // follows directly. The nonzero decimal required above ends the loop.
  while (pos > 1 && line[pos - 2] == '0') {
    line[pos - 2] = ' ';
    --pos;
  }
}

// POS runs on from the first pair to the second, so the second label starts right behind the first
// value, and the line is printed only as far as it was filled.
void print_pair_line(PairForm form, const LabelledValue& first, const LabelledValue& second) {
  Line line = blank_line();
  std::int32_t pos = 1;
  for (const LabelledValue* part : {&first, &second}) {
    append_text(line, pos, part->label);
    if (!part->show) continue;
    std::array<char, 20> field;
    std::int32_t decimals = chosen_decimals(part->value);
    std::span<char> f(field);
    double threshold = 0.0;
    bool trim = true;
    switch (form) {
      case PairForm::kMaxDecimals:
        // This continue belongs to the loop, not the switch: the label stays on the line and the
        // value is left out, as for an unset SHOW.
        if (part->arg < 0) continue;
        // ARG can only lower the decimals. With 4 chosen and ARG 2 the value gets 2, and its
        // trailing zeros are kept because TRIM is off.
        decimals = std::min(decimals, part->arg);
        trim = false;
        break;
      case PairForm::kWidth: {
        // FIELD has 20 characters, so a larger width is cut to 20. Width 8 gives the threshold
        // 10^(1 - 8) = 1e-07; the other forms pass 0.
        const std::int32_t w = std::min(part->arg, 20);
        if (w <= 0) continue;
        f = f.first(static_cast<std::size_t>(w));
        threshold = std::pow(10.0, 1 - w);
        break;
      }
      case PairForm::kShortest:
        break;
    }
    append_number(part->value, f, decimals, threshold, trim, line, kWorkLine, pos);
  }
  print_text(std::string_view(line.data(), static_cast<std::size_t>(pos - 1)));
}

void print_integer_pair_line(std::string_view label1, bool show1, std::int32_t value1,
                             std::string_view label2, bool show2, std::int32_t value2) {
  Line line = blank_line();
  std::int32_t pos = 1;
  append_text(line, pos, label1);
  // The IntegerText temporary lives to the end of the statement, so its view is valid while
  // append_text copies it.
  if (show1) append_text(line, pos, kernel::IntegerText(value1).view());
  append_text(line, pos, label2);
  if (show2) append_text(line, pos, kernel::IntegerText(value2).view());
  print_text(std::string_view(line.data(), static_cast<std::size_t>(pos - 1)));
}

void print_regression_summary(double r, double rsquare, double adjusted, double stderr_) {
  // Room is asked for before the shared work line is filled. The carriage controls 2, 1, 1, 1 add
  // up to the 5 lines counted at the end.
  eject_unless_room(5);
  char* work = CMNPRL.LINE1;
  std::span<char> line(work, kWorkLine);
  std::fill_n(work, page_width(), ' ');
  const struct {
    std::string_view label;
    double value;
    std::int32_t first;
  } rows[] = {{"Multiple R       ", r, 18},
              {"R Square         ", rsquare, 18},
              {"Adjusted R Square", adjusted, 18},
              {"Standard Error   ", stderr_, 15}};
  std::int32_t cc = 2;
  for (const auto& row : rows) {
    place(line, 1, row.label);
    // The width 28 - FIRST makes the numbers end in column 27: 10 columns from 18, or 13 from 15
    // for the shorter last label. The 17-character labels and these fields cover the row before,
    // so the line need not be blanked between rows.
    encode_at(line, row.value, row.first, 28 - row.first, 5, 0.0);
    print_listing(cc, work, page_width());
    cc = 1;
  }
  std::fill_n(work, page_width(), ' ');
  count_lines(5);
}

void print_f_test(double ssreg, double ssres, std::int32_t dfreg, double dfres, bool undefined) {
  eject_unless_room(2);
  char* work = CMNPRL.LINE1;
  std::span<char> line(work, kWorkLine);
  std::fill_n(work, page_width(), ' ');
  // The flag must be tested before the quotient is formed, since ssres or dfreg may be zero in
  // this case.
  if (undefined) {
    place(line, 1, "F is undefined");
  } else {
    // With ssreg 20, ssres 10, dfres 5 and dfreg 2 this is 2 * 5 / 2 = 5, the ratio of the two
    // mean squares.
    const double f = (ssreg / ssres) * dfres / dfreg;
    const double sig = SIGF(&f, &dfreg, &dfres);
    place(line, 1, "F =");
    encode_at(line, f, 4, 14, 5, 0.0);
    place(line, 25, "Signif F =");
    encode_at(line, sig, 35, 7, 4, 0.0);
  }
  print_listing(2, work, page_width());
  std::fill_n(work, page_width(), ' ');
  count_lines(2);
}

void print_variance_table(std::int32_t dfreg, double dfres, double ssreg, double ssres) {
  const double missing = CMNGLB.SYSMIS;
  // Stored by columns, two rows each: degrees of freedom, sums of squares, mean squares. The
  // residual degrees are rounded to a whole number, 12.5 to 13, and a mean square without positive
  // degrees of freedom is the missing value, which avoids a division by zero.
  const double table[6] = {static_cast<double>(dfreg),
                           std::trunc(dfres + 0.5),
                           ssreg,
                           ssres,
                           dfreg > 0 ? ssreg / dfreg : missing,
                           dfres > 0 ? ssres / dfres : missing};
  std::int32_t widths[3], decimals[3];
  for (int j = 0; j < 3; ++j) {
    const ColumnFormat f = choose_format({table + 2 * j, 2});
    widths[j] = f.width + 3;
    decimals[j] = f.decimals;
    // The labels of these columns are 16 characters (four words), so 17 keeps a blank between
    // them.
    if (j > 0) widths[j] = std::max(widths[j], 17);
  }
  // Degrees of freedom print without decimals. The width must shrink before the decimals are
  // zeroed, or the old count is lost.
  widths[0] -= decimals[0];
  decimals[0] = 0;
  static const char kRows[] = "Regression  Residuals   ";
  static const char kColumns[] = "DF              Sum of Squares  Mean Square     ";
  std::int32_t row_words[6], column_words[12];
  // Labels travel as 4-character words; the size of the array, 24 bytes, leaves out the
  // terminating null of the literal.
  std::memcpy(row_words, kRows, sizeof row_words);
  std::memcpy(column_words, kColumns, sizeof column_words);
  TableSpec spec;
  spec.has_title = true;
  spec.title = "            Analysis of Variance:";
  spec.has_row_labels = true;
  spec.row_labels = {row_words, 3};
  spec.has_column_labels = true;
  spec.column_labels = {{column_words, 4}, 0, 1};
  spec.formats_given = true;
  spec.formats = {widths, decimals, false};
  spec.matrix = table;
  spec.nrows = 2;
  spec.ncols = 3;
  print_table(spec);
}

void fill_equation_labels(const EquationTable& t, char* row_labels) {
  for (std::int32_t i = 0; i < t.nvar; ++i) {
    // ORDER holds 1-based entries: 3 copies the 8 characters from offset 16. No terminator is
    // written, and the buffer needs 8 more bytes when the constant has its row.
    std::memcpy(row_labels + 8 * i, t.names + 8 * (t.order[i] - 1), 8);
  }
  if (t.constant) std::memcpy(row_labels + 8 * t.nvar, "CONSTANT", 8);
}

void fill_equation_values(const EquationTable& t, double* table, std::int32_t nrows) {
  const double missing = CMNGLB.SYSMIS;
  const std::int32_t rows = t.nvar + (t.constant ? 1 : 0);
  // NROWS is also the distance between columns, so cell (i, j) is table[i + j * nrows]. Rows
  // beyond it are not written, since they would run into the next column.
  for (std::int32_t i = 0; i < rows && i < nrows; ++i) {
    const bool constant_row = i == t.nvar;
    const std::int32_t k = constant_row ? 0 : t.order[i] - 1;
    const double b = constant_row ? t.bconst : t.b[k];
    const double se = constant_row ? t.seconst : t.seb[k];
    double* row = table + i;
    row[0] = b;
    row[nrows] = se;
    row[2 * nrows] = constant_row ? missing : t.beta[k];
    // T and its significance start as missing and stay so when the standard error is not positive
    // or the ratio is too large.
    row[3 * nrows] = missing;
    row[4 * nrows] = missing;
    // The ratio must not overflow: compared on the log scale first.
    constexpr double kTiny = 2.25e-308;
    // The natural log of the largest double is about 709.78. With b = 1e200 and se = 1e-200 the
    // difference is about 921, so T stays missing. The floor kTiny keeps a zero coefficient from
    // giving the log of zero.
    if (se > 0 && std::log(std::max(std::fabs(b), kTiny)) - std::log(std::max(std::fabs(se), kTiny)) < 709) {
      const double tvalue = b / se;
      double df = t.df;
      double sig = SIGT(&tvalue, &df);
      if (sig < 1e-07) sig = 0.0;
      row[3 * nrows] = tvalue;
      row[4 * nrows] = sig;
    }
  }
}

std::int32_t print_equation_table(const EquationTable& t, std::int32_t* w8, std::int32_t* w4) {
  if (!t.constant && t.nvar <= 0) return 0;
  const std::int32_t nrows = std::max(t.nvar, 0) + (t.constant ? 1 : 0);
  // Each row needs five doubles for the values and two 4-byte words for its 8-character label.
  std::int32_t unit8 = 8, size8 = 8, count8 = nrows * 5, got8 = 0, index8 = 0;
  std::int32_t unit4 = 4, size4 = 4, count4 = nrows * 2, got4 = 0, index4 = 0;
  GETMEM(&index8, &unit8, &count8, &size8, &got8, w8);
  GETMEM(&index4, &unit4, &count4, &size4, &got4, w4);
  std::int32_t status = 0;
  if (got8 < count8 || got4 < count4) {
    status = 1;
  } else {
    // A negative NVAR with a constant must count as 0; otherwise the constant's row, found by i ==
    // nvar, would never be filled.
    EquationTable rows = t;
    rows.nvar = std::max(t.nvar, 0);
    // The indexes from GETMEM are 1-based and count elements of their own size, so W8 is turned
    // into a double pointer before the index is added.
    auto* table = reinterpret_cast<double*>(w8) + (index8 - 1);
    auto* labels = w4 + (index4 - 1);
    fill_equation_labels(rows, reinterpret_cast<char*>(labels));
    fill_equation_values(rows, table, nrows);
    static const char kColumns[] = "B       SEB     BETA    T       SIG T   ";
    std::int32_t column_words[10];
    std::memcpy(column_words, kColumns, sizeof column_words);
    std::int32_t widths[5], decimals[5];
    TableSpec spec;
    spec.has_title = true;
    spec.title = "           Variables in the Equation:";
    spec.has_row_labels = true;
    spec.row_labels = {labels, 2};
    spec.has_column_labels = true;
    spec.column_labels = {{column_words, 2}, 0, 1};
    // Unlike the variance table, WIDTHS and DECIMALS are passed without values and formats_given
    // is not set here.
    spec.formats = {widths, decimals, false};
    spec.matrix = table;
    spec.nrows = nrows;
    spec.ncols = 5;
    print_table(spec);
  }
  // Reached on success and failure alike, so a block is given back even when the other request
  // fell short.
  if (got8 > 0) FREMEM(&index8, &unit8, &size8, &got8, w8);
  if (got4 > 0) FREMEM(&index4, &unit4, &size4, &got4, w4);
  return status;
}

void print_number_row(std::span<char> line, const NumberRow& row) {
  std::fill(line.begin(), line.end(), ' ');
  if (!row.before.empty()) place(line, row.before_pos, row.before);
  for (std::int32_t k = 0; k < row.n; ++k) {
    const std::int32_t width = row.widths[k];
    // SMALL_EACH takes precedence over SMALL_ALL when present, and only the low byte of each
    // 32-bit logical is tested.
    const bool small = row.small_each != nullptr ? (row.small_each[k] & 0xff) != 0 : row.small_all;
    const std::int32_t decimals = row.decimals[k];
    // For 2 decimals this is 0.00999999, just under one unit of the last decimal, so a value of
    // exactly 0.01 is not below it.
    const double threshold = small ? 0.999999 * std::pow(10.0, -decimals) : 0.0;
    // ENDS is the column after the field: end 21 with width 8 fills columns 13 to 20.
    encode_at(line, row.values[k], row.ends[k] - width, width, decimals, threshold);
  }
  if (!row.after.empty()) place(line, row.after_pos, row.after);
  print_text(std::string_view(line.data(), line.size()));
}

}  // namespace zevo::output
