// The engine's value-label file, read while the engine may still append to
// it, the exported label routines, and the data matrix's per-variable label
// lists: loading, sorting and lookup.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevomem/zevomem.h"

namespace zevo::grid::matrix {
namespace {

// Reads value labels from the engine's label file and keeps a sorted list of them for each
// variable of the matrix. LABVLGET reads the records through label_read, which reopens the file if
// it seems too short, and dmm_load_labels sorts the list and stores it in the table. The lookups
// then search that list, exchanging values and texts through the shared buffers. The path must be
// set before a stream can be opened, and a list belongs to the table until dmm_free_labels
// releases it.
std::string the_label_path;

// Bytes of a record's text after its length byte.
std::int64_t text_bytes(int length) { return ((length >> 3) + 1) * 8 - 1; }

// Leaves the stream at its end, so callers must seek back before they read.
std::int64_t file_length(std::FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  return ftello(f);
}

}  // namespace

std::int64_t label_file_length(std::FILE* f) {
  const std::int64_t at = ftello(f);
  const std::int64_t length = file_length(f);
  if (at >= 0) fseeko(f, at, SEEK_SET);
  return length;
}

void label_path_set(const char* path) {
  // The whole path: a private scratch directory under a long TMP must not
  // lose its labels.
  if (path) the_label_path = path;
}

const std::string& label_path() { return the_label_path; }

// Entries start zeroed, so a label not read yet is null. A count of 0 gives a valid list without
// entries.
ValueLabelList* label_list_new(std::int32_t count) {
  auto* list = static_cast<ValueLabelList*>(mem_alloc_block(sizeof(ValueLabelList)));
  if (!list) return nullptr;
  std::memset(list, 0, sizeof *list);
  if (count > 0) {
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(ValueLabelEntry);
    list->entries = static_cast<ValueLabelEntry*>(mem_alloc_block(bytes));
    if (!list->entries) {
      mem_free_block(list);
      return nullptr;
    }
    std::memset(list->entries, 0, bytes);
    list->count = count;
  }
  return list;
}

// Reads at the current position and returns the number of items, or 0 when the file is too short
// even after reopening. The stream may be replaced on the way, so callers must go on with *stream
// and keep no copy of the old pointer.
std::size_t label_read(void* buffer, std::int16_t size, std::int16_t count, std::FILE** stream) {
  if (!stream || !*stream || !buffer || size <= 0 || count <= 0) return 0;
  const std::int64_t p = ftello(*stream);
  if (p < 0) return 0;
  // The position where the read must end. It is compared with the file length before reading, and
  // again after the file is reopened.
  const std::int64_t e = p + static_cast<std::int64_t>(size) * count;
  if (file_length(*stream) >= e && fseeko(*stream, p, SEEK_SET) == 0) {
    const std::size_t n = std::fread(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(count), *stream);
    if (n == static_cast<std::size_t>(count)) return n;
  }
  // The engine may have appended since the stream was opened: open the
  // file once more and look again.
  LABCLOSE(*stream);
  *stream = LABOPEN();
  if (!*stream || file_length(*stream) < e || fseeko(*stream, p, SEEK_SET) != 0) return 0;
  return std::fread(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(count), *stream);
}

// Strings compare by their bytes, up to 8; numbers must be compared as doubles, because the order
// of their bytes is not the order of their values.
int dmm_compare_values(const ValueLabelEntry* a, const ValueLabelEntry* b, std::int32_t string_width) {
  if (string_width > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min(string_width, 8));
    const int c = std::memcmp(a->value, b->value, n);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  double x, y;
  std::memcpy(&x, a->value, 8);
  std::memcpy(&y, b->value, 8);
  return x < y ? -1 : x > y ? 1 : 0;
}

void dmm_free_labels(DataMatrix* d, std::int32_t v) {
  if (!d || !d->table || v < 0 || v > d->entries_in_use) return;
  LABLFREE(d->table[v].labels);
  // Cleared so that a later load or free does not release the same list again.
  d->table[v].labels = nullptr;
}

int dmm_load_labels(DataMatrix* d, std::int32_t v) {
  // The current record must already be that of V: the label count and position are taken from it
  // without a check.
  if (!d || !d->current || !d->table || v < 1 || v > d->entries_in_use) return kNoArgument;
  dmm_free_labels(d, v);
  const VariableRecord& r = *d->current;
  // A label holds 8 value bytes: a long string has no value labels, and a
  // record that gives it some is not read.
  if (r.label_count <= 0 || r.string_width > 8) return 0;
  if (!d->label_stream) d->label_stream = LABOPEN();
  ValueLabelList* list = nullptr;
  const int code = LABVLGET(&d->label_stream, r.label_count, r.label_position, &list);
  if (code != 0) {
    // LABVLGET can hand out a partly read list together with an error; it is dropped whole, and
    // the variable is left without labels.
    LABLFREE(list);
    return code;
  }
  const std::int32_t width = r.string_width;
  // Equal values keep their order in the file, so a lookup finds the one that came first there.
  std::stable_sort(list->entries, list->entries + list->count,
                   [width](const ValueLabelEntry& a, const ValueLabelEntry& b) {
                     return dmm_compare_values(&a, &b, width) < 0;
                   });
  d->table[v].labels = list;
  return 0;
}

// Looks up the value in value_buffer and leaves its label in text_buffer. The list must already be
// in the table, since the function gives up before loading when there is none.
int dmm_find_label(DataMatrix* d, std::int32_t v) {
  if (!d || d->label_mode == 0 || !d->table || v < 1 || v > d->entries_in_use || !d->table[v].labels)
    return kNotFitting;
  if (dmm_load_variable(d, v, 1) != 0) return kNotFitting;
  const ValueLabelList* list = d->table[v].labels;
  // Tested again, because the load above may have changed the entry.
  if (!list) return kNotFitting;
  const std::int32_t s = d->current->string_width;
  std::uint8_t key[8];
  std::size_t n = 8;
  if (s > 0) {
    // Only the string's own width is compared, so bytes after it in the buffer do not matter.
    n = static_cast<std::size_t>(std::min(s, 8));
    std::memcpy(key, value_buffer(), n);
  } else {
    std::memcpy(key, value_buffer(), 8);
  }
  for (std::int32_t i = 0; i < list->count; ++i) {
    if (std::memcmp(list->entries[i].value, key, n) == 0) {
      const char* label = list->entries[i].label ? list->entries[i].label : "";
      std::snprintf(text_buffer(), kTextBufferSize, "%s", label);
      return 0;
    }
  }
  return kNotFitting;
}

// The reverse lookup: the label must match exactly, including case. If several values share a
// label, the first in sorted order is placed in value_buffer.
int dmm_label_value(DataMatrix* d, std::int32_t v, const char* label) {
  if (!d || !label || dmm_load_variable(d, v, 1) != 0 || v > d->entries_in_use) return kNotFitting;
  const ValueLabelList* list = d->table[v].labels;
  if (!list) return kNotFitting;
  for (std::int32_t i = 0; i < list->count; ++i) {
    if (list->entries[i].label && std::strcmp(list->entries[i].label, label) == 0) {
      std::memcpy(value_buffer(), list->entries[i].value, 8);
      return 0;
    }
  }
  return kNotFitting;
}

// The entries still belong to the table: the caller must not free them, and they end when the
// variable's labels are freed or loaded again.
int dmm_label_list(DataMatrix* d, std::int32_t v, ValueLabelEntry** entries, std::int32_t* count) {
  if (entries) *entries = nullptr;
  if (count) *count = 0;
  if (!d || dmm_load_variable(d, v, 1) != 0 || v > d->entries_in_use) return 0;
  const ValueLabelList* list = d->table[v].labels;
  if (!list) return 0;
  if (entries) *entries = list->entries;
  if (count) *count = list->count;
  return 0;
}

}  // namespace zevo::grid::matrix

