// Exported entry points of the table panels (declared and documented in
// zevo/panels.h). The work is in table_panels.cc.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/output/table_panels.h"
#include "zevo/panels.h"

namespace {

using namespace zevo::output;

// TEXT(1..LEN) as far as TEXT reaches.
std::string_view text_of(const char* text, std::int32_t size, const std::int32_t* len) {
  // A null TEXT, a null LEN or a length of 0 or less gives an empty view, which the printers take
  // as no text. Otherwise the shorter of LEN and the argument's own size wins: LEN 80 with a
  // 5-character argument yields 5 characters, LEN 3 yields 3.
  if (text == nullptr || size <= 0 || len == nullptr || *len <= 0) return {};
  return {text, static_cast<std::size_t>(std::min(size, *len))};
}

// A null flag reads as false, which lets PUTTAB and PUTTB3 pass nullptr for the subtitle flag they
// do not have.
bool flag(const std::uint8_t* f) { return f != nullptr && *f != 0; }

// Builds the view of the caller's width arrays for the entry points that print with formats
// already settled. COLDEC may be null where just the label lines are printed, because
// print_column_labels reads widths and not decimals.
ColumnFormats formats_of(const std::uint8_t* one_format, const std::int32_t* colwid,
                         const std::int32_t* coldec) {
  // The printers write COLWID and COLDEC only when the formats are chosen.
  return {const_cast<std::int32_t*>(colwid), const_cast<std::int32_t*>(coldec), flag(one_format)};
}

// Groups the two headings so that spec_of can serve all the table members. The views point into
// the caller's character arguments and are valid just for the duration of the call.
struct Titles {
  const std::uint8_t* has_title;
  std::string_view title;
  // Column, counted from 1, where the second line of a wrapped title starts; print_wrapped raises
  // smaller values to 1.
  std::int32_t title_cont;
  const std::uint8_t* has_sub;
  std::string_view sub;
  std::int32_t sub_cont;
};

// Turns the argument list shared by the table members into a TableSpec. The scalars NWRL, RLW,
// NWCL, NROWS and NCOLS are read even when the matching label flag is off, so they must point to
// valid integers; the label arrays themselves may be null.
TableSpec spec_of(TableKind kind, const Titles& t, const std::uint8_t* has_rowlab,
                  const std::int32_t* rowlab, const std::int32_t* nwrl, const std::int32_t* rlw,
                  std::string_view corner, const std::uint8_t* has_collab, const std::int32_t* collab,
                  std::int32_t s, const std::int32_t* nwcl, std::int32_t nlab, const std::uint8_t* given,
                  const std::uint8_t* one_format, std::int32_t* colwid, std::int32_t* coldec,
                  const double* matrix, const std::int32_t* nrows, const std::int32_t* ncols) {
  TableSpec spec;
  spec.kind = kind;
  spec.has_title = flag(t.has_title);
  spec.title = t.title;
  spec.title_continuation = t.title_cont;
  spec.has_subtitle = flag(t.has_sub);
  spec.subtitle = t.sub;
  spec.subtitle_continuation = t.sub_cont;
  spec.has_row_labels = flag(has_rowlab);
  spec.row_labels = {rowlab, *nwrl};
  spec.row_label_width = *rlw;
  spec.corner = corner;
  spec.has_column_labels = flag(has_collab);
  // The stride S is counted in words, not characters: with S = 4, the second label line starts 16
  // bytes after the first. At least one label line is kept even for NLAB of 0 or less.
  spec.column_labels = {{collab, *nwcl}, s, std::max(nlab, 1)};
  spec.formats_given = flag(given);
  // These are the caller's own arrays, not copies. When GIVEN is off, print_table stores the
  // formats it chooses here, so the caller finds them in COLWID and COLDEC afterwards and must
  // supply room for them.
  spec.formats = {colwid, coldec, flag(one_format)};
  spec.matrix = matrix;
  spec.nrows = *nrows;
  spec.ncols = *ncols;
  return spec;
}

}  // namespace

