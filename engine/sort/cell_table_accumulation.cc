// Case accumulation into keyed cell tables. TMAPUL is the per-case path of
// every data pass that builds tables: it reads each node's operations as
// they stand, looks up each table once and touches each value word once,
// and allocates only when a table needs a new record block.
#include "engine/sort/cell_table_accumulation.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/table_blocks.h"
#include "engine/sort/cell_table_catalogue.h"
#include "engine/sort/cell_table_runs.h"
#include "zevo/text.h"
#include "zevo/workspace.h"

namespace zevo::sort {
namespace {

// Node cells (offsets from its first cell).
constexpr std::int32_t kNodeNext = 1, kNodeSize = 2, kNodeTable = 3, kNodeKeys = 4;

// Tables of at least this many cells have their chains fetched ahead;
// smaller ones stay in the cache from case to case.
constexpr std::int32_t kLargeTable = 4096;
constexpr std::int32_t kAhead = 8;

// Below this the square of a deviation could underflow.
constexpr double kTinyDeviation = 1.5e-154;

}  // namespace

std::int32_t append_node(TableSpace& s, std::int32_t& head, std::int32_t table, const std::int32_t* key_positions,
                         const std::int32_t* operands, const std::int32_t* operations) {
  check_table(s, table);
  const std::int32_t kl = s.at(table + kKeyLength), nv = s.at(table + kValueWords);
  if (kl > kMaxKeyWords) table_error(13920);
  if (head < 0) table_error(13906);
  std::int32_t last = 0;
  std::int64_t left = s.most_nodes();
  for (std::int32_t node = head; node != 0; node = s.at(node + kNodeNext)) {
    if (!s.holds(node, 4) || s.at(node) != kNodeMark || --left < 0) table_error(13906);
    last = node;
  }
  // Every argument is checked before the node is made, so that a refused
  // node leaves the list as it was.
  for (std::int32_t k = 0; k < kl; ++k)
    if (key_positions[k] < 0) table_error(13907);
  for (std::int32_t i = 0; i < nv;) {
    const std::int32_t op = operations[i];
    const std::int32_t span = op == 10 ? 2 : op == 11 ? 3 : 1;
    if (op < 0 || op > 11 || i + span > nv) table_error(13909);
    if (operands[i] < 0 || (span > 1 && operands[i + 1] < 0)) table_error(13908);
    i += span;
  }
  const std::int32_t size = kl + 2 * nv + 4;
  const std::int32_t node = s.take_cells(size);
  if (node == 0) return -1;
  count_cells(size);
  s.put(node, kNodeMark);
  s.put(node + kNodeNext, 0);
  s.put(node + kNodeSize, size);
  s.put(node + kNodeTable, table);
  for (std::int32_t k = 0; k < kl; ++k) s.put(node + kNodeKeys + k, key_positions[k]);
  const std::int32_t operand_at = node + kNodeKeys + kl, operation_at = operand_at + nv;
  for (std::int32_t i = 0; i < nv;) {
    const std::int32_t op = operations[i];
    const std::int32_t span = op == 10 ? 2 : op == 11 ? 3 : 1;
    s.put(operand_at + i, operands[i]);
    s.put(operation_at + i, op);
    if (span > 1) {
      s.put(operand_at + i + 1, operands[i + 1]);
      s.put(operation_at + i + 1, 0);
    }
    if (span > 2) {
      s.put(operand_at + i + 2, 0);
      s.put(operation_at + i + 2, 0);
    }
    i += span;
  }
  if (head == 0) head = node;
  else s.put(last + kNodeNext, node);
  return 0;
}

std::int32_t finish_run(TableSpace& s, std::int32_t* numbers, std::int32_t run) {
  if (run <= 0 || !s.holds(run, kRunCells)) table_error(13903);
  const std::int32_t used = s.at(run + kPositionsUsed);
  for (std::int32_t k = 0; k < used; ++k) numbers[k] = std::abs(numbers[k]);
  std::int32_t head = 0, status = 0;
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0 && status == 0;
       entry = s.at(entry + kNextEntry)) {
    if (!s.holds(entry, kEntryCells)) table_error(13903);
    status = append_node(s, head, s.at(entry + kEntryTable), s.cell_address(s.at(entry + kKeyPositions)),
                         s.cell_address(s.at(entry + kOperands)), s.cell_address(s.at(entry + kOperations)));
  }
  std::int32_t buffer = 0;
  if (status == 0) {
    buffer = s.take_reals(used);
    if (buffer == 0) status = 1;
  }
  if (status != 0) {
    // The run stays unfinished and keeps no nodes, so that TMDETM
    // releases it whole.
    if (head != 0) release_node_list(s, head);
    return status;
  }
  std::int32_t list = s.at(run + kPositionList), unit = 4, elsize = 4;
  std::int32_t capacity = s.at(run + kPositionCapacity), keep = used;
  KPMEM(&list, &unit, &keep, &elsize, &capacity, s.w());
  for (std::int32_t k = 0; k < used; ++k) s.put_real(buffer + k, 0.0);
  s.put(run + kValueBuffer, buffer);
  s.put(run + kPositionCapacity, used);
  s.put(run + kNodeListHead, head);
  return 0;
}

