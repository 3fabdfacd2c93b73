// The merge executors (see merge_executors.h). Reads go through the file
// layer's partial case readers (FBPRD's, FPCPRD's for the earlier product's
// files) into each file's record buffer in the merge area (keyed) or
// straight into the case vector (unkeyed); nothing here allocates, so a run
// costs only its reads and moves.
#include "engine/casepass/merge_executors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/merge_tables.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/casepass/xsave_output.h"
#include "engine/files/binary_records.h"
#include "engine/files/earlier_product_records.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/text.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kNotInOrder = 5130, kTableDuplicate = 5131, kDuplicateKeys = 5132;
constexpr std::int32_t kAddNotInOrder = 5141, kMasterDuplicate = 5143;
constexpr double kSystemMissing = -1.7976931348623157e308;

// The next record of an input file by its read map (N triples) into INTO,
// with the earlier product's own reader for its files (EARLIER); true at
// its end, and at a failed read, whose number RUN keeps for the pass to
// give up on.
bool read_record(const MergeRun& run, std::int32_t handle, double* into, const std::int32_t* map, std::int32_t n,
                 bool compress, bool earlier) {
  bool eof = false;
  const std::span<const std::int32_t> triples(map, 3 * static_cast<std::size_t>(std::max(n, 0)));
  const std::int32_t rc = earlier ? files::read_earlier_partial_reported(handle, into, triples, 8, compress, eof)
                                  : files::read_binary_partial_reported(handle, into, triples, 8, compress, eof);
  if (rc != 0) {
    run.failed_read = rc;
    return true;
  }
  return eof;
}

// An input file of HANDLE ended with LEFT of the cases its header gives
// still to come: the count is the merge procedure's description of it.
void report_short_input(std::int32_t handle, std::int32_t left) {
  if (left <= 0) return;
  for (std::int32_t i = 0; i < blocks::kMergeFiles; ++i) {
    if (CMNMFL.HANDLE[i] != handle || CMNMFL.NCASES[i] < left) continue;
    report_short_file(CMNMFL.NCASES[i], CMNMFL.NCASES[i] - left);
    return;
  }
}

void fatal_merge_error(std::int32_t number) {
  std::int32_t kind = 1, level = -4;
  ERROR(&number, &kind, &level);
}

void write_line(const char* text, std::int32_t len) {
  std::int32_t unit = 2, cc = 1, n = 1;
  DSPLCK(&unit, &n);
  DSPLST(&unit, &cc, text, len, &len);
}

struct Keyed {
  const MergeRun& run;
  std::int32_t nby;
  const std::int32_t* types;
  std::int32_t key_size;

  explicit Keyed(const MergeRun& r)
      : run(r), nby(r.head[keyed::kKeys]), types(r.lists + r.head[keyed::kKeyTypes] - 1), key_size(0) {
    for (std::int32_t k = 0; k < nby; ++k) key_size += key_cells(types[k]);
  }
  std::int32_t* rec(std::int32_t i) const { return run.recs + (i - 1) * keyed::kCells; }
  double* buffer(std::int32_t i) const { return run.area + rec(i)[keyed::kBuffer] - 1; }
  double* saved(std::int32_t i) const { return run.area + rec(i)[keyed::kSavedKey] - 1; }
  bool ended(std::int32_t i) const { return rec(i)[keyed::kEnded] != 0; }
  std::int32_t compare(const double* a, const double* b) const { return compare_keys(a, b, types, nby); }

  // The next record of file I into its buffer; false at its end.
  bool read(std::int32_t i) const {
    std::int32_t* r = rec(i);
    if (r[keyed::kEnded]) return false;
    std::uint8_t eof = r[keyed::kCasesLeft] == 0 ? 1 : 0;
    if (!eof) {
      // A file of the earlier product (record field 40) has its own reader.
      const std::int32_t* map = run.lists + r[keyed::kReadMap] - 1;
      eof = read_record(run, r[keyed::kHandle], buffer(i), map, r[keyed::kReadEntries], r[keyed::kPartial] != 0,
                        r[keyed::kPcCells] != 0)
                ? 1
                : 0;
    }
    if (eof) {
      if (run.failed_read == 0) report_short_input(r[keyed::kHandle], r[keyed::kCasesLeft]);
      r[keyed::kEnded] = 1;
      return false;
    }
    if (r[keyed::kCasesLeft] > 0) --r[keyed::kCasesLeft];
    return true;
  }

