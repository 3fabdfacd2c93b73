// Results of keyed cell tables: totals, the calculation of each statistic
// from a cell's value words, quantiles and the mode from the auxiliary
// entry, result areas and the release of the work areas. A specification
// reads and advances past exactly the value words its layout gave it in
// the entry (none for the statistics of the auxiliary entry).
#include "engine/sort/cell_table_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/sort/cell_table_catalogue.h"
#include "engine/sort/cell_table_runs.h"
#include "zevo/dictionary.h"
#include "zevo/text.h"

namespace zevo::sort {
namespace {

// Turns the sorted cells of a run into output numbers. make_work_areas comes first, because it
// gives each specification its place in the totals and sums the grand totals that calculate later
// divides by. calculate then handles one specification of one cell and moves the caller's slot and
// out forward, so the specifications of a cell must be taken in their layout order. Medians,
// percentiles and modes read no words of the cell itself but search the sorted auxiliary table for
// the cell's group. release_work_areas gives back the totals, the offsets and the sorted pointer
// arrays, so it belongs after the last calculation.
void check_run(const TableSpace& s, std::int32_t run) {
  if (run <= 0 || !s.holds(run, kRunCells)) table_error(13903);
}

void check_entry(const TableSpace& s, std::int32_t entry) {
  if (entry <= 0 || !s.holds(entry, kEntryCells)) table_error(13903);
}

// The value words a specification takes of its entry's cells.
std::int32_t cell_words(TableSpace& s, std::int32_t code, std::int32_t variable) {
  // Statistics of the auxiliary entry own no words in the group's cell, so they must count 0 here,
  // or every later specification would read from the wrong position. A negative answer from
  // laid_out_words is also taken as 0, which keeps positions from moving backwards.
  const StatisticCode* row = statistic_code(code);
  if (!row || row->aux) return 0;
  return std::max(laid_out_words(s, code, variable), 0);
}

// Reads the total with 0-based index K. Totals arrive as raw bytes, so memcpy is used to avoid any
// demand on alignment.
double total(const std::byte* totals, std::int32_t k) {
  double v;
  std::memcpy(&v, totals + 8 * k, 8);
  return v;
}
void set_total(std::byte* totals, std::int32_t k, double v) { std::memcpy(totals + 8 * k, &v, 8); }

// The cells of the auxiliary table that belong to one group cell: N
// elements of its sorted pointer array from FIRST, with the offsets of the
// variable's value word and of the count in each.
struct GroupRun {
  // first is the workspace address of a pointer cell, not of a table cell: s.at(first + k) gives
  // the cell, and the two offsets are then added to that. The defaults describe an empty group.
  std::int32_t first = 0, n = 0, value_offset = 0, count_offset = 0;
};

// How the words of the group's key compare: a numeric word as a real, a
// text word by its bytes (8, or what the variable's width leaves of its
// last word).
struct KeyWord {
  bool text;
  // Used only for text words. A string of width 10 has two words, with 8 and 2 bytes.
  std::int32_t bytes;
};

// The group run of the cell D(CELL) of the run's first entry; false when
// the auxiliary entry is missing. The auxiliary table is sorted by the
// group's key first, so the run is found by binary search.
bool group_run(TableSpace& s, std::int32_t run, std::int32_t variable, std::int32_t cell, GroupRun& group) {
  const std::int32_t e1 = s.at(run + kFirstEntry);
  check_entry(s, e1);
  const std::int32_t keys = s.at(e1 + kKeyVariables), nkeys = s.at(e1 + kKeyVariableCount);
  // The auxiliary entry, looked up without taking workspace (once per
  // group cell).
  const std::int32_t auxiliary = find_entry_then(s, run, s.cell_address(keys), nkeys, &variable);
  // False is kept for a missing entry, which calculate reports through status. An auxiliary table
  // without cells returns true with n = 0 instead, and the statistics then come out
  // system-missing.
  if (auxiliary <= 0) return false;
  const std::int32_t group_table = s.at(e1 + kEntryTable), aux_table = s.at(auxiliary + kEntryTable);
  check_table(s, group_table);
  check_table(s, aux_table);
  const std::int32_t klg = s.at(group_table + kKeyLength), kla = s.at(aux_table + kKeyLength);
  // The auxiliary key is the group's key followed by the variable's own words, so the value starts
  // where the group's key ends and the count is the first word after the whole auxiliary key.
  group.value_offset = klg;
  group.count_offset = kla;
  const std::int32_t array = s.at(auxiliary + kSortedPointers);
  if (array == 0 || s.at(aux_table + kCellCount) == 0) return true;
  const std::int32_t length = pointer_array_length(s, array);
  // The group's key must fit inside the auxiliary key; otherwise the comparisons below would run
  // past the key into the value words.
  if (klg > kla) table_error(13903);

  std::array<KeyWord, kMaxKeyWords> words{};
  std::int32_t w = 0;
  for (std::int32_t k = 0; k < nkeys && w < klg; ++k) {
    std::int32_t v = s.at(keys + k);
    const std::int32_t slots = variable_slots(s.w(), v);
    if (slots < 1) table_error(13903);
    // WIDTH belongs to this variable only because variable_slots has just looked it up; another
    // dictionary call in between would change it.
    const std::int32_t width = CMNDIC.WIDTH;
    for (std::int32_t j = 0; j < slots && w < klg; ++j)
      words[w++] = {width > 0, width > 0 ? std::min(8, width - 8 * j) : 0};
  }
  // The order TMSRT2 gave the auxiliary table (its key types) on the
  // group's words, and the Part's equality of a variable's value.
  auto order = [&](std::int32_t aux_cell) {
    for (std::int32_t k = 0; k < w; ++k) {
      std::int32_t result;
      if (words[k].text) {
        const std::int32_t one = 1, eight = 8;
        result = ICMPNN(s.element(aux_cell + k), &one, s.element(cell + k), &one, &eight);
      } else {
        const double x = s.real(aux_cell + k), y = s.real(cell + k);
        result = x > y ? 1 : x < y ? -1 : 0;
      }
      if (result != 0) return result;
    }
    return 0;
  };
  auto matches = [&](std::int32_t aux_cell) {
    for (std::int32_t k = 0; k < w; ++k) {
      if (words[k].text) {
        const std::int32_t one = 1;
        if (words[k].bytes > 0 && !QCMPNN(s.element(aux_cell + k), &one, s.element(cell + k), &one, &words[k].bytes))
          return false;
      } else if (s.real(aux_cell + k) != s.real(cell + k)) {
        return false;
      }
    }
    return true;
  };
  // Lower bound search: it ends on the first auxiliary cell whose key does not sort before the
  // group's. If the group has no cells there, the scan that follows stops at once and n stays 0.
  std::int32_t lo = 0, hi = length;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (order(s.at(array + mid)) < 0) lo = mid + 1;
    else hi = mid;
  }
  // The cells of a group are adjacent because its key leads the sort, so counting can stop at the
  // first cell that does not match.
  std::int32_t n = 0;
  while (lo + n < length && matches(s.at(array + lo + n))) ++n;
  group.first = array + lo;
  group.n = n;
  return true;
}

// TMMODV: the value with the largest count, the earlier on ties; the
// system-missing value when no cell has a count above 0.
double mode_of(const TableSpace& s, const GroupRun& g) {
  // The strict comparison with best keeps the earlier cell on ties, which in the sorted array is
  // the one that sorts first.
  double result = CMNGLB.SYSMIS, best = 0;
  for (std::int32_t k = 0; k < g.n; ++k) {
    const std::int32_t cell = s.at(g.first + k);
    const double count = s.real(cell + g.count_offset);
    if (count > best) {
      best = count;
      result = s.real(cell + g.value_offset);
    }
  }
  return result;
}

// TMQNTL: R quantiles Q(k) into RESULTS from index OUT. Cells whose value
// is system-missing take no part; a missing count counts nothing.
void quantiles(const TableSpace& s, const GroupRun& g, std::int32_t code, double argument, double* results,
               std::int32_t out) {
  const double sysmis = CMNGLB.SYSMIS;
  // Code 118 with argument 4 asks for 3 cut points, at 1/4, 2/4 and 3/4. calculate repeats this
  // formula to move out, so the two must stay equal.
  const std::int32_t r = code == 118 ? std::max(static_cast<std::int32_t>(std::trunc(argument - 1)), 1) : 1;
  auto value = [&](std::int32_t k) { return s.real(s.at(g.first + k) + g.value_offset); };
  auto count = [&](std::int32_t k) {
    const double c = s.real(s.at(g.first + k) + g.count_offset);
    return c == sysmis ? 0.0 : c;
  };
  // First pass: t sums the counts of the valid values and f remembers the first valid cell. With
  // no valid value or a total of 0, each quantile stays system-missing.
  double t = 0;
  std::int32_t f = -1;
  for (std::int32_t k = 0; k < g.n; ++k) {
    if (value(k) == sysmis) continue;
    if (f < 0) f = k;
    t += count(k);
  }
  for (std::int32_t k = 1; k <= r; ++k) {
    double& result = results[out - 1 + k - 1];
    result = sysmis;
    if (t <= 0 || f < 0) continue;
    const double q = code == 110 ? 0.5 : code == 124 ? argument / 100 : k / argument;
    // The target is a position among t + 1 places. For values 1, 2, 3, 4 counted once each, the
    // median's target is 5 * 0.5 = 2.5. If the first cell's count already reaches the target, its
    // value is the answer.
    const double target = (t + 1) * q;
    if (count(f) >= target) {
      result = value(f);
      continue;
    }
    // Walks up to the first cell j whose cumulative count passes the target; p is the valid cell
    // before it and before is the cumulative count up to p. In the example above, j holds 3, p
    // holds 2 and before is 2.
    double cumulative = 0, before = 0;
    std::int32_t j = -1, p = -1, last = -1;
    for (std::int32_t e = f; e < g.n; ++e) {
      if (value(e) == sysmis) continue;
      before = cumulative;
      cumulative += count(e);
      if (cumulative > target) {
        j = e;
        break;
      }
      p = e;
      last = e;
    }
    // The target was never passed, as for percentile 100, where it is t + 1; the largest valid
    // value is the answer.
    if (j < 0) {
      result = value(last >= 0 ? last : f);
      continue;
    }
    // Interpolates only when the target falls less than one place beyond p. In the example the gap
    // is 2.5 - 2 = 0.5, giving 0.5 * 2 + 0.5 * 3 = 2.5. With counts 1 and 5 the target is 3.5 and
    // before is 1, so the second value is taken as it is. A count below 1 stretches the gap to a
    // share of that count.
    if (p >= 0 && before + 1 > target) {
      double gap = target - before;
      if (count(j) < 1) gap /= count(j);
      result = (1 - gap) * value(p) + gap * value(j);
    } else {
      result = value(j);
    }
  }
}

}  // namespace

