// The data matrix proper: creation and closing, the visible block, the
// reading and writing of cells through the cell window, case insertion and
// deletion, and the engine's events that keep the variable table in step.
#include "dataeditor/matrix/data_matrix.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"

namespace zevo::grid::matrix {
namespace {

// The table's first size and the amount it grows by each time.
constexpr std::int32_t kTableStep = 1000;

// One buffer serves all reads and writes of cells: reads leave the value here and dmm_write_cell
// stores what it finds here. Any later read overwrites it, so use or copy the value first.
std::uint8_t the_value_buffer[kValueBufferSize];
char the_text_buffer[kTextBufferSize];
double machine_sysmis = -DBL_MAX;
double machine_highest = DBL_MAX;
// The next double above -DBL_MAX, so the default system-missing value lies just below the lowest
// valid one. INTRAPRINI replaces all three.
double machine_lowest = std::nextafter(-DBL_MAX, 0.0);
// Counts requests to the data manager; cells answered from the window do not add to it.
std::int64_t reads = 0;
// Made at the first INTRADICREP that needs it and then reused, so the new definition can be
// compared with the cached one.
VariableRecord* scratch_record = nullptr;

// Opened on first use. The window is allocated from this heap and must be given back to the same
// one.
MEM_HEAP dmm_heap() {
  static MEM_HEAP heap = 0;
  if (heap == 0) heap = mem_heap_open("DMM");
  return heap;
}

// A field beyond the payload reads as 0, as in read16; the memcpy allows for unaligned offsets.
std::int32_t read32(const IntraEvent& ev, int at) {
  std::int32_t v = 0;
  if (ev.data && ev.data_size >= at + 4) std::memcpy(&v, ev.data + at, 4);
  return v;
}
std::int16_t read16(const IntraEvent& ev, int at) {
  std::int16_t v = 0;
  if (ev.data && ev.data_size >= at + 2) std::memcpy(&v, ev.data + at, 2);
  return v;
}
// The -1 keeps a missing byte apart from every real value, 0 to 255, so a test for 1 fails on a
// short payload.
int byte_at(const IntraEvent& ev, int at) {
  return ev.data && ev.data_size > at ? ev.data[at] : -1;
}

void reset_entry(VariableEntry& e) { e = VariableEntry{}; }

// Null means that V has no table entry, which can happen for a valid variable after the table
// failed to grow. Callers then work from the dictionary record alone.
VariableEntry* entry_of(DataMatrix* d, std::int32_t v) {
  if (!d->table || v < 0 || v > d->entries_in_use) return nullptr;
  return &d->table[v];
}

// Drops the cached records and label lists of variables FIRST to LAST.
void drop_cached(DataMatrix* d, std::int32_t first, std::int32_t last) {
  // Clamping lets callers pass a range wider than the table in use. Column widths and alignments
  // stay, since only records and labels are dropped.
  first = std::max(first, 1);
  last = std::min(last, d->entries_in_use);
  for (std::int32_t v = first; v <= last; ++v) {
    dmm_free_record(d->table[v].record);
    d->table[v].record = nullptr;
    dmm_free_labels(d, v);
  }
}

// A first variable of 0 marks the window as empty: window_offset then finds no cell, and
// fill_window fetches every row anew. The bytes themselves are left alone.
void empty_window(DataMatrix* d) {
  d->window_first_variable = d->window_last_variable = 0;
  d->window_first_case = d->window_last_case = 0;
  d->window_row_length = 0;
}

bool grow_table(DataMatrix* d) {
  const std::size_t bytes = static_cast<std::size_t>(d->table_capacity + kTableStep) * sizeof(VariableEntry);
  void* grown = std::realloc(d->table, bytes);
  // On failure realloc leaves the old block valid, so the table and its capacity are still right
  // when this returns.
  if (!grown) return false;
  d->table = static_cast<VariableEntry*>(grown);
  // The added part comes uninitialised from realloc and must be reset before anything reads its
  // pointers.
  for (std::int32_t i = d->table_capacity; i < d->table_capacity + kTableStep; ++i) reset_entry(d->table[i]);
  d->table_capacity += kTableStep;
  return true;
}

std::int32_t window_size_from_environment() {
  const char* text = std::getenv("DMB_SIZE");
  if (!text) return kDefaultWindowSize;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Text without a number, an overflow or a size outside 256 to 1048576 gives the default.
  // Trailing text is ignored, so "4096k" counts as 4096.
  if (end == text || errno != 0 || v < 256 || v > 1048576) return kDefaultWindowSize;
  return static_cast<std::int32_t>(v);
}

// May load V into d->current when V has no cached record, so do not rely on d->current across this
// call.
std::int32_t cell_length(DataMatrix* d, std::int32_t v) { return dmm_cell_bytes(d, v); }

int manager_get(DataMatrix* d, std::int32_t k, std::int32_t position, std::int32_t w, void* out) {
  ++reads;
  return manager::fdm_get(d->view, k, position, w, out);
}

// Where each variable of a window row lies in a case: loaded once per
// refill, so that fetching rows copies no records.
struct RowCell {
  // With known false the cell cannot be read, and fetch_row fills it with a substitute instead of
  // asking the manager.
  std::int32_t position = 0, length = 8;
  bool string = false, known = false;
};

std::vector<RowCell> row_cells(DataMatrix* d, std::int32_t first, std::int32_t last) {
  std::vector<RowCell> cells;
  cells.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
  for (std::int32_t v = first; v <= last; ++v) {
    RowCell c;
    c.length = cell_length(d, v);
    // This leaves d->current at the last variable loaded. A caller that needs another variable's
    // record after a refill must load it again, as dmm_cell_text does.
    if (dmm_load_variable(d, v, 0) == 0) {
      c.known = true;
      c.position = d->current->position;
      c.string = d->current->string_width > 0;
    }
    cells.push_back(c);
  }
  return cells;
}

// Fills one case's row of the window at DST; a cell that cannot be read
// holds blanks (a string) or the system-missing value.
void fetch_row(DataMatrix* d, std::int32_t k, const std::vector<RowCell>& cells, std::uint8_t* dst) {
  // The cells lie side by side without padding, so DST moves on by each cell's length even when
  // the read failed; the later columns would shift otherwise.
  for (const RowCell& c : cells) {
    if (!c.known || manager_get(d, k, c.position, c.length, dst) != 0) {
      if (c.string)
        std::memset(dst, ' ', static_cast<std::size_t>(c.length));
      else
        std::memcpy(dst, &machine_sysmis, 8);
    }
    dst += c.length;
  }
}

// An empty range gives 0, which window_offset relies on when it asks for the bytes before the
// window's first variable.
std::int64_t range_bytes(DataMatrix* d, std::int32_t first, std::int32_t last) {
  std::int64_t sum = 0;
  for (std::int32_t v = first; v <= last; ++v) sum += cell_length(d, v);
  return sum;
}

// Chooses the window's variables for a read of V; the row length, 0 when
// not even V fits.
std::int32_t window_columns(DataMatrix* d, std::int32_t v, std::int32_t& first, std::int32_t& last) {
  // Columns are chosen so that all visible cases fit. With 20 visible cases and 8-byte cells a
  // column costs 160 bytes, so a window of 4096 bytes takes 25 of them.
  const std::int64_t n = std::max(1, d->last_visible_case - d->first_visible_case + 1);
  const std::int64_t size = d->window_size;
  std::int64_t sum = cell_length(d, v);
  if (n * sum > size) return 0;
  // A read left of the window makes V the last column and extends leftwards, so further steps to
  // the left find their cells already loaded.
  if (v < d->window_first_variable) {
    first = last = v;
    while (first > 1 && n * (sum + cell_length(d, first - 1)) <= size) sum += cell_length(d, --first);
    return static_cast<std::int32_t>(sum);
  }
  // The mirror case: V becomes the first column and the window extends to the right.
  if (v > d->window_last_variable) {
    first = last = v;
    while (last < d->variable_count && n * (sum + cell_length(d, last + 1)) <= size)
      sum += cell_length(d, ++last);
    return static_cast<std::int32_t>(sum);
  }
  first = d->window_first_variable;
  last = std::min(d->window_last_variable, d->variable_count);
  // The present columns already fit with at least as many rows as are now needed, so they and
  // their row length can stay.
  if (d->window_last_case - d->window_first_case + 1 >= n && last == d->window_last_variable)
    return d->window_row_length;
  sum = range_bytes(d, first, last);
  while (n * sum > size && !(first == v && last == v)) {
    // Gives up the column farther from V, and the left one on a tie, so V itself stays. With
    // columns 3 to 10 and V = 5, columns 10, 9 and 8 go first, then 3.
    const bool drop_right = first == v || (last != v && last - v > v - first);
    if (drop_right)
      sum -= cell_length(d, last--);
    else
      sum -= cell_length(d, first++);
  }
  return n * sum > size ? 0 : static_cast<std::int32_t>(sum);
}

// Refills the window around cell (V, K).
int fill_window(DataMatrix* d, std::int32_t v, std::int32_t k) {
  std::int32_t lo = std::max(1, d->first_visible_case);
  std::int32_t hi = std::min(d->last_visible_case, d->case_count);
  // No visible block is set, or it lies past the last case: the window then holds the row of K
  // alone.
  if (hi < lo) lo = hi = k;
  std::int32_t first = 0, last = 0;
  const std::int32_t length = window_columns(d, v, first, last);
  // Returns before anything is changed, so the old window stays valid.
  if (length == 0) return kNotFitting;
  const std::int32_t rows = std::min<std::int64_t>(hi - lo + 1, d->window_size / length);
  while (hi - lo + 1 > rows) {
    // Rows are given up at the end farther from K, and at the bottom on a tie.
    if (hi - k >= k - lo)
      --hi;
    else
      ++lo;
  }
  const std::size_t row = static_cast<std::size_t>(length);
  // Held rows can be reused only if their layout is the same, that is, the same columns and the
  // same row length.
  const bool same = first == d->window_first_variable && last == d->window_last_variable &&
                    length == d->window_row_length && d->window_first_case > 0;
  const std::int32_t wf = d->window_first_case, wl = d->window_last_case;
  std::uint8_t* w = d->window;
  const std::vector<RowCell> cells = row_cells(d, first, last);
  // The block moved down and overlaps the held rows. With 1 to 20 held and 6 to 25 wanted, rows 6
  // to 20 move to the front and only 21 to 25 are fetched.
  if (same && wf <= lo && lo <= wl && wl < hi) {
    std::memmove(w, w + (lo - wf) * row, (wl - lo + 1) * row);
    for (std::int32_t c = wl + 1; c <= hi; ++c) fetch_row(d, c, cells, w + (c - lo) * row);
  } else if (same && lo < wf && wf <= hi && hi <= wl) {
    // The block moved up. With 6 to 25 held and 1 to 20 wanted, rows 6 to 20 move back by five
    // rows. The move must come first, because the fetched rows 1 to 5 overwrite the place where
    // the held ones lay.
    std::memmove(w + (wf - lo) * row, w, (hi - wf + 1) * row);
    for (std::int32_t c = lo; c < wf; ++c) fetch_row(d, c, cells, w + (c - lo) * row);
  } else if (!(same && lo == wf && hi == wl)) {
    // Any other change fetches all rows; if neither rows nor columns changed, nothing is read.
    for (std::int32_t c = lo; c <= hi; ++c) fetch_row(d, c, cells, w + (c - lo) * row);
  }
  d->window_first_variable = first;
  d->window_last_variable = last;
  d->window_first_case = lo;
  d->window_last_case = hi;
  d->window_row_length = length;
  return 0;
}

// The window offset of cell (V, K), -1 when the window does not hold it.
std::int64_t window_offset(DataMatrix* d, std::int32_t v, std::int32_t k) {
  if (d->window_first_variable == 0 || v < d->window_first_variable || v > d->window_last_variable ||
      k < d->window_first_case || k > d->window_last_case)
    return -1;
  // Whole rows before K plus the cells before V. With first case 11, first variable 4 and three
  // 8-byte columns, cell (6, 13) lies at 2 * 24 + 16 = 64.
  return static_cast<std::int64_t>(k - d->window_first_case) * d->window_row_length +
         range_bytes(d, d->window_first_variable, v - 1);
}

// The view can stay null with STATUS 0 when opening a compressed file is put off, so a false
// result is not by itself an error. dmm_event goes by STATUS.
bool reopen_view(DataMatrix* d, const IntraEvent& ev, int& status) {
  status = 0;
  if (ev.number == INTRADEACT) {
    manager::WorkFileDescription w;
    const auto size = static_cast<std::size_t>(std::max(0, ev.data_size));
    const bool described = manager::parse_work_file(ev.data, size, w);
    // A compressed file is read once the system-missing value is known.
    if (!described || w.compressed != 1 || manager::fdm_sysmis_known())
      d->view = manager::fdm_open(described ? &w : nullptr, status);
  } else {
    d->view = manager::fdm_open_empty(status);
  }
  return d->view != nullptr;
}

}  // namespace

std::uint8_t* value_buffer() { return the_value_buffer; }
char* text_buffer() { return the_text_buffer; }
double sysmis_value() { return machine_sysmis; }
double highest_value() { return machine_highest; }
double lowest_value() { return machine_lowest; }
// Returned by reference, so a caller can also set the count.
std::int64_t& manager_reads() { return reads; }

DataMatrix* the_matrix() {
  EditorInstance* e = instance();
  return e ? static_cast<DataMatrix*>(e->data_matrix) : nullptr;
}

manager::DataView* the_view() {
  DataMatrix* d = the_matrix();
  return d ? d->view : nullptr;
}

int dmm_create(void*, DataMatrix** out, std::int32_t* second, std::int32_t* third) {
  if (second) *second = 0;
  if (third) *third = 0;
  if (!out) return kNoMemory;
  *out = nullptr;
  auto* d = new (std::nothrow) DataMatrix();
  if (!d) return kNoMemory;
  // The data manager's view opens with the working file's data (INTRADEACT)
  // or a new empty file (INTRANEWDATA).
  d->default_record = dmm_new_record();
  d->edit_record = dmm_new_record();
  d->table = static_cast<VariableEntry*>(std::malloc(kTableStep * sizeof(VariableEntry)));
  d->window_size = window_size_from_environment();
  d->window = static_cast<std::uint8_t*>(mem_heap_alloc(static_cast<std::size_t>(d->window_size), dmm_heap(), "window"));
  // One check covers all four allocations. dmm_destroy tests the table and the window before using
  // them, so it can take apart a matrix that is only partly built.
  if (!d->default_record || !d->edit_record || !d->table || !d->window) {
    dmm_destroy(d);
    return kNoMemory;
  }
  d->table_capacity = kTableStep;
  // malloc does not initialise the entries; they must be reset before one is read.
  for (std::int32_t i = 0; i < kTableStep; ++i) reset_entry(d->table[i]);
  empty_window(d);
  dmm_default_format(d);
  dmm_reset_default(d);
  *out = d;
  return 0;
}

void dmm_destroy(DataMatrix* d) {
  if (!d) return;
  dmm_close(d);
  // The cached records and labels hang from the table's entries, so they go before the table
  // itself.
  if (d->table) drop_cached(d, 1, d->entries_in_use);
  std::free(d->table);
  dmm_free_record(d->current);
  dmm_free_record(d->default_record);
  dmm_free_record(d->edit_record);
  if (d->window) mem_heap_free(d->window, dmm_heap());
  delete d;
}

int dmm_reset_default(DataMatrix* d) {
  if (d && d->default_record && d->edit_record) dmm_copy_record(d->edit_record, d->default_record);
  return 0;
}

// Only notes the block. The window follows at the next read that misses it and asks for a refill.
int dmm_set_view(DataMatrix* d, std::int32_t fv, std::int32_t lv, std::int32_t fc, std::int32_t lc) {
  if (!d) return 0;
  d->first_visible_variable = fv;
  d->last_visible_variable = lv;
  d->first_visible_case = fc;
  d->last_visible_case = lc;
  return 0;
}

int dmm_set_label_mode(DataMatrix* d, std::int16_t mode) {
  if (!d) return 0;
  d->label_mode = mode;
  // Records cached earlier may lack their labels. Dropping them and forgetting the current
  // variable makes the next load fetch the record and, in this mode, its labels too.
  if (mode != 0) {
    drop_cached(d, 1, d->entries_in_use);
    d->current_variable = 0;
  }
  return 0;
}

int dmm_close(DataMatrix* d) {
  if (!d) return 0;
  manager::fdm_close(d->view);
  // Clearing the pointers keeps a closed view or stream from being used again. The table, records
  // and window stay, so a new view can be opened on the same matrix.
  d->view = nullptr;
  LABCLOSE(d->label_stream);
  d->label_stream = nullptr;
  return 0;
}

// Holds nothing: kind 0 succeeds even without a matrix, any other kind just needs one.
bool dmm_lock(DataMatrix* d, int kind) { return kind == 0 || d != nullptr; }

// Asks the engine's dictionary, whereas d->variable_count is kept by the events in dmm_event.
std::int32_t dmm_variable_count(DataMatrix*) { return link_dict_count(1, 0); }

std::int32_t dmm_case_count(DataMatrix* d, std::int16_t* error) {
  int status = 0;
  std::int64_t n = 0;
  if (d && d->view) n = manager::fdm_case_count(d->view, status);
  if (error) *error = static_cast<std::int16_t>(status);
  // Without a view the count is 0 with no error; a count beyond 32 bits is cut to INT32_MAX.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX));
}

// On success d->current holds variable N and d->current_variable is N. Records come from the table
// when cached, otherwise from the dictionary, and are then cached. Most methods here call this
// before using d->current, which a load of another variable overwrites.
int dmm_load_variable(DataMatrix* d, std::int32_t n, std::int16_t labels) {
  if (!d || n < 1 || n > d->variable_count) return kStoreRange;
  if (!d->current && !(d->current = dmm_new_record())) return kRefused;
  VariableEntry* e = entry_of(d, n);
  if (e && e->record) {
    if (n == d->current_variable) {
      if (d->label_mode == 0 && labels && !e->labels) dmm_load_labels(d, n);
      return 0;
    }
    dmm_copy_record(d->current, e->record);
    d->current_variable = n;
    if (d->label_mode == 0 && labels && !e->labels) dmm_load_labels(d, n);
  } else {
    // Set to 0 before the fetch, so that a failure cannot leave a partly filled record passing for
    // a loaded variable.
    d->current_variable = 0;
    const int code = dmm_fetch_record(n, d->current);
    // kRefused is let through: the record is cached and the load counts as done.
    if (code != 0 && code != kRefused) return code;
    d->current_variable = n;
    if (e) {
      e->record = dmm_new_record();
      if (e->record) dmm_copy_record(e->record, d->current);
      if (d->label_mode != 0 || labels) dmm_load_labels(d, n);
    }
  }
  if (e) {
    const VariableRecord& r = *d->current;
    // A width of -1 means not chosen yet. A string column takes its width up to 16, a number its
    // print width, and both at least the name's length: a string of 3 named by 9 characters gets
    // 9.
    if (e->column_width == -1) {
      int w = r.string_width > 0 ? std::min<int>(r.string_width, 16) : r.print[1];
      w = std::max<int>(w, static_cast<int>(std::strlen(r.name)));
      e->column_width = static_cast<std::int16_t>(w);
    }
    // Only strings get alignment 0 here; a number's entry keeps -1.
    if (e->alignment == -1 && r.string_width > 0) e->alignment = 0;
  }
  return 0;
}

// Gives 8 for a number as well as for a variable out of range or not loadable. With a cached
// record d->current is left untouched; otherwise the load changes it.
std::int16_t dmm_cell_bytes(DataMatrix* d, std::int32_t v) {
  if (!d || v < 1 || v > d->variable_count) return 8;
  const VariableEntry* e = entry_of(d, v);
  const VariableRecord* r = e && e->record ? e->record : nullptr;
  if (!r) {
    if (dmm_load_variable(d, v, 0) != 0) return 8;
    r = d->current;
  }
  return r->string_width > 0 ? r->string_width : 8;
}

// Unlike dmm_cell_bytes, this makes V the current variable when it can be loaded. The result is 0
// either way, with 8 bytes as the answer for a failure.
int dmm_value_bytes(DataMatrix* d, std::int32_t v, std::int32_t* out) {
  std::int32_t n = 8;
  if (d && dmm_load_variable(d, v, 0) == 0 && d->current->string_width > 0) n = d->current->string_width;
  if (out) *out = n;
  return 0;
}

namespace {

// dmm_read_cell; READ tells whether the value buffer holds the cell's value
// (a refill that found no room reports 1 after the value was read).
int read_cell(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int32_t* length,
              bool& read) {
  read = false;
  if (length) *length = 8;
  if (!d || v < 1 || v > d->variable_count || k < 1 || k > d->case_count) {
    // Leaves an empty string in the buffer instead of the previous cell's value.
    the_value_buffer[0] = 0;
    return kReadRange;
  }
  int code = dmm_load_variable(d, v, 0);
  if (code != 0) return code;
  // The width is taken before any refill, because fill_window loads other variables into
  // d->current.
  const std::int32_t w = d->current->string_width > 0 ? d->current->string_width : 8;
  const std::int64_t at = window_offset(d, v, k);
  if (at >= 0) {
    std::memcpy(the_value_buffer, d->window + at, static_cast<std::size_t>(w));
    read = true;
  } else {
    // The cell is read on its own first, so its value is in the buffer even if the refill then
    // finds no room.
    code = manager_get(d, k, d->current->position, w, the_value_buffer);
    read = code == 0;
    if (code == 0 && refill) code = fill_window(d, v, k);
  }
  if (code == 0 && length) *length = w;
  return code;
}

}  // namespace

int dmm_read_cell(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int32_t* length) {
  bool read = false;
  return read_cell(d, v, k, refill, length, read);
}

// Reads past the window directly from the view. That gives current values because dmm_write_cell
// passes each value on to the view too. The whole column counts as one read.
int dmm_read_column(DataMatrix* d, std::int32_t v, std::int32_t first, std::int32_t last, std::uint8_t* out) {
  if (!d || v < 1 || v > d->variable_count || first < 1 || last > d->case_count || last < first || !out)
    return kReadRange;
  if (const int code = dmm_load_variable(d, v, 0); code != 0) return code;
  const std::int32_t w = d->current->string_width > 0 ? d->current->string_width : 8;
  ++reads;
  return manager::fdm_get_range(d->view, first, last, d->current->position, w, out);
}

int dmm_cell_value(DataMatrix* d, std::int32_t v, std::int32_t k, const void** value, std::int32_t* length) {
  std::int32_t n = 8;
  const int code = dmm_read_cell(d, v, k, 0, &n);
  // A cell that cannot be read still gives a result of 0 if its variable loads: a string becomes
  // empty with length 1, a number system-missing with length 8.
  if (code != 0) {
    if (!d || dmm_load_variable(d, v, 0) != 0) {
      if (value) *value = nullptr;
      if (length) *length = 0;
      return code == 0 ? kStoreRange : code;
    }
    if (d->current->string_width > 0) {
      the_value_buffer[0] = 0;
      n = 1;
    } else {
      std::memcpy(the_value_buffer, &machine_sysmis, 8);
      n = 8;
    }
  }
  // The copy keeps the result apart from later cell reads, but the next call that fills the text
  // buffer overwrites it.
  std::memcpy(the_text_buffer, the_value_buffer, static_cast<std::size_t>(std::min(n, kTextBufferSize)));
  if (value) *value = the_text_buffer;
  if (length) *length = n;
  return 0;
}

int dmm_cell_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int16_t labels,
                  const char** text) {
  the_text_buffer[0] = '\0';
  if (text) *text = the_text_buffer;
  if (!d || v < 1 || v > d->variable_count || k < 1 || k > d->case_count) return 0;
  // From here a cell that exists but cannot be read shows a dot, whereas one outside the matrix
  // shows nothing.
  std::snprintf(the_text_buffer, kTextBufferSize, ".");
  // A window too small for the column still read the value: show it.
  std::int32_t n = 0;
  bool read = false;
  read_cell(d, v, k, refill, &n, read);
  if (!read) return 0;
  // dmm_find_label looks up what is in the value buffer, so the cell must have been read first. If
  // it finds no label, the value is formatted below.
  if (labels && d->label_mode != 0 && dmm_find_label(d, v) == 0) return 0;
  // Loads V again because a refill may have left another variable in d->current.
  if (dmm_load_variable(d, v, 0) != 0) return 0;
  const VariableRecord& r = *d->current;
  char out[kTextBufferSize];
  dmm_value_text(r.string_width, r.print[0], r.print[1], r.print[2], the_value_buffer, out);
  std::memcpy(the_text_buffer, out, sizeof out);
  return 0;
}

