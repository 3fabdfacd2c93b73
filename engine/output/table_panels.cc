// Table panels; see table_panels.h.
#include "engine/output/table_panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/listing_display.h"
#include "engine/output/message_line.h"
#include "engine/output/number_encoder.h"
#include "engine/output/output_lines.h"
#include "zevo/text.h"

namespace zevo::output {
namespace {

// Below this magnitude a value counts as 0 when formats are chosen.
constexpr double kTiny = 2.25e-308;
constexpr std::int32_t kGap = 3;

using Line = std::array<char, kWorkLine>;

Line blank_line() {
  Line line;
  line.fill(' ');
  return line;
}

// The clamp keeps a length outside 0..255 from making a view that reaches beyond the work line.
std::string_view used(const Line& line, std::int32_t len) {
  return {line.data(), static_cast<std::size_t>(std::clamp(len, 0, kWorkLine))};
}

// Limits the wrapping width to what a work line can hold. The panel loop of print_table compares
// with the unclamped PAGWID instead.
std::int32_t page_width() { return std::clamp(CMNGLB.PAGWID, 1, kWorkLine); }

// Title lines of a word-wrapped title: at most two of the page width.
struct WrappedTitle {
  // Holds 0, 1 or 2. FIRST and LAST are inclusive character positions counted from 1, so 1 is
  // subtracted before indexing the text.
  std::int32_t count = 0;
  std::int32_t first[2] = {0, 0};
  std::int32_t last[2] = {0, 0};
};

WrappedTitle wrap(std::string_view text) {
  WrappedTitle lines;
  if (text.empty()) return lines;
  // The wrapping routine takes its arguments by address, hence the named constants. Asking for at
  // most two lines keeps the count within the two-entry arrays.
  const std::int32_t start = 1, len = static_cast<std::int32_t>(text.size()), width = page_width(),
                     most = 2;
  CHWRPC(text.data(), len, &start, &len, &width, &most, lines.first, lines.last, &lines.count);
  return lines;
}

// One line: TEXT from column 1 and, for a second line, from CONTINUATION.
void print_wrapped(std::string_view text, const WrappedTitle& lines, std::int32_t continuation) {
  // A title that needs no second line is printed whole rather than through its FIRST and LAST
  // positions.
  if (lines.count <= 1) {
    print_text(text);
    return;
  }
  for (int k = 0; k < 2; ++k) {
    Line line = blank_line();
    // A continuation of 5 leaves four blanks and puts the first character of the second line in
    // column 5.
    const std::int32_t from = k == 0 ? 1 : std::max(continuation, 1);
    const std::int32_t n = lines.last[k] - lines.first[k] + 1;
    std::int32_t end = from - 1;
    // The column test stops a late continuation column from writing beyond the work line; the rest
    // of the text is dropped.
    for (std::int32_t i = 0; i < n && end < kWorkLine; ++i) line[end++] = text[lines.first[k] - 1 + i];
    print_text(used(line, end));
  }
}

}  // namespace

std::int32_t significant_width(std::string_view bytes) {
  const auto end = bytes.find_last_not_of(' ');
  return end == std::string_view::npos ? 0 : static_cast<std::int32_t>(end + 1);
}

std::string_view WordLabels::piece(std::int64_t word_offset) const {
  // The label views rest on this check: an absent label array gives an empty piece, which then
  // counts as width 0 and prints as blanks. The bytes of the words are read as they lie in memory,
  // four characters to a word.
  if (words == nullptr || words_per_piece <= 0 || word_offset < 0) return {};
  return {reinterpret_cast<const char*>(words + word_offset),
          static_cast<std::size_t>(words_per_piece) * 4};
}

ColumnFormat choose_format(std::span<const double> values) {
  if (values.empty()) return {};
  bool negative = false;
  double largest = 0.0, smallest = 1.79e308;
  for (double v : values) {
    // Missing is recognised by an exact match of the bits, not by numeric comparison.
    if (std::memcmp(&v, &CMNGLB.SYSMIS, sizeof v) == 0) continue;
    if (v < 0.0) negative = true;
    const double a = std::fabs(v);
    if (a > largest) largest = a;
    if (a < smallest) smallest = a;
  }
  // With zeros alone, LARGEST becomes 1 and SMALLEST 0, which leads to 7 decimals and width 9.
  if (largest <= kTiny) largest = 1.0;
  if (smallest <= kTiny) smallest = 0.0;
  // Reached when no value took part: SMALLEST still has its huge starting value while LARGEST was
  // just set to 1.
  if (largest < smallest) return {1, 0};
  // Clamped in double first: an infinite value must not overflow the cast.
  std::int32_t digits =
      static_cast<std::int32_t>(std::clamp(std::trunc(std::log10(largest) + 1.0), 0.0, 400.0));
  // Starting value for data containing a zero, where SMALLEST has no usable logarithm.
  std::int32_t decimals = 5;
  if (smallest != 0.0) {
    std::int32_t k = static_cast<std::int32_t>(std::clamp(std::trunc(std::log10(smallest)), -400.0, 400.0));
    // Truncation goes toward zero, so below 1 the exponent needs one more step down: 0.00002 has
    // logarithm -4.7, truncated to -4, corrected to -5, which gives 6 decimals.
    if (smallest < 1.0) --k;
    decimals = std::max(0, -k) + 1;
    if (smallest < 1.0 && decimals < 5) decimals = 5;
  }
  // Fills up to 8 digit positions. For 1.5 to 4.5 there is 1 integer digit and 1 decimal so far,
  // so decimals become 7 and the width 1 + 7 + 1 = 9; for 1.5 to 1234.5 the result is 4 decimals,
  // again width 9.
  if (digits + decimals < 8) decimals = 8 - digits;
  decimals = std::min(decimals, 8);
  // The sign is counted after the fill, so it widens the column instead of costing a decimal: -1.5
  // alone gives width 10 with 7 decimals.
  if (negative) ++digits;
  return {std::min(digits + decimals + 1, 15), decimals};
}

void place_right(std::string_view label, std::span<char> line, std::int32_t end) {
  const std::int32_t n = significant_width(label);
  for (std::int32_t i = 0; i < n; ++i) {
    // Computed in 64 bits so that an extreme END cannot overflow. With a 10-character label and
    // END 8, the first character falls in column -1 and the third is the first one written.
    const std::int64_t column = static_cast<std::int64_t>(end) - n + 1 + i;
    if (column >= 1 && column <= static_cast<std::int64_t>(line.size())) line[column - 1] = label[i];
  }
}

void print_column_labels(const ColumnLabels& labels, std::int32_t rlw, const ColumnFormats& formats,
                         std::int32_t first, std::int32_t last, std::string_view corner) {
  if (last < first) return;
  for (std::int32_t l = 1; l <= labels.lines; ++l) {
    Line line = blank_line();
    // The corner goes in before the labels, so a label that reaches that far left replaces its
    // characters.
    if (l == labels.lines) {
      const auto n = std::min<std::size_t>(corner.size(), kWorkLine);
      std::copy_n(corner.begin(), n, line.begin());
    }
    std::int64_t sum = rlw;
    for (std::int32_t j = first; j <= last; ++j) {
      sum += formats.width(j);
      // Widths are the same for each label line, so an overlong panel is already given up on the
      // first line and prints no labels at all.
      if (sum > kWorkLine) return;
      place_right(labels.piece(j, l), line, static_cast<std::int32_t>(sum));
    }
    print_text(used(line, static_cast<std::int32_t>(std::max<std::int64_t>(sum, 0))));
  }
}

void print_rows(const WordLabels& row_labels, std::int32_t rlw, const double* matrix,
                const ColumnFormats& formats, std::int32_t nrows, std::int32_t first,
                std::int32_t last, bool small_values) {
  if (nrows <= 0 || last < first) return;
  const std::int32_t label_width = std::max(rlw, 0);
  std::int64_t total = label_width;
  for (std::int32_t j = first; j <= last; ++j) total += formats.width(j);
  // Checked before the first row, so a panel too wide for the work line prints nothing rather than
  // broken rows.
  if (total > kWorkLine) return;
  for (std::int32_t i = 1; i <= nrows; ++i) {
    Line line = blank_line();
    const std::string_view label =
        row_labels.piece(static_cast<std::int64_t>(i - 1) * row_labels.words_per_piece);
    // Labels longer than the label area are cut here, so they do not run into the first column.
    const auto n = std::min<std::size_t>(label.size(), static_cast<std::size_t>(label_width));
    std::copy_n(label.begin(), n, line.begin());
    std::int32_t edge = label_width;
    for (std::int32_t j = first; j <= last; ++j) {
      const std::int32_t w = formats.width(j);
      edge += w;
      // The number field is narrower than its column and ends at the column's right edge. Width 12
      // gives a field of 11, width 18 is first cut to 15 and gives 14, and width 7 stays 7. After
      // a label area of 5, a column of 12 ends at 17 and its field covers columns 7 to 17.
      std::int32_t field = std::min(w, 15);
      if (field >= 8) --field;
      if (field < 1 || edge < field) continue;
      const std::int32_t decimals = formats.decimals_of(j);
      // Just under one unit of the last decimal: with 3 decimals it is 0.000999999. It is 0 when
      // small values get no special treatment.
      const double threshold = small_values ? 0.999999 * std::pow(10.0, -decimals) : 0.0;
      // The matrix is stored column by column, so stepping one column to the right moves NROWS
      // entries.
      const double value = matrix[static_cast<std::int64_t>(j - 1) * nrows + (i - 1)];
      encode_number(value, std::span<char>(line.data() + edge - field, static_cast<std::size_t>(field)),
                    decimals, threshold, NanSpelling::kMixedCase);
    }
    print_text(used(line, edge));
  }
}

void print_table(const TableSpec& s) {
  if (s.nrows <= 0 || s.ncols <= 0) return;
  const bool base = s.kind == TableKind::kBase;
  const bool with_subtitle = s.kind == TableKind::kTitleAndSubtitle || s.kind == TableKind::kSpacedTitles;
  const std::int32_t label_lines = s.has_column_labels ? std::max(s.column_labels.lines, 1) : 0;

  // Titles and the lines the table needs on the page.
  WrappedTitle title_lines, subtitle_lines;
  if (!base && s.has_title) title_lines = wrap(s.title);
  if (with_subtitle && s.has_subtitle) subtitle_lines = wrap(s.subtitle);
  if (base) {
    if (s.has_title) {
      // Asks for the room of at most 10 rows, so a long table can start low on a page: 25 rows
      // with column labels ask for 10 + 2 + 2 + 1 = 15 lines.
      const std::int32_t need = std::min(s.nrows, 10) + 2 + 2 + (s.has_column_labels ? 1 : 0);
      skip_lines_if_room(1, need);
      print_text(s.title);
      skip_lines(1);
    }
  } else {
    // Unlike the base kind, these tables ask for all their rows at once. Two rows, two label lines
    // and a one-line title come to 2 + 2 + 2 + 2 = 8.
    std::int32_t need = s.nrows + 2 + label_lines;
    if (s.has_title) need += title_lines.count + 1;
    if (with_subtitle && s.has_subtitle) need += subtitle_lines.count;
    skip_lines_if_room(2, need);
    const bool title_printed = s.has_title && title_lines.count > 0;
    const bool subtitle_printed = with_subtitle && s.has_subtitle && subtitle_lines.count > 0;
    if (title_printed) print_wrapped(s.title, title_lines, s.title_continuation);
    if (s.kind == TableKind::kWrappedTitle && title_printed) skip_lines(1);
    if (s.kind == TableKind::kSpacedTitles && title_printed) skip_lines(1);
    if (subtitle_printed) print_wrapped(s.subtitle, subtitle_lines, s.subtitle_continuation);
    if (s.kind == TableKind::kTitleAndSubtitle && (title_printed || subtitle_printed)) skip_lines(1);
  }

  // Row-label width.
  std::int32_t rlw = 0;
  if (s.has_row_labels) {
    if (s.row_label_width > 0) {
      rlw = s.row_label_width;
    } else {
      for (std::int32_t i = 0; i < s.nrows; ++i) {
        rlw = std::max(rlw, significant_width(s.row_labels.piece(
                                static_cast<std::int64_t>(i) * s.row_labels.words_per_piece)));
      }
      // One blank separates the widest label from the first column. The corner may widen the area
      // further, but not in a table without row labels, where the width stays 0.
      rlw += 1;
    }
    if (with_subtitle) rlw = std::max(rlw, static_cast<std::int32_t>(s.corner.size()));
  }

  // Column formats: the 3 added positions are the gap to the left neighbour.
  const ColumnFormats& f = s.formats;
  if (!s.formats_given) {
    const auto cells = static_cast<std::size_t>(s.nrows);
    if (f.one_format) {
      const ColumnFormat c = choose_format({s.matrix, cells * static_cast<std::size_t>(s.ncols)});
      // Entry 0 stands for all columns here, so the whole matrix is scanned as one list.
      f.widths[0] = c.width + kGap;
      f.decimals[0] = c.decimals;
      if (s.has_column_labels) {
        // Uses the full label length with its trailing blanks, whereas separate formats below
        // measure the significant part of each label.
        f.widths[0] = std::max(f.widths[0], s.column_labels.labels.words_per_piece * 4 + kGap);
      }
    } else {
      for (std::int32_t j = 1; j <= s.ncols; ++j) {
        const ColumnFormat c = choose_format({s.matrix + static_cast<std::size_t>(j - 1) * cells, cells});
        f.widths[j - 1] = c.width + kGap;
        f.decimals[j - 1] = c.decimals;
        if (!s.has_column_labels) continue;
        std::int32_t w = 0;
        for (std::int32_t l = 1; l <= label_lines; ++l) {
          w = std::max(w, significant_width(s.column_labels.piece(j, l)));
        }
        f.widths[j - 1] = std::max(f.widths[j - 1], w + kGap);
      }
    }
  }

  // Panels.
  std::int32_t first = 1;
  // Each pass takes as many columns as fit. With a page of 80, a label area of 5 and columns of
  // 12, six columns end at 77 and the seventh would need 89, so it opens the next panel.
  while (first <= s.ncols) {
    std::int64_t sum = rlw;
    std::int32_t last = s.ncols;
    for (std::int32_t j = first; j <= s.ncols; ++j) {
      sum += f.width(j);
      if (sum > CMNGLB.PAGWID) {
        last = j - 1;
        break;
      }
    }
    // A first column that does not fit even alone gets what the page has left, and LAST is moved
    // up to it; without that the loop would never advance. The new width is stored in the caller's
    // array, and with one format it applies to all columns.
    if (last < first) {
      last = first;
      f.width(first) = CMNGLB.PAGWID - rlw;
    }
    if (first > 1) {
      std::int32_t m = 2;
      if (s.kind == TableKind::kWrappedTitle) {
        // A following panel of this kind asks for all its rows, while the others ask for little
        // more than their label lines.
        m = s.has_column_labels ? s.nrows + label_lines + 3 : s.nrows + 2;
      } else if (s.has_column_labels) {
        m = base ? 4 : label_lines + 3;
      }
      skip_lines_if_room(2, m);
    }
    if (s.has_column_labels) {
      ColumnLabels labels = s.column_labels;
      if (base) labels.lines = 1;
      print_column_labels(labels, rlw, f, first, last, with_subtitle ? s.corner : std::string_view{});
      if (base) skip_lines(1);
    }
    // Without row labels an empty WordLabels is passed, whose pieces are empty, so the label area
    // stays blank.
    print_rows(s.has_row_labels ? s.row_labels : WordLabels{}, rlw, s.matrix, f, s.nrows, first, last,
               base && s.small_values);
    first = last + 1;
  }
}

void print_correlation_notes(bool levels, std::int32_t tails, std::int32_t cc, double level1,
                             double level2, bool cases) {
  std::array<char, 132> storage;
  storage.fill(' ');
  LineBuffer line(storage);
  line.clear();
  if (levels) {
    line.append("* - Signif. LE ");
    line.append_real(level1, 0, 10, 0.0001);
    line.append("     ** - Signif. LE ");
    line.append_real(level2, 0, 10, 0.0001);
    line.append("     (");
    line.append_integer(tails, 1);
    line.append("-tailed)");
  } else {
    line.append(cases ? "(Coefficient / (Cases) / " : "(Coefficient / (D.F.) / ");
    line.append_integer(tails, 1);
    line.append("-tailed Significance)");
  }
  constexpr std::string_view kNote = "\" . \" is printed if a coefficient cannot be computed";
  // On a wide page both parts share one line. The coefficient form takes 47 characters with a
  // one-digit TAILS, and 10 blanks and the 52-character note bring it to 109. On narrower pages
  // the first part is shown and the buffer cleared before the note is added.
  if (CMNGLB.PAGWID >= 120) {
    line.append("          ");
  } else {
    kernel::display_line(1, cc, line.text());
    line.clear();
  }
  line.append(kNote);
  kernel::display_line(1, cc, line.text());
}

}  // namespace zevo::output