// Returns status 1 with nothing left allocated when the workspace is short. Otherwise each offsets
// cell ends up holding the workspace address of its specification's first total.
WorkAreas make_work_areas(TableSpace& s, std::int32_t run, const std::int32_t* codes,
                          const std::int32_t* variables, std::int32_t count) {
  WorkAreas areas{0, 0, 0, 0};
  check_run(s, run);
  const std::int32_t n = std::max(count, 0);
  if (n > 0) {
    areas.offsets = s.take_cells(n);
    if (areas.offsets == 0) {
      areas.status = 1;
      return areas;
    }
  }
  std::int32_t u = 0;
  bool grand = false;
  for (std::int32_t i = 0; i < n; ++i) {
    // Offsets are relative at first: codes 102, 103 and 104 need 1, 2 and 1 totals, so they get 0,
    // 1 and 3, and u ends at 4. The totals' address is added once it is known.
    s.put(areas.offsets + i, u);
    if (const StatisticCode* row = statistic_code(codes[i])) {
      u += row->totals;
      grand = grand || row->grand;
    }
  }
  // One total is taken even when no code needs any, so an address of 0 can only mean a shortage.
  areas.totals_count = std::max(u, 1);
  areas.totals = s.take_reals(areas.totals_count);
  if (areas.totals == 0) {
    if (areas.offsets) s.release_cells(areas.offsets, n);
    return {0, 0, 0, 1};
  }
  for (std::int32_t i = 0; i < n; ++i) s.add(areas.offsets + i, areas.totals);
  for (std::int32_t k = 0; k < areas.totals_count; ++k) s.put_real(areas.totals + k, 0.0);
  const std::int32_t e1 = s.at(run + kFirstEntry);
  if (!grand || e1 == 0) return areas;
  check_entry(s, e1);
  const std::int32_t table = s.at(e1 + kEntryTable);
  check_table(s, table);
  const std::int32_t array = s.at(e1 + kSortedPointers);
  if (array == 0 || s.at(table + kCellCount) == 0) return areas;
  const std::int32_t kl = s.at(table + kKeyLength), nv = s.at(table + kValueWords);
  const std::int32_t cells = pointer_array_length(s, array);
  const double sysmis = CMNGLB.SYSMIS;
  std::int32_t m = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    // m is the 1-based position of the specification's last value word, so it must advance for
    // every specification, including those skipped below. Codes with a grand total have a single
    // word, which is therefore word m, found at kl + m - 1 behind the key.
    m += cell_words(s, codes[i], variables[i]);
    const StatisticCode* row = statistic_code(codes[i]);
    if (!row || !row->grand || m < 1 || m > nv) continue;
    const std::int32_t at = s.at(areas.offsets + i);
    for (std::int32_t k = 0; k < cells; ++k) {
      const double v = s.real(s.at(array + k) + kl + m - 1);
      if (v != sysmis) s.put_real(at, s.real(at) + v);
    }
  }
  return areas;
}