  void list_key(std::int32_t i) const {
    list_merge_key(rec(i)[keyed::kHandle], buffer(i), types, nby, CMNGLB.PAGWID);
  }
  void save_key(std::int32_t i) const { std::memcpy(saved(i), buffer(i), static_cast<std::size_t>(key_size) * 8); }

  void first_call() const {
    for (std::int32_t i = 1; i <= run.files; ++i) {
      std::int32_t* r = rec(i);
      if (r[keyed::kHandle] == CMNSYS.INHDL && r[keyed::kCasesLeft] < 0) r[keyed::kCasesLeft] = -1;
      if (read(i)) save_key(i);
    }
  }

  void project(std::int32_t i) const {
    const std::int32_t* r = rec(i);
    project_case(reinterpret_cast<const std::byte*>(buffer(i)), reinterpret_cast<std::byte*>(run.case_vector),
                 r[keyed::kProjectionEntries], run.lists + r[keyed::kProjection] - 1);
  }
  void set_in(std::int32_t i, double value) const {
    const std::int32_t pos = rec(i)[keyed::kInVariable];
    if (pos > 0) run.case_vector[pos - 1] = value;
  }
};

}  // namespace

std::int32_t compare_keys(const double* a, const double* b, const std::int32_t* types, std::int32_t nby) {
  for (std::int32_t k = 0; k < nby; ++k) {
    if (types[k] == 0) {
      // A NaN from a damaged file orders below every number and equal to
      // another NaN: the order must be total, or a merge that looks for
      // the lowest key finds none and never ends.
      if (*a != *b) {
        const bool a_nan = std::isnan(*a), b_nan = std::isnan(*b);
        if (a_nan || b_nan) {
          if (a_nan != b_nan) return a_nan ? -1 : 1;
        } else {
          return *a < *b ? -1 : 1;
        }
      }
      ++a, ++b;
      continue;
    }
    std::int32_t one = 1, width = types[k];
    const std::int32_t c = ICMPNN(a, &one, b, &one, &width);
    if (c != 0) return c < 0 ? -1 : 1;
    a += key_cells(width), b += key_cells(width);
  }
  return 0;
}

void list_merge_key(std::int32_t handle, const double* key, const std::int32_t* types, std::int32_t nby,
                    std::int32_t width) {
  width = std::clamp(width, 40, 255);
  std::array<char, 256> line{};
  std::int32_t len = 0;
  if (handle == CMNSYS.INHDL) {
    std::memcpy(line.data(), "FILE *", 6);
    len = 6;
  } else {
    char name[8];
    FINFO2(&handle, name);
    std::memcpy(line.data(), "FILE ", 5);
    std::int32_t pos = 1, n = static_cast<std::int32_t>(sizeof CMNIO.FNAME), at = 6, room = width - 5, got = 0;
    FILFMT(CMNIO.FNAME, &pos, &n, line.data(), static_cast<std::int32_t>(line.size()), &at, &room, &got);
    len = 5 + got;
  }
  write_line(line.data(), len);
  line.fill(' ');
  std::memcpy(line.data(), "     KEY: ", 10);
  std::int32_t at = 11;  // the next field's position, from 1
  for (std::int32_t k = 0; k < nby; ++k) {
    const bool number = types[k] == 0;
    const std::int32_t field = number ? 9 : 8;
    if (at + field + 1 > width) {
      line[static_cast<std::size_t>(at - 1)] = '\'';
      write_line(line.data(), at);
      line.fill(' ');
      line[27] = '+';
      line[28] = '\'';
      at = 30;
    }
    if (number) {
      char text[32];
      const double v = *key;
      if (v == CMNGLB.SYSMIS) {
        std::snprintf(text, sizeof text, "%8s", ".");
      } else {
        // Whole values below 2^53 without decimals; the test keeps the
        // conversion inside the range of an integer.
        const bool whole = std::fabs(v) < 9007199254740992.0 && v == std::trunc(v);
        std::snprintf(text, sizeof text, "%8.*f", whole ? 0 : 2, v);
      }
      std::memcpy(line.data() + at - 1, text, std::min<std::size_t>(8, std::strlen(text)));
      ++key;
    } else {
      std::memcpy(line.data() + at - 1, key, 8);
      key += key_cells(types[k]);
    }
    at += field;
  }
  write_line(line.data(), at - 1);
}