namespace {

// The test of a string variable's WIDTH bytes against the bound texts,
// apart from the numeric path that runs per case in most runs.
[[gnu::noinline]] bool string_test(std::int32_t test, const double* x, const double* bounds, std::int32_t width) {
  const std::int32_t n = (width + 7) / 8, one = 1;
  const std::int32_t below = ICMPNN(x, &one, bounds, &one, &width);
  switch (test) {
    case 2: return below > 0;
    case 4: return below < 0;
    default: {
      const std::int32_t above = ICMPNN(x, &one, bounds + n, &one, &width);
      return test == 3 ? below >= 0 && above <= 0 : below < 0 || above > 0;
    }
  }
}

// One chunk of a string minimum (operations 4 and 5) or maximum (6 and 7)
// against the word at WORD: the comparison state after it. Out of line,
// so that the numeric operations keep their values in registers.
[[gnu::noinline]] std::int32_t string_chunk(std::int32_t op, double x, std::byte* word, double marker,
                                            std::int32_t state) {
  double old;
  std::memcpy(&old, word, 8);
  if (op == 4 || op == 6) {
    state = op == 4 ? 1 : -1;
    if (IOBCCP(&x, &marker) == 0) return state;
    state = old == marker ? (op == 4 ? -1 : 1) : IOBCCP(&x, &old);
  } else if (state == 0) {
    state = IOBCCP(&x, &old);
  }
  if (op == 4 || op == 5 ? state < 0 : state > 0) std::memcpy(word, &x, 8);
  return state;
}

}  // namespace

void set_indicators(std::int32_t record_width, const std::int32_t* records, std::int32_t count,
                    const double* store, double* value_buffer, const double* case_values) {
  const double sysmis = CMNGLB.SYSMIS;
  for (std::int32_t r = 0; r < count; ++r) {
    const std::int32_t* record = records + static_cast<std::int64_t>(r) * record_width;
    const std::int32_t p = record[1], v = record[2], code = record[3], width = record[4], a = record[5];
    const StatisticCode* row = statistic_code(code);
    if (!row || row->test == 1) continue;
    double& indicator = value_buffer[p - 1];
    if (indicator == sysmis) continue;
    bool holds;
    if (width == 0) {
      // The second bound is read only by the tests that have one.
      const double x = case_values[v - 1], lo = store[a - 1];
      switch (row->test) {
        case 2: holds = x > lo; break;
        case 3: holds = lo <= x && x <= store[a]; break;
        case 4: holds = x < lo; break;
        default: holds = x < lo || x > store[a]; break;
      }
    } else {
      holds = string_test(row->test, case_values + (v - 1), store + (a - 1), width);
    }
    indicator = holds ? 1.0 : 0.0;
  }
}