// On entry out is the number of results already written; on return it counts this specification's
// too. Every result starts as system-missing, so a case below that assigns nothing leaves it so.
// An unknown code uses up one result and no value words.
void calculate(TableSpace& s, double* results, std::byte* totals, std::int32_t code, std::int32_t variable,
               double argument, std::int32_t run, std::int32_t& slot, std::int32_t& out, std::int32_t cell,
               std::int32_t& status) {
  const double sysmis = CMNGLB.SYSMIS;
  out += 1;
  results[out - 1] = sysmis;
  const StatisticCode* row = statistic_code(code);
  if (!row) return;
  const std::int32_t words = cell_words(s, code, variable);
  // The sum is formed in 64 bits so that it cannot wrap before the range check. slot counts from
  // the start of the cell.
  const std::int64_t base = static_cast<std::int64_t>(cell) + slot;
  // The words the calculation reads must lie in the workspace.
  const std::int32_t c = row->calc;
  const std::int32_t reads = c == 5                                     ? std::max(words, 1)
                             : c == 9 || c == 16 || c == 19 || c == 21  ? 3
                             : c == 4 || c == 7 || c == 11 || c == 12 || c == 14 ? 2
                             : c == 8 || c == 10 || c == 6 || c == 15 || c == 17 || c == 18 ? 0
                                                                        : 1;
  if (cell < 1 || !s.holds_reals(base, reads)) table_error(13903);
  auto w = [&](std::int32_t k) { return s.real(base + k - 1); };
  auto missing = [&](double v) { return v == sysmis; };
  double& result = results[out - 1];
  switch (row->calc) {
    case 1: result = w(1); break;
    // Running totals live in the totals area between calls, so the cells must be calculated in
    // output order and only once each; a repeated call would add the cell again.
    case 2:
      if (!missing(w(1))) set_total(totals, 0, total(totals, 0) + w(1));
      result = total(totals, 0);
      break;
    // Total 0 is the grand total summed by make_work_areas and total 1 the running percentage:
    // with a grand total of 200, a count of 50 adds 25.
    case 3:
      if (!missing(w(1)) && total(totals, 0) > 0)
        set_total(totals, 1, total(totals, 1) + 100 * w(1) / total(totals, 0));
      result = total(totals, 1);
      break;
    case 4:
      if (!missing(w(2))) set_total(totals, 0, total(totals, 0) + w(2));
      result = total(totals, 0);
      break;
    case 5: {
      const std::int32_t slots = std::max(words, 1);
      // variable_slots comes first in the condition because it loads the WIDTH tested after it.
      const bool string = row->var && variable_slots(s.w(), variable) >= 1 && CMNDIC.WIDTH > 0;
      // A system-missing first word means no valid value was met. A string result is then blanked
      // over all its slots, while a numeric one keeps the system-missing value set above.
      if (missing(w(1))) {
        if (string) {
          const std::int32_t one = 1, bytes = 8 * slots;
          CHBLKN(results + (out - 1), &one, &bytes);
        }
      } else {
        for (std::int32_t k = 0; k < slots; ++k) std::memcpy(results + (out - 1 + k), s.element(base + k), 8);
      }
      out += slots - 1;
      break;
    }
    case 7:
      if (!missing(w(2)) && w(1) != 0) result = w(2) / w(1);
      break;
    case 8:
    case 10: {
      GroupRun group;
      // status is reset here on each call, so it tells about this cell only; the other
      // calculations leave it untouched.
      status = 0;
      const std::int32_t r = code == 118 ? std::max(static_cast<std::int32_t>(std::trunc(argument - 1)), 1) : 1;
      if (!group_run(s, run, variable, cell, group)) {
        status = 1;
        // The first result is already system-missing; the remaining cut points are filled so that
        // no result slot stays unset.
        for (std::int32_t k = 1; k < r; ++k) results[out - 1 + k] = sysmis;
      } else if (row->calc == 10) {
        result = mode_of(s, group);
      } else {
        quantiles(s, group, code, argument, results, out);
      }
      out += r - 1;
      break;
    }
    case 9: result = !missing(w(1)) && !missing(w(3)) ? w(3) - w(1) : 0; break;
    case 11: result = w(2); break;
    case 12:
      if (!missing(w(2)) && w(1) != 0) result = 100 * w(2) / w(1);
      break;
    case 13:
      if (!missing(w(1)) && total(totals, 0) > 0) result = 100 * w(1) / total(totals, 0);
      break;
    case 14:
      if (!missing(w(1)) && !missing(w(2))) result = w(2) - w(1);
      break;
    case 16:
      // Word 1 is the count and word 3 the sum of squared deviations. With 4 and 12, the variance
      // (calculation 21) is 12 / 3 = 4, the standard deviation (19) is 2 and the standard error is
      // 1. Counts below 2 give no result.
      if (!missing(w(1)) && w(1) >= 2 && !missing(w(3))) result = std::sqrt(w(3) / (w(1) - 1) / w(1));
      break;
    case 19:
      if (!missing(w(1)) && w(1) >= 2 && !missing(w(3))) result = std::sqrt(w(3) / (w(1) - 1));
      break;
    case 20: result = missing(w(1)) ? 0 : w(1); break;
    case 21:
      if (!missing(w(1)) && w(1) >= 2 && !missing(w(3))) result = w(3) / (w(1) - 1);
      break;
    default: break;  // 6, 15, 17, 18: no result
  }
  // Steps over the words this specification owns, so the next call starts at its own first word.
  slot += words;
}