void match_by_keys(const MergeRun& run, bool& end_of_data, bool& stop) {
  using namespace keyed;
  Keyed m(run);
  std::int32_t* head = run.head;
  const std::int32_t n = run.files;
  // Reads file I's next record; its comparison with the key it held, 1 at
  // its end; false after a fatal error.
  auto advance = [&](std::int32_t i, std::int32_t& cmp) {
    if (!m.read(i)) {
      cmp = 1;
      return true;
    }
    std::int32_t* r = m.rec(i);
    cmp = m.compare(m.buffer(i), m.saved(i));
    if (cmp < 0 || (cmp == 0 && r[kKind] != 3)) {
      m.list_key(i);
      if (cmp < 0 || r[kKind] == 1) {
        fatal_merge_error(cmp < 0 ? kNotInOrder : kTableDuplicate);
        stop = true;
        return false;
      }
      std::int32_t number = kDuplicateKeys, kind = 1, level = 2;
      ERROR(&number, &kind, &level);
      r[kKind] = 3;
    }
    m.save_key(i);
    return true;
  };
  if (head[kFirstCall]) {
    m.first_call();
    head[kFirstCall] = 0;
  }
  const std::int32_t first = head[kCarriedFirst];
  std::int32_t last = 1;
  end_of_data = first != 0;
  if (first == 1) {
    std::int32_t lowest = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      if (m.rec(i)[kKind] == 1 || m.ended(i)) continue;
      if (lowest == 0 || m.compare(m.buffer(i), m.buffer(lowest)) < 0) lowest = i;
    }
    if (lowest == 0) return;
    const double* key = m.buffer(lowest);
    for (std::int32_t i = 1; i <= n; ++i) {
      std::int32_t* r = m.rec(i);
      if (r[kKind] == 1) {
        std::int32_t cmp = 1;
        while (!m.ended(i) && (cmp = m.compare(m.buffer(i), key)) < 0)
          if (!advance(i, cmp)) return;
        r[kState] = m.ended(i) ? 1 : m.compare(m.buffer(i), key);
      } else {
        r[kState] = m.ended(i) || i < lowest ? 1 : m.compare(m.buffer(i), key);
      }
    }
  }
  end_of_data = false;
  for (std::int32_t i = n; i >= 1; --i) {
    const bool part = m.rec(i)[kState] == 0;
    if (part) m.project(i);
    m.set_in(i, part ? 1.0 : 0.0);
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t* r = m.rec(i);
    if (r[kKind] == 1 || r[kState] != 0) continue;
    std::int32_t cmp = 1;
    if (!advance(i, cmp)) {
      end_of_data = true;
      return;
    }
    r[kState] = cmp;
    if (cmp == 0) last = 0;
  }
  if (head[kFirst] > 0) run.case_vector[head[kFirst] - 1] = first ? 1.0 : 0.0;
  if (head[kLast] > 0) run.case_vector[head[kLast] - 1] = last ? 1.0 : 0.0;
  head[kCarriedFirst] = last;
}

namespace {

// The loser tree of the interleaving merge: node k (1 .. N - 1) keeps the
// file that lost there in record k + 1's state field, record 1's keeps the
// winner; the children of node k are 2k and 2k + 1, file i is leaf N + i - 1.
struct LoserTree {
  const Keyed& m;
  std::int32_t n;
  std::int32_t& node(std::int32_t k) const { return m.rec(k + 1)[keyed::kState]; }
  std::int32_t& winner() const { return m.rec(1)[keyed::kState]; }
  // True when file A comes before file B.
  bool before(std::int32_t a, std::int32_t b) const {
    const bool ea = m.ended(a), eb = m.ended(b);
    if (ea || eb) return ea == eb ? a < b : eb;
    const std::int32_t c = m.compare(m.buffer(a), m.buffer(b));
    return c != 0 ? c < 0 : a < b;
  }
  std::int32_t build(std::int32_t k) const {
    if (k >= n) return k - n + 1;
    const std::int32_t a = build(2 * k), b = build(2 * k + 1);
    const bool a_wins = before(a, b);
    node(k) = a_wins ? b : a;
    return a_wins ? a : b;
  }
  void build() const { winner() = n == 1 ? 1 : build(1); }
  void replay(std::int32_t file) const {
    std::int32_t current = file;
    for (std::int32_t k = (file + n - 1) / 2; k >= 1; k /= 2) {
      if (before(node(k), current)) std::swap(node(k), current);
    }
    winner() = current;
  }
};

// UPDATE's apply step: the cells FILE's projection map moves replace the
// case's where they hold a value: a number that is not missing, a string
// that is not all blanks (a string moves whole).
void apply_update(const Keyed& m, std::int32_t file) {
  const std::int32_t* r = m.rec(file);
  const std::int32_t* types = m.run.lists + m.run.head[keyed::kLast] - 1;
  const std::int32_t ntypes = -m.run.head[keyed::kFirst];
  const std::int32_t* map = m.run.lists + r[keyed::kProjection] - 1;
  const double* dense = m.buffer(file);
  for (std::int32_t e = 0; e < r[keyed::kProjectionEntries]; ++e, map += 3) {
    for (std::int32_t c = 0; c < map[1];) {
      const std::int32_t target = map[0] + c;
      const std::int32_t width = target <= ntypes ? types[target - 1] : 0;
      if (width > 0) {
        const std::int32_t cells = std::min(key_cells(width), map[1] - c);
        const char* text = reinterpret_cast<const char*>(dense);
        const std::int32_t bytes = std::min(width, cells * 8);
        if (std::any_of(text, text + bytes, [](char ch) { return ch != ' '; }))
          std::memcpy(m.run.case_vector + target - 1, dense, static_cast<std::size_t>(cells) * 8);
        dense += cells, c += cells;
      } else {
        if (*dense != kSystemMissing) m.run.case_vector[target - 1] = *dense;
        ++dense, ++c;
      }
    }
    dense += map[2];
  }
}

}  // namespace

