// The model file's begin records, its chain of models and the readers of
// the lists a procedure writes after a begin record; see model_file.h.
// Words are 4 bytes in the machine's order; positions are the file layer's
// 1-based byte positions.
#include "engine/timeseries/model_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "engine/blocks/block_types.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/files/file_handles.h"
#include "engine/files/record_files.h"
#include "engine/timeseries/series_pass.h"
#include "zevo/files.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

constexpr char kModelFileName[] = " IOTSSP ";
constexpr std::int32_t kWordBytes = 4;
constexpr std::int32_t kBeginWords = 10;       // every begin record
constexpr std::int32_t kFirstPartWords = 31;   // a part-1 begin record

// The part counts of the thirty specifications.
constexpr std::array<std::int32_t, 31> kPartCounts = {
    0,                             // unused
    2, 4, 4, 2, 0, 2, 0, 4, 4, 2,  // 1..10
    0, 2, 2, 2, 0, 4, 4, 0, 0, 2,  // 11..20
    0, 0, 4, 0, 2, 4, 0, 0, 0, 0,  // 21..30
};

void put_word(std::uint8_t* at, std::int32_t v) { std::memcpy(at, &v, kWordBytes); }
std::int32_t word_at(const std::uint8_t* at) {
  std::int32_t v;
  std::memcpy(&v, at, kWordBytes);
  return v;
}

void read_words(std::int32_t handle, void* into, std::int32_t words) {
  std::int32_t size = kWordBytes;
  FVRDXN(&handle, into, &words, &size);
}

std::int32_t read_word(std::int32_t handle) {
  std::int32_t v = 0;
  read_words(handle, &v, 1);
  return v;
}

// The length of the model file, 0 when it cannot be had.
std::int64_t model_file_length(std::int32_t handle) {
  std::int64_t length = 0;
  files::guarded([&] { length = files::virtual_length(handle); });
  return length;
}

struct ListCells {
  std::int32_t unit;       // bytes of the cells INDEX counts
  std::int32_t per_item;   // cells per list item
};
ListCells cells_of(ListKind kind) {
  switch (kind) {
    case ListKind::kReals: return {8, 1};
    case ListKind::kNames: return {4, 2};
    case ListKind::kIntegers: break;
  }
  return {4, 1};
}

void give_back(std::int32_t& index, std::int32_t unit, std::int32_t& got, std::int32_t* w) {
  if (index > 0 && got > 0) FREMEM(&index, &unit, &unit, &got, w);
  index = 0;
  got = 0;
}

// A block of COUNT cells of UNIT bytes, or none (what was got given back).
bool take(std::int32_t& index, std::int32_t unit, std::int64_t count, std::int32_t& got, std::int32_t* w) {
  index = got = 0;
  if (count > INT32_MAX) return false;
  std::int32_t wanted = static_cast<std::int32_t>(count);
  GETMEM(&index, &unit, &wanted, &unit, &got, w);
  if (got >= wanted) return true;
  give_back(index, unit, got, w);
  return false;
}

void* cell_address(std::int32_t* w, std::int32_t index, std::int32_t unit) {
  return reinterpret_cast<std::uint8_t*>(w) + static_cast<std::size_t>(index - 1) * static_cast<std::size_t>(unit);
}

}  // namespace

std::int32_t model_file_handle() {
  const std::int32_t handle = CMNTIM.MODEL_FILE;
  if (handle < 1 || handle > files::kMaxHandle) return 0;
  // The handle may since have been given to another file under the same
  // or another name: never write the model there.
  const auto& block = files::file_layer().handles[handle];
  if (!block || block->kind != files::kVirtual || files::find_handle(kModelFileName) != handle) return 0;
  return handle;
}

std::int32_t words_of(std::int32_t count, std::int32_t unit) {
  const std::int32_t bytes = MEMUNS(&count, &unit);
  return bytes > 0 ? (bytes + 3) / 4 : bytes;
}

std::int32_t begin_words_after_length(std::int32_t part) {
  // Part number, specification, model name (8 bytes), procedure (12).
  std::int32_t words = words_of(1, 4) + words_of(1, 4) + words_of(2, 4) + words_of(3, 4);
  // The setting kept with the model, date and time (20 bytes), label (60).
  if (part == 1) words += words_of(1, 4) + words_of(5, 4) + words_of(15, 4);
  return words;
}

std::int32_t check_part(std::int32_t spec, std::int32_t part) {
  if (spec < 1 || spec > 30 || part < 1 || part > 10) return kSpecificationOrPartOutOfRange;
  const std::int32_t parts = kPartCounts[static_cast<std::size_t>(spec)];
  if (parts == 0) return kSpecificationHasNoModels;
  return part > parts ? kPartAboveCount : 0;
}

std::int32_t write_begin_record(std::int32_t part, std::int32_t len) {
  std::uint8_t record[kFirstPartWords * kWordBytes];
  std::memset(record, ' ', sizeof record);
  put_word(record, CMNTIM.LAST_PART_POS);
  put_word(record + 4, CMNTIM.LAST_MODEL_POS);
  put_word(record + 8, len + begin_words_after_length(part));
  put_word(record + 12, part);
  put_word(record + 16, CMNTGT.MODEL_SPEC);
  if (part == 2) name_model();
  std::memcpy(record + 20, CMATGT.MODEL_NAME, 8);
  std::memcpy(record + 28, CMATGT.PROC_NAME, 12);
  std::int32_t words = kBeginWords;
  if (part == 1) {
    put_word(record + 40, CMNTIM.TSET_INT_7);
    std::memcpy(record + 44, CMATGT.STAMP_DATE, 9);
    std::memcpy(record + 53, CMATGT.STAMP_TIME, 8);  // 3 blank filler bytes follow
    std::memcpy(record + 64, CMATIM.NEXT_MODEL_LABEL, 60);
    words = kFirstPartWords;
  }
  std::int32_t handle = model_file_handle(), size = kWordBytes, pos = 0;
  FVLODN(&handle, record, &words, &size, &pos);
  if (pos <= 0) return 0;  // the file layer has reported why
  if (part == 1) blocks::blank(CMATIM.NEXT_MODEL_LABEL);
  CMNTIM.LAST_PART_POS = pos;
  return pos;
}