extern "C" {

ZEVO_API void PUTFMT(const double* values, const int32_t* n, int32_t* width, int32_t* decimals) {
  // An empty list gives width 0 and 0 decimals, which differs from a list whose values are all
  // missing: that one gives width 1. The test also keeps a negative count from being cast to a
  // huge size.
  const ColumnFormat f = *n <= 0 ? ColumnFormat{} : choose_format({values, static_cast<std::size_t>(*n)});
  *width = f.width;
  *decimals = f.decimals;
}

ZEVO_API void PUTTAB(const uint8_t* has_title, const char* title, int32_t title_size,
                     const int32_t* title_len, const uint8_t* has_rowlab, const int32_t* rowlab,
                     const int32_t* nwrl, const int32_t* rlw, const uint8_t* has_collab,
                     const int32_t* collab, const int32_t* nwcl, const uint8_t* given,
                     const uint8_t* one_format, int32_t* colwid, int32_t* coldec,
                     const double* matrix, const int32_t* nrows, const int32_t* ncols,
                     const uint8_t* small) {
  // This member has no subtitle. The continuation column of 1 has no effect, since the base kind
  // prints its title unwrapped.
  const Titles t{has_title, text_of(title, title_size, title_len), 1, nullptr, {}, 1};
  // Stride 0 and one label line describe a single row of column labels, and the empty corner
  // leaves the space over the row labels blank.
  TableSpec spec = spec_of(TableKind::kBase, t, has_rowlab, rowlab, nwrl, rlw, {}, has_collab, collab,
                           0, nwcl, 1, given, one_format, colwid, coldec, matrix, nrows, ncols);
  // SMALL belongs to this member alone; the other table members leave the field at its default of
  // false, and print_table passes it on just for the base kind.
  spec.small_values = flag(small);
  print_table(spec);
}

ZEVO_API void PUTTB3(const uint8_t* has_title, const char* title, int32_t title_size,
                     const int32_t* title_len, const int32_t* title_cont,
                     const uint8_t* has_rowlab, const int32_t* rowlab, const int32_t* nwrl,
                     const int32_t* rlw, const uint8_t* has_collab, const int32_t* collab,
                     const int32_t* s, const int32_t* nwcl, const int32_t* nlab,
                     const uint8_t* given, const uint8_t* one_format, int32_t* colwid,
                     int32_t* coldec, const double* matrix, const int32_t* nrows,
                     const int32_t* ncols) {
  // The title may wrap here, so the caller's continuation column matters; the subtitle is absent.
  const Titles t{has_title, text_of(title, title_size, title_len), *title_cont, nullptr, {}, 1};
  print_table(spec_of(TableKind::kWrappedTitle, t, has_rowlab, rowlab, nwrl, rlw, {}, has_collab,
                      collab, *s, nwcl, *nlab, given, one_format, colwid, coldec, matrix, nrows,
                      ncols));
}

// Both subtitle members take exactly the same arguments and differ in the kind they pass on, so
// one body serves both. The unnamed integer before CORNER holds its place in the argument list and
// is not read.
#define ZEVO_TB45(NAME, KIND)                                                                          \
  ZEVO_API void NAME(const uint8_t* has_title, const char* title, int32_t title_size,                 \
                     const int32_t* title_len, const int32_t* title_cont, const uint8_t* has_sub,     \
                     const char* sub, int32_t sub_size, const int32_t* sub_len,                       \
                     const int32_t* sub_cont, const uint8_t* has_rowlab, const int32_t* rowlab,       \
                     const int32_t* nwrl, const int32_t* rlw, const int32_t*, const char* corner,     \
                     int32_t corner_size, const int32_t* corner_len, const uint8_t* has_collab,       \
                     const int32_t* collab, const int32_t* s, const int32_t* nwcl,                    \
                     const int32_t* nlab, const uint8_t* given, const uint8_t* one_format,            \
                     int32_t* colwid, int32_t* coldec, const double* matrix, const int32_t* nrows,   \
                     const int32_t* ncols) {                                                          \
    const Titles t{has_title, text_of(title, title_size, title_len), *title_cont,                     \
                   has_sub,   text_of(sub, sub_size, sub_len),       *sub_cont};                      \
    print_table(spec_of(KIND, t, has_rowlab, rowlab, nwrl, rlw,                                       \
                        text_of(corner, corner_size, corner_len), has_collab, collab, *s, nwcl,       \
                        *nlab, given, one_format, colwid, coldec, matrix, nrows, ncols));             \
  }
// The kind decides where the blank line goes: after the headings for PUTTB4, between title and
// subtitle for PUTTB5.
ZEVO_TB45(PUTTB4, TableKind::kTitleAndSubtitle)
ZEVO_TB45(PUTTB5, TableKind::kSpacedTitles)
#undef ZEVO_TB45

ZEVO_API void PUTLAB(const int32_t* labels, const int32_t* s, const int32_t* nwcl,
                     const int32_t* nlab, const int32_t* rlw, const uint8_t* one_format,
                     const int32_t* colwid, const int32_t* first, const int32_t* last) {
  // Prints the label lines of one panel without any page-fitting of its own; the caller chooses
  // FIRST and LAST. Here NLAB is passed unclamped, so 0 or less prints nothing.
  print_column_labels({{labels, *nwcl}, *s, *nlab}, *rlw, formats_of(one_format, colwid, nullptr),
                      *first, *last, {});
}

ZEVO_API void PUTLB4(const int32_t* labels, const int32_t* s, const int32_t* nwcl,
                     const int32_t* nlab, const int32_t* rlw, const char* corner,
                     int32_t corner_size, const int32_t* corner_len, const uint8_t* one_format,
                     const int32_t* colwid, const int32_t* first, const int32_t* last) {
  // Same as PUTLAB apart from the corner text, which is laid at the start of the last label line.
  print_column_labels({{labels, *nwcl}, *s, *nlab}, *rlw, formats_of(one_format, colwid, nullptr),
                      *first, *last, text_of(corner, corner_size, corner_len));
}

ZEVO_API void PUTRIT(const int32_t* words, const int32_t* len, char* line, int32_t line_size,
                     const int32_t* end) {
  // LEN counts characters, not words, and must not be null. Any missing text or empty line leaves
  // LINE untouched.
  if (words == nullptr || *len <= 0 || line == nullptr || line_size <= 0) return;
  place_right({reinterpret_cast<const char*>(words), static_cast<std::size_t>(*len)},
              {line, static_cast<std::size_t>(line_size)}, *end);
}

ZEVO_API void PUTSEG(const int32_t* rowlab, const int32_t* nwrl, const int32_t* rlw,
                     const double* matrix, const uint8_t* one_format, const int32_t* colwid,
                     const int32_t* coldec, const int32_t* nrows, const int32_t* first,
                     const int32_t* last, const uint8_t* small) {
  // Expects widths and decimals already filled in, either by the caller or by an earlier table
  // call that stored them. With ONE_FORMAT on, just the first entry of each array is read.
  print_rows({rowlab, *nwrl}, *rlw, matrix, formats_of(one_format, colwid, coldec), *nrows, *first,
             *last, flag(small));
}

ZEVO_API void CORMSG(const uint8_t* levels, const int32_t* tails, const int32_t* cc,
                     const double* level1, const double* level2, const uint8_t* cases) {
  // CC is handed through unchanged to the listing display for each line of the note.
  print_correlation_notes(flag(levels), *tails, *cc, *level1, *level2, flag(cases));
}

}  // extern "C"
