// Table panels: labelled matrices of doubles printed in panels of as many
// columns as fit the page width, each panel repeating the row and column
// labels. Procedure libraries reach them through PUTTAB and its members
// (exports in table_panel_exports.cc); the shared statistics tables of
// statistics_output.cc are built on them. Every line goes through the page
// layer of output_lines.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::output {

inline constexpr std::int32_t kWorkLine = 255;

struct ColumnFormat {
  std::int32_t width = 0;
  std::int32_t decimals = 0;
};

// PUTFMT: width and decimals that show every value of VALUES that is not
// system-missing with at least 8 digit positions where its integer part
// allows; width 1 and no decimals when every value is missing.
ColumnFormat choose_format(std::span<const double> values);

// The significant width of BYTES: trailing blanks dropped.
std::int32_t significant_width(std::string_view bytes);

// Labels held in 32-bit words: piece K (from 0) of WORDS_PER_PIECE words
// starting at word OFFSET (from 0).
struct WordLabels {
  const std::int32_t* words = nullptr;
  std::int32_t words_per_piece = 0;  // NWRL or NWCL
  std::string_view piece(std::int64_t word_offset) const;
};

// Column labels of several lines: the piece of column J (from 1) on line L
// (from 1) starts at word (J - 1) * NWCL + (L - 1) * STRIDE.
struct ColumnLabels {
  WordLabels labels;
  std::int32_t stride = 0;
  std::int32_t lines = 1;
  std::string_view piece(std::int32_t column, std::int32_t line) const {
    return labels.piece(static_cast<std::int64_t>(column - 1) * labels.words_per_piece +
                        static_cast<std::int64_t>(line - 1) * stride);
  }
};

// The caller's COLWID and COLDEC (NCOLS entries; only entry 1 used with one
// format for every column).
struct ColumnFormats {
  std::int32_t* widths = nullptr;
  std::int32_t* decimals = nullptr;
  bool one_format = false;
  std::int32_t& width(std::int32_t j) const { return widths[one_format ? 0 : j - 1]; }
  std::int32_t decimals_of(std::int32_t j) const { return decimals[one_format ? 0 : j - 1]; }
};

// PUTRIT: the significant part of LABEL ends in column END of LINE; an
// all-blank label writes nothing, characters before column 1 are dropped.
void place_right(std::string_view label, std::span<char> line, std::int32_t end);

// PUTLAB and PUTLB4: the label lines of the panel of columns FIRST..LAST;
// CORNER (when not empty) starts the last line.
void print_column_labels(const ColumnLabels& labels, std::int32_t rlw, const ColumnFormats& formats,
                         std::int32_t first, std::int32_t last, std::string_view corner);

// PUTSEG: the NROWS rows of the panel FIRST..LAST (column-major MATRIX).
void print_rows(const WordLabels& row_labels, std::int32_t rlw, const double* matrix,
                const ColumnFormats& formats, std::int32_t nrows, std::int32_t first,
                std::int32_t last, bool small_values);

enum class TableKind { kBase, kWrappedTitle, kTitleAndSubtitle, kSpacedTitles };

struct TableSpec {
  TableKind kind = TableKind::kBase;
  bool has_title = false;
  std::string_view title;
  std::int32_t title_continuation = 1;
  bool has_subtitle = false;
  std::string_view subtitle;
  std::int32_t subtitle_continuation = 1;
  bool has_row_labels = false;
  WordLabels row_labels;
  std::int32_t row_label_width = 0;  // caller's; 0 or less: computed
  std::string_view corner;
  bool has_column_labels = false;
  ColumnLabels column_labels;
  bool formats_given = false;
  ColumnFormats formats;
  const double* matrix = nullptr;
  std::int32_t nrows = 0;
  std::int32_t ncols = 0;
  bool small_values = false;
};

// PUTTAB, PUTTB3, PUTTB4, PUTTB5.
void print_table(const TableSpec& spec);

// CORMSG: the footnote lines under a correlation matrix.
void print_correlation_notes(bool levels, std::int32_t tails, std::int32_t cc, double level1,
                             double level2, bool cases);

}  // namespace zevo::output
