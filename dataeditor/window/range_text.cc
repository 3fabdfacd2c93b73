// The cell-range text of data requests; see range_text.h.
#include "dataeditor/window/range_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Turns a data request into a block of tab-separated text and hands it to the requester.
// answer_data_request takes the item out of the event's bytes, range_text connects the data matrix
// and the dictionary, parse_cell_range turns the item into case and variable numbers, and
// build_range_text sizes and fills the block. Parser and builder see the file only through the
// functions in RangeFile and RangeCells, so they also work without a matrix. A block that is not
// handed over is freed here.
constexpr std::size_t kMaxNameField = 10;

// A case number field: decimal digits with an optional sign, within 32 bits.
bool case_number(std::string_view field, std::int64_t& value) {
  // The limit is tested after each digit, so v is at most INT32_MAX before the next one and v * 10
  // + 9 stays well within 64 bits. 99999999999 is refused at its tenth digit. An empty field or a
  // lone sign is refused too, and value is set only on success.
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  if (i >= field.size()) return false;
  std::int64_t v = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    v = v * 10 + (field[i] - '0');
    if (v > INT32_MAX) return false;
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

int parse_cell_range(const char* item, const RangeFile& file, CellRange& r) {
  // The range is filled step by step, so after an error it may hold part of an answer; use it only
  // with kRangeOk.
  r = CellRange{};
  r.last_case = file.case_count;
  const char* open = item ? std::strchr(item, '[') : nullptr;
  if (!open) {
    r.first_variable = 1;
    r.last_variable = file.variable_count;
    return kRangeOk;
  }
  std::string_view inside(open + 1);
  // Without a closing bracket, find gives npos and the rest of the item is taken.
  inside = inside.substr(0, inside.find(']'));
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    // Each single blank separates, so two in a row make an empty field: "[A  C]" gives "A", "" and
    // "C" and is refused below for its empty second name.
    const std::size_t blank = inside.find(' ', start);
    fields.push_back(inside.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  if (fields.size() < 2 || fields.size() > 4) return kRangeBadItem;
  for (int i = 0; i < 2; ++i)
    if (fields[i].empty() || fields[i].size() > kMaxNameField) return kRangeBadItem;
  // copy writes no NUL. The names end properly because CellRange starts zeroed and at most 10
  // characters go into 12 bytes.
  fields[0].copy(r.first_name, fields[0].size());
  fields[1].copy(r.last_name, fields[1].size());
  std::int64_t n = 0;
  if (fields.size() > 2) {
    // A first case beyond the file is an error, while a last case beyond it is cut to the case
    // count: with six cases, "2 99" becomes 2 to 6.
    if (!case_number(fields[2], n) || n < 0 || n > file.case_count) return kRangeBadCase;
    r.first_case = static_cast<std::int32_t>(n);
  }
  if (fields.size() > 3) {
    if (!case_number(fields[3], n) || n < 0) return kRangeBadCase;
    r.last_case = static_cast<std::int32_t>(std::min<std::int64_t>(n, file.case_count));
  }
  // "5 2" becomes 2 to 5. A last case of 0 moves to the front here and so brings in the line of
  // names.
  if (r.last_case < r.first_case) std::swap(r.first_case, r.last_case);
  r.first_variable = file.find_variable ? file.find_variable(r.first_name) : 0;
  r.last_variable = r.first_variable && file.find_variable ? file.find_variable(r.last_name) : 0;
  if (r.first_variable == 0 || r.last_variable == 0) return kRangeNoVariable;
  // Named the other way round, the variables are the same range.
  if (r.last_variable < r.first_variable) std::swap(r.first_variable, r.last_variable);
  return kRangeOk;
}

int build_range_text(std::int32_t first_case, std::int32_t first_variable, std::int32_t last_case,
                     std::int32_t last_variable, const RangeCells& cells, TK_GHANDLE* block) {
  if (!block || first_variable < 1 || last_variable < first_variable || first_case < 0 ||
      last_case < first_case)
    return kRangeTextFailed;
  *block = 0;
  // The line of names is not counted as a row: cases 0 to 6 give 6 rows, and the names get their
  // room from the 11 bytes per column added below.
  const std::int64_t rows = static_cast<std::int64_t>(last_case) - first_case + (first_case != 0 ? 1 : 0);
  const std::int64_t columns = static_cast<std::int64_t>(last_variable) - first_variable + 1;
  std::int64_t widths = 0;
  for (std::int32_t v = first_variable; v <= last_variable; ++v) {
    std::int32_t w = 0;
    if (!cells.display_width || !cells.display_width(v, w)) return kRangeTextFailed;
    widths += std::max(w, 0);
  }
  // Worked out in 64 bits: a block of more than 2 GB cannot be had.
  const std::int64_t size = (widths + columns + 1) * rows + 11 * columns;
  if (size <= 0 || size > INT32_MAX) return kRangeTextFailed;
  TK_GHANDLE handle = _GALLOC(static_cast<std::int32_t>(size));
  char* out = handle ? static_cast<char*>(_GLOCK(handle)) : nullptr;
  if (!out) {
    if (handle) _GFREE(handle);
    return kRangeTextFailed;
  }
  std::int64_t at = 0;
  // Used for failures once the block is locked: it is unlocked, then freed, and *block stays 0.
  auto fail = [&](int result) {
    _GUNLOCK(handle);
    _GFREE(handle);
    return result;
  };
  for (std::int32_t r = first_case; r <= last_case; ++r) {
    for (std::int32_t v = first_variable; v <= last_variable; ++v) {
      const char* text = nullptr;
      // The text is copied before the next one is asked for, so a source may reuse one buffer for
      // its texts.
      const bool had = r == 0 ? cells.name && cells.name(v, text) : cells.cell_text && cells.cell_text(v, r, text);
      if (!had || !text) return fail(kRangeTextFailed);
      const std::size_t n = std::strlen(text);
      // Tab inside a row, CR LF between rows, nothing after the last cell.
      const std::size_t separator = v < last_variable ? 1 : r < last_case ? 2 : 0;
      // The text, its separator and the final NUL must stay inside the block.
      if (at + static_cast<std::int64_t>(n + separator) + 1 > size) return fail(kRangeTextTooLong);
      std::memcpy(out + at, text, n);
      at += static_cast<std::int64_t>(n);
      if (separator == 1) out[at++] = '\t';
      if (separator == 2) {
        out[at++] = '\r';
        out[at++] = '\n';
      }
    }
  }
  out[at] = '\0';
  _GUNLOCK(handle);
  *block = handle;
  return kRangeOk;
}

TK_GHANDLE range_text(const char* item) {
  matrix::DataMatrix* d = matrix::the_matrix();
  if (!d) return 0;
  RangeFile file;
  std::int16_t error = 0;
  file.case_count = matrix::dmm_case_count(d, &error);
  if (error != 0) return 0;
  file.variable_count = link_dict_count(1, 0);
  file.find_variable = [](const char* name) { return link_find_variable(1, name); };
  CellRange range;
  // The parser's and the builder's separate error codes all become 0 from here on.
  if (parse_cell_range(item, file, range) != kRangeOk) return 0;
  RangeCells cells;
  cells.display_width = [d](std::int32_t v, std::int32_t& w) { return matrix::dmm_display_width(d, v, &w) == 0; };
  cells.name = [d](std::int32_t v, const char*& text) { return matrix::dmm_name(d, v, &text) == 0; };
  cells.cell_text = [d](std::int32_t v, std::int32_t k, const char*& text) {
    return matrix::dmm_cell_text(d, v, k, 0, 1, &text) == 0;
  };
  TK_GHANDLE block = 0;
  return build_range_text(range.first_case, range.first_variable, range.last_case, range.last_variable,
                          cells, &block) == kRangeOk
             ? block
             : 0;
}

void answer_data_request(IntraEvent& ev) {
  if (!ev.data || ev.data_size < kDataRequestSize) return;
  // The flag is cleared before the checks that follow, so their early returns leave the request
  // marked unanswered. memcpy is used because the fields lie in plain bytes that need not be
  // aligned.
  const std::int16_t answered = 0;
  std::memcpy(ev.data + 10, &answered, 2);
  std::int16_t format = 0;
  std::memcpy(&format, ev.data + 8, 2);
  if (format != 1) return;
  std::int32_t offset = 0;
  std::memcpy(&offset, ev.data + 4, 4);
  const char* item = nullptr;
  if (offset > 0 && offset < ev.data_size) {
    // The item's text must end inside the data.
    const void* end = std::memchr(ev.data + offset, '\0', static_cast<std::size_t>(ev.data_size - offset));
    if (!end) return;
    item = reinterpret_cast<const char*>(ev.data + offset);
  } else if (offset != 0) {
    return;
  }
  TK_GHANDLE block = range_text(item);
  if (block == 0) return;
  DataRequestAnswer answer = nullptr;
  std::memcpy(&answer, ev.data + 16, sizeof answer);
  if (!answer) {
    _GFREE(block);
    return;
  }
  // From here the block belongs to the procedure and is not freed in this function; the flag is
  // set only after the call.
  answer(format, block);
  const std::int16_t yes = 1;
  std::memcpy(ev.data + 10, &yes, 2);
}

}  // namespace zevo::grid