// Differs from dmm_cell_text in that an unreadable cell gives empty text, not a dot, and labels
// play no part.
int dmm_edit_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, const char** text) {
  the_text_buffer[0] = '\0';
  if (text) *text = the_text_buffer;
  std::int32_t n = 0;
  if (!d) return 0;
  bool read = false;
  read_cell(d, v, k, refill, &n, read);
  if (!read || dmm_load_variable(d, v, 0) != 0) return 0;
  const VariableRecord& r = *d->current;
  char out[kTextBufferSize];
  _DMBBIN2EDIT(r.string_width, r.print[0], r.print[1], r.print[2], 0, the_value_buffer, out);
  std::memcpy(the_text_buffer, out, sizeof out);
  return 0;
}

int dmm_label_text(DataMatrix* d, std::int32_t v, const void* value, const char** text) {
  if (text) *text = the_text_buffer;
  if (!d || !value) return kNotFitting;
  // VALUE must hold at least the cell's width, 8 bytes for a number. The value buffer's former
  // content is lost.
  std::memcpy(the_value_buffer, value, static_cast<std::size_t>(dmm_cell_bytes(d, v)));
  return dmm_find_label(d, v);
}

// The caller puts the value into the value buffer first, padded to the full width of V. K is not
// checked here; dmm_set_cell_text and dmm_set_cell_from check it before they call.
int dmm_write_cell(DataMatrix* d, std::int32_t v, std::int32_t k) {
  if (!d || dmm_load_variable(d, v, 0) != 0) return 0;
  const std::int32_t w = d->current->string_width > 0 ? d->current->string_width : 8;
  const std::int64_t at = window_offset(d, v, k);
  // The window is updated along with the view; otherwise a later read of a cell it holds would
  // still show the old value.
  if (at >= 0) std::memcpy(d->window + at, the_value_buffer, static_cast<std::size_t>(w));
  const int code = manager::fdm_put(d->view, k, d->current->position, w, the_value_buffer);
  mark_cell(v, k);
  return code;
}