void add_by_keys(const MergeRun& run, bool& end_of_data, bool& stop) {
  using namespace keyed;
  Keyed m(run);
  std::int32_t* head = run.head;
  const bool update = head[kFirst] < 0;
  LoserTree tree{m, run.files};
  if (head[kFirstCall]) {
    m.first_call();
    tree.build();
    head[kFirstCall] = 0;
  }
  end_of_data = true;
  std::int32_t w = tree.winner();
  if (m.ended(w)) return;
  end_of_data = false;
  for (std::int32_t i = 1; i <= run.files; ++i) m.set_in(i, 0.0);
  if (!update && head[kFirst] > 0) run.case_vector[head[kFirst] - 1] = head[kCarriedFirst] ? 1.0 : 0.0;
  // Moves file I on past the record just delivered; false after a fatal error.
  auto advance = [&](std::int32_t i) {
    m.save_key(i);
    if (m.read(i)) {
      const std::int32_t cmp = m.compare(m.buffer(i), m.saved(i));
      if (cmp < 0 || (update && i == 1 && cmp == 0)) {
        m.list_key(i);
        fatal_merge_error(cmp < 0 ? kAddNotInOrder : kMasterDuplicate);
        end_of_data = stop = true;
        return false;
      }
    }
    tree.replay(i);
    return true;
  };
  m.project(w);
  m.set_in(w, 1.0);
  if (!advance(w)) return;
  const double* key = m.saved(w);
  if (!update) {
    const std::int32_t next = tree.winner();
    const bool last = m.ended(next) || m.compare(m.buffer(next), key) != 0;
    if (head[kLast] > 0) run.case_vector[head[kLast] - 1] = last ? 1.0 : 0.0;
    head[kCarriedFirst] = last ? 1 : 0;
    return;
  }
  for (std::int32_t next = tree.winner(); !m.ended(next) && m.compare(m.buffer(next), key) == 0;
       next = tree.winner()) {
    apply_update(m, next);
    m.set_in(next, 1.0);
    if (!advance(next)) return;
  }
}

void merge_without_keys(const MergeRun& run, bool& end_of_data) {
  using namespace unkeyed;
  std::int32_t* head = run.head;
  end_of_data = true;
  for (std::int32_t k = 0; k < run.files; ++k) {
    const std::int32_t pos = run.recs[k * kCells + kInVariable];
    if (pos > 0) run.case_vector[pos - 1] = 0.0;
  }
  for (std::int32_t k = 0; k < run.files; ++k) {
    std::int32_t* r = run.recs + k * kCells;
    if (head[kFirstCall] && r[kHandle] == CMNSYS.INHDL && r[kState] != 0) r[kState] = -1;
    if (r[kState] == 0) continue;
    // A file of the earlier product has its own reader, by the same map.
    const std::int32_t* map = run.lists + r[kReadMap] - 1;
    const bool eof =
        read_record(run, r[kHandle], run.case_vector, map, r[kReadEntries], r[kPartial] != 0, r[kPcFlag] != 0);
    if (run.failed_read != 0) return;
    if (eof) {
      report_short_input(r[kHandle], r[kCasesLeft]);
      r[kState] = 0;
      continue;
    }
    if (r[kCasesLeft] > 0) --r[kCasesLeft];
    end_of_data = false;
    if (r[kInVariable] > 0) run.case_vector[r[kInVariable] - 1] = 1.0;
    if (head[kMode] == 1) break;
  }
  head[kFirstCall] = 0;
}

}  // namespace zevo::casepass