bool read_begin_record(BeginRecord& r, std::int64_t room) {
  const std::int32_t handle = model_file_handle();
  std::uint8_t words[kFirstPartWords * kWordBytes]{};
  read_words(handle, words, kBeginWords);
  r.prev = word_at(words);
  r.link = word_at(words + 4);
  r.len = word_at(words + 8);
  r.part = word_at(words + 12);
  r.spec = word_at(words + 16);
  std::memcpy(r.name, words + 20, 8);
  std::memcpy(r.proc, words + 28, 12);
  if (r.part != 1) return true;
  if (room < std::int64_t{kFirstPartWords * kWordBytes}) return false;
  read_words(handle, words + 40, kFirstPartWords - kBeginWords);
  CMNTGT.MODEL_TSET_INT_7 = word_at(words + 40);
  std::memcpy(CMATGT.MODEL_DATE, words + 44, 9);
  std::memcpy(CMATGT.MODEL_TIME, words + 53, 8);
  std::memcpy(CMATGT.MODEL_LABEL, words + 64, 60);
  return true;
}

ModelSearch find_model(std::int32_t spec, std::span<char, 8> name, bool newest) {
  ModelSearch s;
  s.error = check_part(spec, 1);
  if (s.error != 0) return s;
  std::int32_t handle = model_file_handle();
  std::int32_t p = CMNTIM.LAST_MODEL_POS;
  // Each link must lead to an earlier record that lies whole in the file:
  // a damaged head or chain then ends the search instead of looping or
  // reading past the end.
  const std::int64_t length = p > 0 && handle != 0 ? model_file_length(handle) : 0;
  std::int64_t before = length + 1;
  BeginRecord found;
  while (p > 0) {
    if (p >= before || p - 1 + std::int64_t{kBeginWords * kWordBytes} > length) {
      if (handle == 0) FVPNT(&handle, &p);  // the file layer reports the missing file
      p = 0;
      break;
    }
    s.pos = p;
    FVPNT(&handle, &p);
    BeginRecord r;
    if (!read_begin_record(r, length - (p - 1))) {
      p = 0;
      break;
    }
    if (r.spec == spec) {
      s.found = 1;
      if (!newest && std::memcmp(name.data(), r.name, 8) != 0) s.found = -1;
    }
    if (s.found == 1) {
      found = r;
      break;
    }
    before = p;
    p = r.link;
  }
  if (s.found != 1) {
    s.error = newest ? kNoModel : kNoNamedModel;
    s.pos = std::min(p, 0);
    return s;
  }
  if (newest) std::memcpy(name.data(), found.name, 8);
  return s;
}

std::int32_t find_pointer(std::int32_t key, std::int32_t& count, std::int32_t& remain) {
  const std::int32_t handle = model_file_handle();
  std::int32_t pos = 0;
  while (remain > 0) {
    ++count;
    std::int32_t pair[2] = {0, 0};
    read_words(handle, pair, 2);
    --remain;
    if (pair[0] == key) pos = pair[1];
    if (pos != 0) break;
  }
  return pos;
}

std::int32_t read_list(std::int32_t handle, ListKind kind, bool keep, WorkspaceList list, std::int32_t* w) {
  const ListCells cells = cells_of(kind);
  const std::int32_t k = read_word(handle);
  std::int32_t index = 0, got = 0;
  if (k > 0) {
    const std::int64_t count = std::int64_t{k} * cells.per_item;
    if (!take(index, cells.unit, count, got, w)) return kListBeyondWorkspace;
    std::int32_t items = static_cast<std::int32_t>(count), size = cells.unit;
    FVRDXN(&handle, cell_address(w, index, cells.unit), &items, &size);
  }
  if (!keep) {
    give_back(index, cells.unit, got, w);
    return 0;
  }
  give_back(list.index, cells.unit, list.got, w);
  list.index = index;
  list.got = got;
  list.n = k;
  return 0;
}

std::int32_t read_pair_table(std::int32_t& n, std::int32_t& index1, std::int32_t& got1, std::int32_t& index2,
                             std::int32_t& got2, std::int32_t* w1, std::int32_t* w2) {
  give_back(index1, 4, got1, w1);
  give_back(index2, 4, got2, w2);
  const std::int32_t handle = model_file_handle();
  n = read_word(handle);
  if (n <= 0) return 0;
  if (!take(index1, 4, n, got1, w1) || !take(index2, 4, n, got2, w2)) {
    give_back(index1, 4, got1, w1);
    give_back(index2, 4, got2, w2);
    return kListBeyondWorkspace;
  }
  auto* keys = static_cast<std::uint8_t*>(cell_address(w1, index1, 4));
  auto* values = static_cast<std::uint8_t*>(cell_address(w2, index2, 4));
  std::int32_t pairs[512];
  for (std::int32_t done = 0; done < n;) {
    const std::int32_t run = std::min(n - done, 256);
    read_words(handle, pairs, 2 * run);
    for (std::int32_t i = 0; i < run; ++i, ++done) {
      std::memcpy(keys + 4 * static_cast<std::size_t>(done), &pairs[2 * i], 4);
      std::memcpy(values + 4 * static_cast<std::size_t>(done), &pairs[2 * i + 1], 4);
    }
  }
  return 0;
}

}  // namespace zevo::ts