std::int32_t add_case(TableSpace& space, std::int32_t head, double marker, std::int32_t mode,
                      const double* value_buffer, std::int32_t positions) {
  // A copy whose address stays here, so that the stores into the workspace
  // do not make the compiler read the view again after each one.
  TableSpace s = space;
  if (head < 0) table_error(13906);
  if (mode != 0 && mode != 1) table_error(13911);
  double* key = CMNTMK.KEY;
  // Every position is checked once, where it is read.
  const std::uint32_t limit = positions > 0 ? static_cast<std::uint32_t>(positions) : 0;
  auto value = [limit, value_buffer](std::int32_t p) {
    if (static_cast<std::uint32_t>(p) - 1u >= limit) [[unlikely]]
      table_error(13907);
    return value_buffer[p - 1];
  };
  // First every node, its table and its key positions are checked, so that
  // a damaged list adds the case nowhere; the chains that large tables will
  // walk are fetched meanwhile, so that the lookups of several tables wait
  // for memory together rather than one after another. Cells are read at
  // fixed offsets from the first byte of their node or header.
  std::array<std::int32_t, kAhead> heads{};
  std::int32_t ahead = 0;
  std::int64_t left = s.most_nodes();
  for (std::int32_t node = head; node != 0;) {
    if (!s.holds(node, 4) || --left < 0) table_error(13906);
    const std::byte* const n = s.element_cells(node);
    if (cell_in(n, 0) != kNodeMark) table_error(13906);
    const std::int32_t table = cell_in(n, kNodeTable);
    check_table(s, table);
    const std::byte* const t = s.element_cells(table);
    const std::int32_t kl = cell_in(t, kKeyLength), nv = cell_in(t, kValueWords);
    if (kl > kMaxKeyWords || cell_in(n, kNodeSize) != kl + 2 * nv + 4 || !s.holds(node, kl + 2 * nv + 4))
      table_error(13906);
    for (std::int32_t k = 0; k < kl; ++k) value(cell_in(n, kNodeKeys + k));
    const std::int32_t b = cell_in(t, kBucketCount);
    if (kl > 0 && b > 1 && cell_in(t, kCellCount) >= kLargeTable && ahead < kAhead) {
      for (std::int32_t k = 0; k < kl; ++k) key[k] = value_buffer[cell_in(n, kNodeKeys + k) - 1];
      const auto hash = static_cast<std::uint32_t>(key_hash(key, kl));
      const std::int32_t bucket = cell_in(t, kBucketBlock) + static_cast<std::int32_t>(hash % static_cast<std::uint32_t>(b));
      __builtin_prefetch(s.cell_address(bucket));
      heads[static_cast<std::size_t>(ahead++)] = bucket;
    }
    node = cell_in(n, kNodeNext);
  }
  for (std::int32_t k = 0; k < ahead; ++k) {
    const std::int32_t record = s.at(heads[static_cast<std::size_t>(k)]);
    heads[static_cast<std::size_t>(k)] = record;
    if (record != 0) __builtin_prefetch(s.cell_address(record));
  }
  for (std::int32_t k = 0; k < ahead; ++k) {
    const std::int32_t record = heads[static_cast<std::size_t>(k)];
    if (record != 0) __builtin_prefetch(s.element(s.at(record + 1)));
  }
  for (std::int32_t node = head; node != 0;) {
    const std::byte* const n = s.element_cells(node);
    const std::int32_t next = cell_in(n, kNodeNext);
    const std::int32_t table = cell_in(n, kNodeTable);
    const std::byte* const t = s.element_cells(table);
    const std::int32_t kl = cell_in(t, kKeyLength), nv = cell_in(t, kValueWords);
    bool excluded = false;
    for (std::int32_t k = 0; k < kl; ++k) {
      const double v = value_buffer[cell_in(n, kNodeKeys + k) - 1];
      excluded |= v == marker;
      key[k] = v;
    }
    if (excluded && mode == 1) {
      node = next;
      continue;
    }
    bool created = false;
    const std::int32_t cell = find_cell_in_checked(space, table, key, true, created);
    if (cell == 0) return -1;
    std::byte* const y = s.element(cell);
    if (created)
      for (std::int32_t j = 0; j < nv; ++j) set_real_in(y, j, marker);
    // The node's operand cells, then its operation cells.
    const std::byte* const operands = n + 4 * static_cast<std::ptrdiff_t>(kNodeKeys + kl);
    const std::byte* const operations = operands + 4 * static_cast<std::ptrdiff_t>(nv);
    std::int32_t state = 1;  // the string comparison carried from chunk to chunk
    for (std::int32_t j = 0; j < nv;) {
      const std::int32_t op = cell_in(operations, j);
      if (op == 0) {
        ++j;
        continue;
      }
      // Every operation reads the operand of its first word.
      const double x = value(cell_in(operands, j));
      switch (op) {
        case 1:  // sum
          if (x != marker) {
            const double old = real_in(y, j);
            set_real_in(y, j, old == marker ? x : old + x);
          }
          break;
        case 2:  // minimum
          if (x != marker) {
            const double old = real_in(y, j);
            set_real_in(y, j, old == marker || x < old ? x : old);
          }
          break;
        case 3:  // maximum
          if (x != marker) {
            const double old = real_in(y, j);
            set_real_in(y, j, old == marker || x > old ? x : old);
          }
          break;
        case 4:  // the chunks of a string minimum or maximum
        case 5:
        case 6:
        case 7:
          state = string_chunk(op, x, y + 8 * static_cast<std::ptrdiff_t>(j), marker, state);
          break;
        case 8:  // first valid value
          if (x != marker && real_in(y, j) == marker) set_real_in(y, j, x);
          break;
        case 9:  // last valid value
          if (x != marker) set_real_in(y, j, x);
          break;
        case 10: {  // weight sum y1 and weighted sum y2
          const double w = x, v = value(cell_in(operands, j + 1));
          if (v != marker && w != marker) {
            double y1 = real_in(y, j), y2 = real_in(y, j + 1);
            if (y1 == marker) y1 = y2 = 0.0;
            set_real_in(y, j, y1 + w);
            set_real_in(y, j + 1, y2 + v * w);
          }
          j += 2;
          continue;
        }
        case 11: {  // weight sum, weighted sum and sum of squared deviations
          const double w = x, v = value(cell_in(operands, j + 1));
          if (w != marker && v != marker) {
            const double y1 = real_in(y, j);
            if (y1 == marker) {
              set_real_in(y, j, w);
              set_real_in(y, j + 1, v * w);
              set_real_in(y, j + 2, 0.0);
            } else {
              const double y2 = real_in(y, j + 1), y3 = real_in(y, j + 2);
              const double d = v * y1 - y2;
              const double y1_new = y1 + w;
              set_real_in(y, j, y1_new);
              set_real_in(y, j + 1, y2 + v * w);
              if (std::fabs(d) > kTinyDeviation * y1_new) set_real_in(y, j + 2, y3 + d * d * w / (y1_new * y1));
            }
          }
          j += 3;
          continue;
        }
        default:
          table_error(13909);
      }
      ++j;
    }
    node = next;
  }
  return 0;
}

}  // namespace zevo::sort
