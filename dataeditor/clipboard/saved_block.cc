// Saved blocks, the clipboard's text form and the readers of both.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/editor_instance.h"

namespace zevo::grid::clipboard {

// Builds saved blocks and the text form from the data matrix, and reads both back. A snapshot
// clips the selection to the data, then builds the descriptors before the cells, because each
// value's stored length comes from its descriptor. The block reader relies on those lengths and
// the column count alone, while the counter and the reader of texts share one rule for line ends.
// A token holds the process id in its high half and a counter, raised before use, in its low half:
// process 5 starts with 0x500000001.
std::uint64_t next_token() {
  static std::uint32_t counter = 0;
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(getpid())) << 32) | ++counter;
}

// A K1 of 0 yields no descriptors and still returns 0. After a failure OUT holds just the columns
// before the failing one.
int build_descriptors(std::int32_t k1, std::int32_t k2, std::vector<ColumnDescriptor>& out) {
  matrix::DataMatrix* d = matrix::the_matrix();
  out.clear();
  for (std::int32_t k = k1; k <= k2 && k >= 1; ++k) {
    ColumnDescriptor c;
    std::int32_t width = 0, alignment = 0;
    if (!d || matrix::dmm_column_width(d, k, &width) != 0 || matrix::dmm_alignment(d, k, &alignment) != 0)
      return 1;
    c.column_width = static_cast<std::int16_t>(width);
    c.alignment = static_cast<std::int16_t>(alignment);
    matrix::LabelPairs pairs;
    if (matrix::dmm_label_texts(d, k, &pairs) != 0) return 1;
    for (std::int32_t i = 0; i < pairs.count; ++i) {
      c.values.emplace_back(pairs.values[i] ? pairs.values[i] : "");
      c.labels.emplace_back(pairs.labels[i] ? pairs.labels[i] : "");
    }
    // The texts were copied into the descriptor's own strings above, so the pairs can be freed
    // here.
    matrix::dmm_free_label_texts(&pairs);
    if (matrix::dmm_load_variable(d, k, 0) != 0 || !d->current) return 1;
    c.record = *d->current;
    c.has_label = c.record.label != nullptr;
    // The label must be copied before the pointer is cleared; the saved record then refers to no
    // memory of the data matrix and can outlive its current variable.
    if (c.has_label) c.label = c.record.label;
    c.record.label = nullptr;
    out.push_back(std::move(c));
  }
  return 0;
}