int dmm_set_cell_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t mode, const char* text) {
  if (!d || dmm_load_variable(d, v, 0) != 0 || k < 1 || k > d->case_count) return kStoreRange;
  // Mode 3 clears the cell by storing whatever empty text converts to; a null text is treated the
  // same way.
  if (mode == 3 || !text) text = "";
  const VariableRecord& r = *d->current;
  const int code = dmm_text_value(r.string_width, r.print[0], text, the_value_buffer);
  // Mode 1 writes only if the text converts, while higher modes write in any case. Mode 0 just
  // tries the conversion and reports its code.
  if (code != 0 && mode == 1) mode = 0;
  if (mode > 0) dmm_write_cell(d, v, k);
  return code;
}

// Copies a value described by record S into a cell that may be of another type. Equal types are
// copied directly, a string for a number goes through dmm_set_cell_text, and a number for a string
// is formatted with S's print format. MODE matters only for string to number.
int dmm_set_cell_from(DataMatrix* d, std::int32_t v, std::int32_t k, const VariableRecord* s, std::int32_t mode,
                      const void* x) {
  if (!d || !s || !x || dmm_load_variable(d, v, 0) != 0 || k < 1 || k > d->case_count) return kStoreRange;
  const std::int32_t tw = d->current->string_width, sw = s->string_width;
  if (tw > 0 && sw > 0) {
    // A shorter source is padded with blanks: 3 bytes into a width of 8 leave five blanks. A
    // longer one is cut to the target's width.
    if (sw < tw) std::memset(the_value_buffer, ' ', static_cast<std::size_t>(tw));
    std::memcpy(the_value_buffer, x, static_cast<std::size_t>(std::min(tw, sw)));
  } else if (tw == 0 && sw == 0) {
    std::memcpy(the_value_buffer, x, 8);
  } else if (tw == 0) {
    char text[kTextBufferSize] = {};
    // One byte less than the buffer is copied, so the zeroed array always ends the text.
    std::memcpy(text, x, static_cast<std::size_t>(std::min(sw, kTextBufferSize - 1)));
    return dmm_set_cell_text(d, v, k, mode, text);
  } else {
    char text[kTextBufferSize + 8] = {};
    std::int32_t type = s->print[0], width = std::min<std::int32_t>(s->print[1], kTextBufferSize - 1),
                 decimals = s->print[2], ierr = 0;
    if (manager::OutputConversion out = manager::conversion_out())
      out(static_cast<const double*>(x), &type, &width, &decimals, text, width, &ierr);
    // A failed conversion copies no characters, so the cell is filled with blanks.
    if (ierr != 0) width = 0;
    std::memset(the_value_buffer, ' ', static_cast<std::size_t>(tw));
    std::memcpy(the_value_buffer, text, static_cast<std::size_t>(std::min(width, tw)));
  }
  // A zero after the value lets the buffer be read as text; the index is held to the buffer's last
  // byte.
  the_value_buffer[std::min(tw > 0 ? tw : 8, kValueBufferSize - 1)] = 0;
  dmm_write_cell(d, v, k);
  return 0;
}