using zevo::grid::matrix::label_list_new;
using zevo::grid::matrix::label_read;
using zevo::grid::matrix::text_bytes;

extern "C" FILE* LABOPEN(void) {
  const std::string& path = zevo::grid::matrix::label_path();
  if (path.empty()) return nullptr;
  return std::fopen(path.c_str(), "rb");
}

extern "C" void LABCLOSE(FILE* stream) {
  if (stream) std::fclose(stream);
}

// Returns 0 when all labels were read, 1 for a short file or bad position, 2 for bad arguments and
// 3 for lack of memory. With 1 or 3 a partial list may be in OUT, and the caller must free it.
extern "C" int32_t LABVLGET(FILE** stream, int32_t count, int32_t position, zevo_label_list** out) {
  if (out) *out = nullptr;
  if (!stream || !*stream || count <= 0 || !out) return 2;
  // A record takes at least 16 bytes: a count beyond what the file holds
  // from POSITION (as long as it is now, appends seen) gets no room for the
  // labels that are not there, and reads as a short file.
  std::int64_t size = zevo::grid::matrix::label_file_length(*stream);
  if (FILE* fresh = LABOPEN()) {
    size = std::max(size, zevo::grid::matrix::label_file_length(fresh));
    LABCLOSE(fresh);
  }
  // With 104 bytes in the file and position 40, there is room for 64 / 16 = 4 records; a request
  // for 6 is cut to 4 and ends with result 1.
  const std::int64_t room = position >= 0 && size > position ? (size - position) / 16 : 0;
  const bool short_file = room < count;
  if (short_file) count = static_cast<int32_t>(room);
  zevo_label_list* list = label_list_new(count);
  if (!list) return 3;
  *out = list;
  list->kind = 2;
  list->position = position;
  if (position < 0 || fseeko(*stream, position, SEEK_SET) != 0) {
    list->count = 0;
    return 1;
  }
  int result = short_file ? 1 : 0;
  std::int32_t read = 0;
  for (; read < count; ++read) {
    zevo_label_entry& e = list->entries[read];
    std::uint8_t length = 0;
    if (label_read(e.value, 8, 1, stream) != 1 || label_read(&length, 1, 1, stream) != 1) {
      // The entry is not counted, so half-read value bytes are cleared.
      std::memset(e.value, 0, 8);
      result = 1;
      break;
    }
    char text[256] = {};
    // The text is padded so that it and its length byte fill a multiple of 8: length 5 takes 7
    // bytes, length 8 takes 15. The longest, 255, takes 255 bytes and fits the buffer.
    const auto bytes = static_cast<std::int16_t>(text_bytes(length));
    if (label_read(text, bytes, 1, stream) != 1) {
      result = 1;
      // The value was read, so the entry stays in the list with an empty label.
      std::memset(text, 0, sizeof text);
    }
    e.label = static_cast<char*>(mem_alloc_block(static_cast<std::size_t>(length) + 1));
    if (!e.label) {
      result = 3;
      break;
    }
    std::memcpy(e.label, text, length);
    e.label[length] = '\0';
  }
  // Only the entries read are given.
  list->count = read;
  return result;
}