int build_cells(std::int32_t r1, std::int32_t r2, std::int32_t k1, const std::vector<ColumnDescriptor>& columns,
                std::vector<std::uint8_t>& cells, std::string* text, std::int16_t labels) {
  matrix::DataMatrix* d = matrix::the_matrix();
  if (!d) return 1;
  std::size_t row_bytes = 0, row_text = 0;
  for (const ColumnDescriptor& c : columns) {
    row_bytes += static_cast<std::size_t>(c.value_length()) + 2;
    std::int32_t w = 0;
    // The variable number is K1 plus the descriptor's index, found from its address in the vector.
    matrix::dmm_display_width(d, k1 + static_cast<std::int32_t>(&c - columns.data()), &w);
    row_text += static_cast<std::size_t>(std::max(w, 0)) + 1;
  }
  const std::size_t rows = static_cast<std::size_t>(r2 - r1 + 1);
  // Two numbers in three rows: 3 x (10 + 10) + 4 = 64 bytes.
  const std::size_t size = rows * row_bytes + 4;
  cells.assign(size, 0);
  // Written low byte first, so 64 becomes 64, 0, 0, 0.
  for (int i = 0; i < 4; ++i) cells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((size >> (8 * i)) & 0xFF);
  if (text) {
    text->clear();
    // Just an estimate from the display widths; longer value labels make the string grow.
    text->reserve(rows * (row_text + 1));
  }
  const auto n = static_cast<std::int32_t>(columns.size());
  // The columns are read a stretch of rows at a time, each in one call of
  // the data manager, then laid out row by row.
  constexpr std::int32_t kStretch = 4096;
  struct Column {
    std::vector<std::uint8_t> values;
    // Bytes per value: stored in the block, delivered by the data matrix, and the smaller of the
    // two, which is what can be copied.
    std::size_t want = 8, read = 8, kept = 8;
  };
  std::vector<Column> stretch(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) {
    Column& c = stretch[static_cast<std::size_t>(j)];
    c.want = static_cast<std::size_t>(columns[static_cast<std::size_t>(j)].value_length());
    c.read = static_cast<std::size_t>(matrix::dmm_cell_bytes(d, k1 + j));
    c.kept = std::min(c.want, c.read);
  }
  std::uint8_t* at = cells.data() + 4;
  for (std::int32_t s1 = r1; s1 <= r2; s1 += kStretch) {
    // Rows 1..5000 are read as 1..4096 and 4097..5000; the last stretch is cut at R2.
    const std::int32_t s2 = std::min(r2, s1 + kStretch - 1);
    for (std::int32_t j = 0; j < n; ++j) {
      Column& c = stretch[static_cast<std::size_t>(j)];
      c.values.resize(static_cast<std::size_t>(s2 - s1 + 1) * c.read);
      if (matrix::dmm_read_column(d, k1 + j, s1, s2, c.values.data()) != 0) return 1;
    }
    for (std::int32_t r = s1; r <= s2; ++r) {
      const auto row = static_cast<std::size_t>(r - s1);
      for (std::int32_t j = 0; j < n; ++j) {
        const Column& c = stretch[static_cast<std::size_t>(j)];
        at[0] = static_cast<std::uint8_t>(c.want & 0xFF);
        at[1] = static_cast<std::uint8_t>((c.want >> 8) & 0xFF);
        std::uint8_t* value = at + 2;
        if (c.kept == 8) {
          std::memcpy(value, c.values.data() + row * 8, 8);
        } else {
          std::memcpy(value, c.values.data() + row * c.read, c.kept);
          if (c.kept < c.want) std::memset(value + c.kept, ' ', c.want - c.kept);
        }
        // Moves on by the stored length, not by the bytes copied, so the next length lands where a
        // reader looks for it.
        at = value + c.want;
        if (!text) continue;
        const ColumnDescriptor& k = columns[static_cast<std::size_t>(j)];
        const char* shown = nullptr;
        // A value label is shown when labels are wanted, the variable has some and this value has
        // one; otherwise the value is formatted by its print format.
        if (labels && !k.values.empty() && matrix::dmm_label_text(d, k1 + j, value, &shown) == 0 && shown) {
          *text += shown;
        } else {
          char out[matrix::kTextBufferSize];
          matrix::dmm_value_text(k.record.string_width, k.record.print[0], k.record.print[1], k.record.print[2],
                                 value, out);
          *text += out;
        }
        if (j + 1 < n) *text += '\t';
      }
      if (text && r < r2) *text += '\n';
      if (r % 20 == 0) de_progress(r);
    }
  }
  de_progress(0);
  // The writing must end exactly at the size worked out beforehand; anything else is reported as
  // failure.
  return at == cells.data() + size ? 0 : 1;
}