int dmm_insert_case(DataMatrix* d, std::int32_t k) {
  if (!d) return kStoreRange;
  const int code = manager::fdm_insert_case(d->view, k);
  if (code != 0) return code;
  ++d->case_count;
  // Rows from K on move down by one, so a window reaching K or beyond is stale. One that ends
  // before K stays valid.
  if (k <= d->window_last_case) empty_window(d);
  mark_rows(k, kEmptyFirst);
  return 0;
}

int dmm_delete_cases(DataMatrix* d, std::int32_t first, std::int32_t last) {
  if (!d) return kStoreRange;
  const int code = manager::fdm_delete_cases(d->view, first, last);
  if (code != 0) return code;
  // Both ends are included: deleting 5 to 8 takes off 4 cases.
  d->case_count = std::max(0, d->case_count - (last - first + 1));
  if (first <= d->window_last_case) empty_window(d);
  mark_rows(first, kEmptyFirst);
  return 0;
}

int dmm_reserve_cases(DataMatrix* d, std::int32_t count) {
  if (!d || !d->view) return manager::kBadState;
  return manager::fdm_room_for(d->view, count);
}

int dmm_case_selected(DataMatrix* d, std::int32_t k) {
  // Without a view the answer is 0, although fdm_case_selected counts a case it cannot judge as
  // selected.
  return d && d->view && manager::fdm_case_selected(d->view, k) ? 1 : 0;
}