extern "C" int32_t LABVLMAX(FILE** stream, int32_t count, int32_t position, int16_t* maximum) {
  if (maximum) *maximum = 0;
  if (!stream || !*stream || count <= 0) return 2;
  // The extra 8 bytes step over the first value, to its length byte.
  if (position < 0 || fseeko(*stream, position, SEEK_SET) != 0 || fseeko(*stream, 8, SEEK_CUR) != 0) return 1;
  int16_t m = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::uint8_t length = 0;
    if (label_read(&length, 1, 1, stream) != 1) {
      // On a short file the caller still gets the longest length seen so far, along with result 1.
      if (maximum) *maximum = m;
      return 1;
    }
    m = std::max<int16_t>(m, length);
    // Skips the padded text and the next record's value, landing on the next length byte; after a
    // label of length 5 that is 7 + 8 = 15 bytes.
    if (fseeko(*stream, text_bytes(length) + 8, SEEK_CUR) != 0) {
      if (maximum) *maximum = m;
      return 1;
    }
  }
  if (maximum) *maximum = m;
  return 0;
}

extern "C" void LABLFREE(zevo_label_list* list) {
  if (!list) return;
  // The labels go first, since their pointers are held in the entries block freed next.
  for (int32_t i = 0; i < list->count; ++i) mem_free_block(list->entries[i].label);
  mem_free_block(list->entries);
  mem_free_block(list);
}