std::unique_ptr<SavedBlock> de_snapshot(const Selection& s) {
  auto b = std::make_unique<SavedBlock>();
  EditorInstance* e = instance();
  matrix::DataMatrix* d = matrix::the_matrix();
  if (!e || !d) return nullptr;
  b->case_count = e->case_count;
  b->variable_count = e->variable_count;
  // Clipped to the data, compared unsigned so that 0 stays "none".
  auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  std::int32_t k1 = s.first_column, k2 = s.last_column, r1 = s.first_row, r2 = s.last_row;
  // A first column past the data, or negative and so huge when unsigned, means nothing is covered;
  // a last column like that becomes the final variable. With 2 variables, 2..5 becomes 2..2.
  if (u(k1) > u(e->variable_count)) k1 = 0;
  if (u(k2) > u(e->variable_count)) k2 = e->variable_count;
  if (k1 != 0) {
    // Rows wholly below the data end as 0, and the block then keeps its descriptors without cells.
    if (u(r1) > u(e->case_count)) r1 = 0;
    if (u(r2) > u(e->case_count)) r2 = e->case_count;
  } else {
    r1 = r2 = 0;
  }
  b->columns = k1 > 0 && k2 >= k1 ? k2 - k1 + 1 : 0;
  b->rows = r1 > 0 && r2 >= r1 ? r2 - r1 + 1 : 0;
  if (b->columns > 0 && build_descriptors(k1, k2, b->descriptors) != 0) return nullptr;
  if (b->rows > 0 && b->columns > 0 && build_cells(r1, r2, k1, b->descriptors, b->cells, nullptr, 0) != 0)
    return nullptr;
  // A last column of 0 can leave rows counted with no columns to hold them.
  if (b->columns == 0) b->rows = 0;
  return b;
}

TextShape count_text(const std::string& text) {
  TextShape shape;
  std::int32_t fields = 0;
  bool line_has = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR ends a line only when an LF follows; alone it is an ordinary character of a field.
    if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      ++shape.rows;
      shape.columns = std::max(shape.columns, line_has ? fields + 1 : 0);
      fields = 0;
      line_has = false;
      continue;
    }
    line_has = true;
    if (c == '\t') ++fields;
  }
  // Counts a last line that has no line end. After a final line end nothing has been seen, so no
  // row is added.
  if (line_has) {
    ++shape.rows;
    shape.columns = std::max(shape.columns, fields + 1);
  }
  return shape;
}

bool TextReader::next(std::string& field) {
  field.clear();
  if (line_ended_ || at_ >= text_.size()) return false;
  std::size_t end = at_;
  while (end < text_.size() && text_[end] != '\t' && text_[end] != '\n' &&
         !(text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n'))
    ++end;
  field = text_.substr(at_, end - at_);
  if (field.size() > static_cast<std::size_t>(kFieldLimit)) {
    field.resize(kFieldLimit);
    cut_ = true;
  }
  if (end >= text_.size()) {
    at_ = end;
    line_ended_ = true;
  } else if (text_[end] == '\t') {
    at_ = end + 1;
  } else {
    // The line end is consumed with the line's last field; the flag holds back the next line's
    // fields until end_row().
    at_ = end + (text_[end] == '\r' ? 2 : 1);
    line_ended_ = true;
  }
  return true;
}

// If the last field was read, the position is already on the next line and clearing the flag is
// enough. Otherwise the unread fields are skipped through the LF; skipping in both cases would
// lose a line.
void TextReader::end_row() {
  if (line_ended_) {
    line_ended_ = false;
    return;
  }
  while (at_ < text_.size() && text_[at_] != '\n') ++at_;
  if (at_ < text_.size()) ++at_;
}

// The note of a cut field survives, so a second pass does not hide what the first one found.
void TextReader::rewind() {
  at_ = 0;
  line_ended_ = false;
}

bool BlockReader::next(const std::uint8_t*& value, std::int32_t& length, std::int32_t& column) {
  // A block without cells stops here, since reading starts at 4, behind the total.
  if (at_ + 2 > block_.cells.size()) return false;
  length = block_.cells[at_] | (block_.cells[at_ + 1] << 8);
  if (at_ + 2 + static_cast<std::size_t>(length) > block_.cells.size()) return false;
  value = block_.cells.data() + at_ + 2;
  at_ += 2 + static_cast<std::size_t>(length);
  // Starting from -1, two columns give 0, 1, 0, 1, so the column returns to 0 at each new row.
  column_ = block_.columns > 0 ? (column_ + 1) % block_.columns : 0;
  column = column_;
  return true;
}

void BlockReader::rewind() {
  at_ = 4;
  column_ = -1;
}

}  // namespace zevo::grid::clipboard