// ---- engine events -----------------------------------------------------------

namespace {
// The number of the request being waited for, 0 for none. completion_word hands it out by
// reference, and INTRAREQDONE with the same number clears it.
std::int32_t request_completion = 0;
}

int dmm_event(DataMatrix* d, IntraEvent& ev) {
  if (!d) return 0;
  const auto size = static_cast<std::size_t>(std::max(0, ev.data_size));
  // The manager sees each event first, with the view as it was before the event. Its result is
  // returned unless opening a file fails below.
  int result = manager::fdm_event(d->view, ev.number, ev.data, size);
  if (ev.number == INTRAREQDONE && read32(ev, 0) == request_completion) request_completion = 0;
  switch (ev.number) {
    case INTRADICVOID:
      // The dictionary events act only if byte 0 is 1; an absent byte reads as -1 and is ignored.
      if (byte_at(ev, 0) != 1) break;
      // Must come before entries_in_use is set to 0, since drop_cached goes no further than that
      // count.
      drop_cached(d, 1, d->entries_in_use);
      d->variable_count = 0;
      d->first_visible_variable = d->last_visible_variable = 0;
      d->first_visible_case = d->last_visible_case = 0;
      d->default_name_counter = 0;
      d->entries_in_use = 0;
      d->current_variable = 0;
      reset_entry(d->table[0]);
      empty_window(d);
      break;
    case INTRADICADD: {
      if (byte_at(ev, 0) != 1) break;
      const std::int32_t m = read32(ev, 1);
      const std::int32_t old = d->variable_count;
      ++d->variable_count;
      // Entry 0 takes a slot too, so a capacity of 1000 serves variables 1 to 999, and the table
      // grows before the next one.
      if (d->entries_in_use >= d->table_capacity - 1 && !grow_table(d)) {
        // The table stays as it is: later variables answer from their
        // dictionary records each time, without cached widths.
        drop_cached(d, m, d->entries_in_use);
        empty_window(d);
        d->current_variable = 0;
        break;
      }
      ++d->entries_in_use;
      reset_entry(d->table[d->entries_in_use]);
      // The records from M on hold outdated positions. They are freed before the entries shift,
      // while each still has one owner.
      drop_cached(d, m, d->entries_in_use);
      if (m >= 1) {
        // Runs from the top down so that no entry is overwritten before it has moved. With M = 3
        // and five variables, 5 goes to 6, 4 to 5 and 3 to 4, and widths travel along. The minimum
        // keeps the target within the table when it holds fewer entries than there are variables.
        for (std::int32_t v = std::min(old, d->entries_in_use - 1); v >= m; --v) d->table[v + 1] = d->table[v];
        if (m <= d->entries_in_use) reset_entry(d->table[m]);
      }
      if (m <= d->window_last_variable) empty_window(d);
      if (d->current_variable >= m) d->current_variable = 0;
      break;
    }
    case INTRADICREP: {
      if (byte_at(ev, 0) != 1) break;
      const std::int32_t n = read32(ev, 1);
      if (n < 1 || n > d->variable_count) break;
      VariableEntry* e = entry_of(d, n);
      bool same_width = false;
      // Without a cached record there is nothing to compare, so the width counts as changed.
      if (e && e->record) {
        if (!scratch_record) scratch_record = dmm_new_record();
        if (scratch_record && dmm_fetch_record(n, scratch_record) == 0)
          same_width = scratch_record->string_width == e->record->string_width;
      }
      if (same_width) {
        // With the width unchanged the cells lie where they did, so the window and the other
        // variables' records can stay.
        drop_cached(d, n, n);
      } else {
        // A new width moves the variables behind N within a case, so their cached positions and
        // the window's layout are no longer right.
        drop_cached(d, n, d->variable_count);
        empty_window(d);
      }
      if (d->current_variable == n || !same_width) d->current_variable = 0;
      break;
    }
    case INTRADICDEL: {
      if (byte_at(ev, 0) != 1) break;
      const std::int32_t f = read32(ev, 1), l = read32(ev, 5);
      if (f < 1 || l < f) break;
      const std::int32_t old = d->variable_count;
      // A range reaching past the last variable is cut there, so the count below covers only
      // variables that exist.
      const std::int32_t last = std::min(l, old);
      if (f > last) break;
      const std::int32_t count = last - f + 1;
      d->variable_count -= count;
      // Frees records and labels before the shift below overwrites the pointers to them.
      drop_cached(d, f, old);
      const std::int32_t in_use = d->entries_in_use;
      // Deleting 3 to 4 of 7 moves entries 5, 6 and 7 to 3, 4 and 5. Five stay in use, and the
      // leftovers at 6 and 7 are reset below.
      for (std::int32_t v = last + 1; v <= in_use; ++v) d->table[v - count] = d->table[v];
      d->entries_in_use = std::max(0, std::min(in_use, old) - count);
      for (std::int32_t v = d->entries_in_use + 1; v <= in_use; ++v) reset_entry(d->table[v]);
      if (f <= d->window_last_variable) empty_window(d);
      if (d->current_variable >= f) d->current_variable = 0;
      break;
    }
    case INTRADEWRK: {
      if (byte_at(ev, 4) != 1) break;
      LABCLOSE(d->label_stream);
      d->label_stream = nullptr;
      // The stated length is limited to the bytes after the 5-byte head, so the path is not read
      // past the payload.
      const std::int32_t length = std::clamp(read32(ev, 0), 0, std::max(ev.data_size - 5, 0));
      label_path_set(std::string(reinterpret_cast<const char*>(ev.data + 5), static_cast<std::size_t>(length)).c_str());
      break;
    }
    case INTRADEACT:
    case INTRANEWDATA: {
      // The old view and label stream close before the new file opens, and the window is emptied
      // because its rows came from the old view.
      dmm_close(d);
      empty_window(d);
      d->case_count = 0;
      int status = 0;
      reopen_view(d, ev, status);
      if (status != 0) return status;
      if (ev.number == INTRADEACT) {
        std::int16_t error = 0;
        d->case_count = dmm_case_count(d, &error);
        if (error != 0) return error;
        // The case count goes back to the sender in bytes 12 to 15 of the event's own payload, if
        // it is long enough.
        if (ev.data && ev.data_size >= 16) std::memcpy(ev.data + 12, &d->case_count, 4);
      }
      break;
    }
    case INTRAPRINI:
      // The three values change together or not at all. The manager's own copy of the first one
      // needs only 8 bytes.
      if (ev.data && ev.data_size >= 24) {
        std::memcpy(&machine_sysmis, ev.data, 8);
        std::memcpy(&machine_highest, ev.data + 8, 8);
        std::memcpy(&machine_lowest, ev.data + 16, 8);
      }
      break;
    case INTRAPRCCF:
      dmm_set_currencies(ev.data, size);
      break;
    case INTRAPREF: {
      static char key[21] = {};
      // The name is looked up while the key is still empty and then kept for later events.
      if (key[0] == '\0') link_setting_key_name(115, key, sizeof key);
      const std::int16_t n = read16(ev, 4);
      // The name's N characters start at byte 8. N must lie within the payload and within the 20
      // characters the key can hold before anything is compared.
      if (read32(ev, 0) == 250 && n > 0 && ev.data_size >= 8 + n && n <= 20 &&
          std::strncmp(reinterpret_cast<const char*>(ev.data + 8), key, static_cast<std::size_t>(n)) == 0)
        dmm_default_format(d);
      break;
    }
    case INTRAEXITNOW:
      dmm_close(d);
      break;
    default:
      break;
  }
  return result;
}

std::int32_t& completion_word() { return request_completion; }

// Resets the static values of this library only. The matrix itself, the heap and the scratch
// record are left as they are.
void dmm_reset_library() {
  request_completion = 0;
  machine_sysmis = -DBL_MAX;
  machine_highest = DBL_MAX;
  machine_lowest = std::nextafter(-DBL_MAX, 0.0);
  reads = 0;
  label_path_set("");
  std::memset(the_value_buffer, 0, sizeof the_value_buffer);
  the_text_buffer[0] = '\0';
}

}  // namespace zevo::grid::matrix