// status is only ever raised to 1 here, so the caller must set it beforehand.
void make_result_areas(TableSpace& s, std::int32_t run, std::int32_t count, const std::int32_t* variables,
                       const std::int32_t* codes, std::int32_t /*ld*/, const double* arguments,
                       std::int32_t& status) {
  std::int64_t sum = 0;
  std::int32_t largest = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t n = result_values(s.w(), variables[i], codes[i], arguments[i]);
    // An invalid specification (a negative count) gives no results.
    sum += std::max(n, 0);
    largest = std::max(largest, n);
  }
  if (run <= 0) return;
  check_run(s, run);
  std::int32_t longest = 0;
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0; entry = s.at(entry + kNextEntry)) {
    check_entry(s, entry);
    const std::int32_t table = s.at(entry + kEntryTable);
    check_table(s, table);
    const std::int32_t cells = s.at(table + kCellCount), kl = s.at(table + kKeyLength);
    if (cells == 0) continue;
    // A row holds the key, all results and spare room for the largest single result. With a key of
    // 2 words and results of 1 and 3, the width is 2 + 4 + 3 = 9, so 10 cells take 90 reals.
    const std::int64_t width = kl + sum + largest;
    const std::int32_t list_length = kl == 0 ? std::max(count, 1) : cells;
    const std::int64_t size = cells * width;
    // The size is tested in 64 bits before it is narrowed; one too large is treated like a
    // shortage.
    std::int32_t area = size <= INT32_MAX ? s.take_reals(static_cast<std::int32_t>(size)) : 0;
    std::int32_t list = area ? s.take_cells(list_length) : 0;
    // An entry gets both its area and its list or neither. After a shortage its cells are zeroed
    // and the loop goes on, so other entries may still have their areas.
    if (list == 0) {
      if (area) s.release_reals(area, static_cast<std::int32_t>(size));
      status = 1;
      for (SpecEntryCell c : {kResultArray, kResultSize, kResultRowWidth, kResultFlag, kEntryWorkList,
                              kEntryWorkLength})
        s.put(entry + c, 0);
      continue;
    }
    s.put(entry + kResultArray, area);
    s.put(entry + kResultSize, static_cast<std::int32_t>(size));
    s.put(entry + kResultRowWidth, static_cast<std::int32_t>(width));
    s.put(entry + kResultFlag, 0);
    s.put(entry + kEntryWorkList, list);
    s.put(entry + kEntryWorkLength, list_length);
    for (std::int32_t k = 0; k < list_length; ++k) s.put(list + k, 0);
    longest = std::max(longest, list_length);
  }
  // One list serves the whole run, so it is as long as the longest entry list.
  const std::int32_t list = longest > 0 ? s.take_cells(longest) : 0;
  if (list == 0) {
    if (longest > 0) status = 1;
    s.put(run + kRunWorkList, 0);
    s.put(run + kRunWorkLength, 0);
    return;
  }
  for (std::int32_t k = 0; k < longest; ++k) s.put(list + k, 0);
  s.put(run + kRunWorkList, list);
  s.put(run + kRunWorkLength, longest);
}

// The counts must be those the areas were taken with. Both addresses are set to 0 for the caller,
// so a repeated call skips them, and they are released even when there is no run.
void release_work_areas(TableSpace& s, std::int32_t run, std::int32_t offsets_count, std::int32_t& offsets,
                        std::int32_t& totals, std::int32_t totals_count) {
  if (offsets > 0) {
    s.release_cells(offsets, offsets_count);
    offsets = 0;
  }
  if (totals > 0) {
    s.release_reals(totals, totals_count);
    totals = 0;
  }
  if (run <= 0) return;
  check_run(s, run);
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0; entry = s.at(entry + kNextEntry)) {
    check_entry(s, entry);
    std::int32_t array = s.at(entry + kSortedPointers);
    if (array == 0) continue;
    release_pointer_array(s, s.at(entry + kEntryTable), array);
    // A second release finds nothing to free.
    s.put(entry + kSortedPointers, 0);
  }
}

}  // namespace zevo::sort
