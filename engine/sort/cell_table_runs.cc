// Specification runs, their entries and the cell specifications that lay
// out each entry's value words. A shortage of workspace is a status and
// leaves nothing half-built; a damaged run or entry is error 13903.
#include "engine/sort/cell_table_runs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/sort/cell_table_catalogue.h"
#include "zevo/dictionary.h"

namespace zevo::sort {
namespace {

// Blocks of cells taken one after another, all released when one is short.
class CellBatch {
 public:
  // Success keeps the blocks: there is no destructor that gives them back, so a caller that fails
  // has to call release_all itself.
  explicit CellBatch(TableSpace& s) : s_(s) {}
  // Returns the index of the block, or 0 when the workspace is short. A failed request is
  // remembered but not recorded, so release_all sees only blocks that exist. The list has room for
  // eight, and make_entry takes the most, six.
  std::int32_t take(std::int32_t count, bool reals = false) {
    const std::int32_t index = reals ? s_.take_reals(count) : s_.take_cells(count);
    if (index == 0) short_ = true;
    else taken_[n_++] = {index, count, reals};
    return index;
  }
  bool short_of_space() const { return short_; }
  // Releases in the reverse order of taking and leaves the batch empty, so a second call does
  // nothing.
  void release_all() {
    while (n_ > 0) {
      Block& b = taken_[--n_];
      if (b.reals) s_.release_reals(b.index, b.count);
      else s_.release_cells(b.index, b.count);
    }
  }

 private:
  struct Block {
    std::int32_t index, count;
    bool reals;
  };
  TableSpace& s_;
  std::array<Block, 8> taken_{};
  int n_ = 0;
  bool short_ = false;
};

// Blocks are cleared after they are taken because a 0 has a meaning in them: no next entry, no
// node list, nothing placed yet.
void clear_cells(TableSpace& s, std::int32_t first, std::int32_t count) {
  for (std::int32_t k = 0; k < count; ++k) s.put(first + k, 0);
}

// A run is reached by fixed offsets from its index, so all of its cells have to lie in the
// workspace before the first is read.
void check_run(const TableSpace& s, std::int32_t run) {
  if (run <= 0 || !s.holds(run, kRunCells)) table_error(13903);
}

void check_entry(const TableSpace& s, std::int32_t entry) {
  if (entry <= 0 || !s.holds(entry, kEntryCells)) table_error(13903);
}

// Lists are never taken with a length of 0. Even a keyless entry gets lists of one cell, so an
// index of 0 can only mean that the space was short.
std::int32_t at_least_one(std::int32_t n) { return std::max(n, 1); }

}  // namespace

// Returns the run and status 0, or run 0 with status 2 for a position count below 1 and status 1
// when the workspace is short.
RunStatus make_run(TableSpace& s, std::int32_t positions, std::int32_t records, std::int32_t values) {
  if (positions <= 0) return {0, 2};
  // Six cells per argument record, and one record at least. The product is formed in 64 bits:
  // 400,000,000 records would need 2,400,000,000 cells, beyond the 32-bit range, and are reported
  // as a shortage instead of wrapping.
  const std::int64_t record_cells = std::max<std::int64_t>(6 * static_cast<std::int64_t>(records), 6);
  if (record_cells > INT32_MAX) return {0, 1};
  CellBatch batch(s);
  const std::int32_t run = batch.take(kRunCells);
  // Each block is asked for only when the one before it was found, so the first shortage stops the
  // chain and one test afterwards covers all four.
  const std::int32_t list = run ? batch.take(positions) : 0;
  const std::int32_t record_list = list ? batch.take(static_cast<std::int32_t>(record_cells)) : 0;
  const std::int32_t store = record_list ? batch.take(at_least_one(values), true) : 0;
  if (batch.short_of_space()) {
    batch.release_all();
    return {0, 1};
  }
  clear_cells(s, run, kRunCells);
  clear_cells(s, list, positions);
  clear_cells(s, record_list, static_cast<std::int32_t>(record_cells));
  for (std::int32_t k = 0; k < at_least_one(values); ++k) s.put_real(store + k, 0.0);
  s.put(run + kPositionList, list);
  s.put(run + kPositionCapacity, positions);
  // Positions 1 and 2 are taken from the start: add_specification uses them as the flag positions.
  // Their list cells stay 0, which no variable number matches, so the first variable placed gets
  // position 3.
  s.put(run + kPositionsUsed, 2);
  s.put(run + kRecordList, record_list);
  s.put(run + kRecordCapacity, at_least_one(records));
  s.put(run + kArgumentStore, store);
  s.put(run + kStoreCapacity, at_least_one(values));
  return {run, 0};
}

RunStatus make_entry(TableSpace& s, std::int32_t key_variables, std::int32_t key_slots, std::int32_t values,
                     std::int32_t run) {
  check_run(s, run);
  // The table's own argument errors come before any workspace is taken.
  if (key_slots < 0) table_error(13901);
  if (values < 0) table_error(13902);
  if (static_cast<std::int64_t>(key_slots) + values <= 0) table_error(13918);
  // The capacities are at least 1, but the counts as passed still go to the table and to the key
  // variable count, so a keyless entry remains recognisable by its 0.
  const std::int32_t slots = at_least_one(key_slots), vars = at_least_one(key_variables);
  const std::int32_t words = at_least_one(values);
  CellBatch batch(s);
  const std::int32_t entry = batch.take(kEntryCells);
  const std::int32_t positions = entry ? batch.take(slots) : 0;
  const std::int32_t types = positions ? batch.take(slots) : 0;
  const std::int32_t variables = types ? batch.take(vars) : 0;
  const std::int32_t operands = variables ? batch.take(words) : 0;
  const std::int32_t operations = operands ? batch.take(words) : 0;
  // The table comes last because the batch does not hold it. If any earlier block is short, no
  // table has been made that would need freeing. A table of 0 therefore stands for every shortage
  // in this chain.
  const std::int32_t table = operations ? new_table(s, key_slots, values) : 0;
  if (table == 0) {
    batch.release_all();
    return {0, 1};
  }
  clear_cells(s, entry, kEntryCells);
  for (std::int32_t list : {positions, types}) clear_cells(s, list, slots);
  clear_cells(s, variables, vars);
  for (std::int32_t list : {operands, operations}) clear_cells(s, list, words);
  s.put(entry + kKeyPositions, positions);
  s.put(entry + kKeyTypes, types);
  s.put(entry + kKeySlotCapacity, slots);
  s.put(entry + kKeyVariables, variables);
  s.put(entry + kKeyVariableCapacity, vars);
  // The count as given, not the capacity. find_entry_then compares with it, and a keyless entry
  // must match a search for 0 key variables.
  s.put(entry + kKeyVariableCount, key_variables);
  s.put(entry + kOperands, operands);
  s.put(entry + kOperations, operations);
  s.put(entry + kValueCapacity, words);
  s.put(entry + kEntryTable, table);
  // New entries go to the end of the chain, so a search that stops at the first match finds the
  // oldest entry with that key. The new entry's own link is already 0 from the clearing.
  std::int32_t last = s.at(run + kFirstEntry);
  if (last == 0) {
    s.put(run + kFirstEntry, entry);
  } else {
    while (s.at(last + kNextEntry) != 0) last = s.at(last + kNextEntry);
    s.put(last + kNextEntry, entry);
  }
  s.add(run + kEntryCount, 1);
  return {entry, 0};
}

// Returns the 1-based position of the new value, -1 when the list is full, or 0 for a value of 0.
// COUNT is raised only when something is stored, and the caller has to write it back to the run.
std::int32_t append_position(TableSpace& s, std::int32_t list, std::int32_t capacity, std::int32_t& count,
                             std::int32_t value) {
  if (count >= capacity) return -1;
  if (value == 0) return 0;
  ++count;
  s.put(list + count - 1, value);
  return count;
}

// Returns the position of the variable and appends it if it is new. With the list 0, 0, 7,
// variable 7 gives 3 and variable 9 is placed at 4. The result is 0 for a variable outside the
// dictionary and -1 for a full list. Positions of comparisons hold negative numbers and are never
// matched here.
std::int32_t find_position(TableSpace& s, std::int32_t list, std::int32_t capacity, std::int32_t& count,
                           std::int32_t variable) {
  DICGNV(s.w());
  if (variable < 1 || variable > CMNDIC.NENTRY) return 0;
  for (std::int32_t p = 1; p <= count; ++p)
    if (s.at(list + p - 1) == variable) return p;
  return append_position(s, list, capacity, count, variable);
}

// Status 0 when placed, 1 when some list has no room, 2 for an invalid variable. The four room
// tests come before the first write, so status 1 or 2 leaves run and entry unchanged.
std::int32_t add_key_variable(TableSpace& s, std::int32_t variable, std::int32_t run, std::int32_t entry) {
  if (variable < 1) return 2;
  check_run(s, run);
  check_entry(s, entry);
  // A variable beyond the dictionary is as invalid as one below 1.
  const std::int32_t slots = variable_slots(s.w(), variable);
  if (slots < 1) return 2;
  // Copied at once, directly after variable_slots has looked at this variable, since later calls
  // work with the dictionary again.
  const std::int32_t width = CMNDIC.WIDTH;
  const std::int32_t table = s.at(entry + kEntryTable);
  check_table(s, table);
  // Only slots no other entry of the run has placed need room in the
  // PositionList: a slot already there is found, not appended.
  std::int32_t new_slots = 0;
  // A variable of three slots uses the numbers VARIABLE to VARIABLE + 2. If another entry has
  // already placed the first two, only one new position is needed.
  for (std::int32_t i = 0; i < slots; ++i) {
    bool placed = false;
    for (std::int32_t p = 1; p <= s.at(run + kPositionsUsed) && !placed; ++p)
      placed = s.at(s.at(run + kPositionList) + p - 1) == variable + i;
    if (!placed) ++new_slots;
  }
  if (s.at(entry + kKeyVariablesPlaced) + 1 > s.at(entry + kKeyVariableCount) ||
      s.at(entry + kKeyVariablesPlaced) + 1 > s.at(entry + kKeyVariableCapacity) ||
      s.at(entry + kKeySlotsPlaced) + slots > s.at(table + kKeyLength) ||
      s.at(run + kPositionsUsed) + new_slots > s.at(run + kPositionCapacity))
    return 1;
  // The number placed so far serves as the offset of the next free cell, so the variable is
  // written before the number goes up.
  s.put(s.at(entry + kKeyVariables) + s.at(entry + kKeyVariablesPlaced), variable);
  s.add(entry + kKeyVariablesPlaced, 1);
  // USED is a local copy that find_position raises. The run gets it back once, after the loop.
  std::int32_t used = s.at(run + kPositionsUsed);
  for (std::int32_t i = 1; i <= slots; ++i) {
    const std::int32_t p =
        find_position(s, s.at(run + kPositionList), s.at(run + kPositionCapacity), used, variable + i - 1);
    const std::int32_t k = s.at(entry + kKeySlotsPlaced);
    s.put(s.at(entry + kKeyPositions) + k, p);
    // Type 3 marks a numeric key word and 1 a word of text. A long string gets type 1 for each of
    // its slots.
    s.put(s.at(entry + kKeyTypes) + k, width == 0 ? 3 : 1);
    s.add(entry + kKeySlotsPlaced, 1);
  }
  s.put(run + kPositionsUsed, used);
  return 0;
}

// The key searched for is the COUNT variables followed by *LAST when LAST is given. Order matters:
// 3, 5 does not match an entry keyed 5, 3. Returns 0 when no entry has that key.
std::int32_t find_entry_then(const TableSpace& s, std::int32_t run, const std::int32_t* key_variables,
                             std::int32_t count, const std::int32_t* last) {
  check_run(s, run);
  // A negative count is taken as 0, and a length of 0 matches the first keyless entry.
  const std::int32_t n = std::max(count, 0) + (last ? 1 : 0);
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0; entry = s.at(entry + kNextEntry)) {
    check_entry(s, entry);
    if (s.at(entry + kKeyVariableCount) != n) continue;
    const std::int32_t list = s.at(entry + kKeyVariables);
    bool same = true;
    for (std::int32_t k = 0; k < n && same; ++k) same = s.at(list + k) == (k < count ? key_variables[k] : *last);
    if (same) return entry;
  }
  return 0;
}

std::int32_t find_entry(const TableSpace& s, std::int32_t run, const std::int32_t* key_variables,
                        std::int32_t count) {
  return find_entry_then(s, run, key_variables, count, nullptr);
}

// The first of the pair is the entry with exactly this key. The second is where the statistic is
// counted: the same entry, or for a code with an auxiliary entry the one whose key has VARIABLE
// added at the end. It is 0 when there is no such entry and -1 when the workspace was too short to
// look.
EntryPair find_entries(TableSpace& s, std::int32_t run, const std::int32_t* key_variables, std::int32_t count,
                       std::int32_t code, std::int32_t variable) {
  EntryPair found{find_entry(s, run, key_variables, count), 0};
  found.auxiliary = found.entry;
  if (s.at(run + kEntryCount) > 0 && uses_auxiliary(code)) {
    const std::int32_t n = std::max(count, 0) + 1;
    // The longer key is built in workspace cells that live only for this search. A run without
    // entries skips it, since nothing could be found.
    std::int32_t longer = s.take_cells(n);
    if (longer == 0) {
      found.auxiliary = -1;
      return found;
    }
    for (std::int32_t k = 0; k < n - 1; ++k) s.put(longer + k, key_variables[k]);
    s.put(longer + n - 1, variable);
    found.auxiliary = find_entry(s, run, s.cell_address(longer), n);
    s.release_cells(longer, n);
  }
  return found;
}

// Frees a chain of nodes that each begin with a mark, the index of the next node and their own
// size in cells. Any node that does not fit this pattern is error 13906.
void release_node_list(TableSpace& s, std::int32_t head) {
  if (head <= 0) table_error(13906);
  for (std::int32_t node = head; node != 0;) {
    // The first four cells are tested before the size is read from them, and the size is tested
    // before the block is released by it.
    if (!s.holds(node, 4) || s.at(node) != kNodeMark) table_error(13906);
    const std::int32_t next = s.at(node + 1);
    const std::int32_t size = s.at(node + 2);
    if (size < 4 || !s.holds(node, size)) table_error(13906);
    // The mark goes with the node, so a second release of it is refused.
    s.put(node, 0);
    std::int32_t index = node;
    s.release_cells(index, size);
    count_cells(-size);
    node = next;
  }
}

// A run that was never finished (no node list, no value buffer, its
// position list at its capacity) is released as well as a finished one.
void release_run(TableSpace& s, std::int32_t& run) {
  if (run <= 0) return;
  check_run(s, run);
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0;) {
    check_entry(s, entry);
    const std::int32_t next = s.at(entry + kNextEntry);
    // The lists go back with the capacities stored when they were taken, not with the numbers in
    // use, because the release must give the length that was requested.
    const std::int32_t slots = s.at(entry + kKeySlotCapacity), words = s.at(entry + kValueCapacity);
    for (SpecEntryCell c : {kKeyPositions, kKeyTypes}) {
      std::int32_t list = s.at(entry + c);
      s.release_cells(list, slots);
    }
    std::int32_t variables = s.at(entry + kKeyVariables);
    s.release_cells(variables, s.at(entry + kKeyVariableCapacity));
    for (SpecEntryCell c : {kOperands, kOperations}) {
      std::int32_t list = s.at(entry + c);
      s.release_cells(list, words);
    }
    std::int32_t table = s.at(entry + kEntryTable);
    // The table was made with the entry and ends with it. Its index has to be read before the
    // entry's cells are released below.
    free_table(s, table);
    std::int32_t index = entry;
    s.release_cells(index, kEntryCells);
    entry = next;
  }
  if (s.at(run + kNodeListHead) != 0) release_node_list(s, s.at(run + kNodeListHead));
  const std::int32_t capacity = s.at(run + kPositionCapacity);
  std::int32_t list = s.at(run + kPositionList);
  s.release_cells(list, capacity);
  std::int32_t buffer = s.at(run + kValueBuffer);
  // The value buffer has one real for each position, so it shares the position list's capacity,
  // which is read before either is released.
  if (buffer != 0) s.release_reals(buffer, capacity);
  std::int32_t records = s.at(run + kRecordList);
  s.release_cells(records, kArgumentRecordCells * s.at(run + kRecordCapacity));
  std::int32_t store = s.at(run + kArgumentStore);
  s.release_reals(store, s.at(run + kStoreCapacity));
  // The run's own cells go last, since the indexes and capacities of everything released above are
  // read from them.
  s.release_cells(run, kRunCells);
}

namespace {

// One value word: operation OP on operand OPERAND.
struct ValueWord {
  std::int32_t op, operand;
};

// The value words of layout KIND for a variable of SLOTS slots at
// POSITIONS; FLAG is the flag position. Returns how many were written.
std::int32_t lay_out(std::int32_t kind, bool string, std::int32_t slots, const std::int32_t* positions,
                     std::int32_t flag, ValueWord* out) {
  std::int32_t n = 0;
  // Each call writes the next element of OUT. No layout writes more than SLOTS words or three
  // words, whichever is larger, and the callers' arrays of kMaxSlots + 3 cover that.
  auto word = [&](std::int32_t op, std::int32_t operand) { out[n++] = {op, operand}; };
  switch (kind) {
    case 1: word(1, flag); break;
    case 2: for (std::int32_t i = 0; i < slots; ++i) word(8, positions[i]); break;
    case 4: for (std::int32_t i = 0; i < slots; ++i) word(9, positions[i]); break;
    case 5:
      // A string takes one word per slot, with a different operation for the first slot than for
      // the rest. Three slots at positions 4, 5 and 6 give 6 on 4, 7 on 5 and 7 on 6. A number
      // needs a single word. Layout 7 follows the same pattern with 4 and 5.
      if (string) for (std::int32_t i = 0; i < slots; ++i) word(i == 0 ? 6 : 7, positions[i]);
      else word(3, positions[0]);
      break;
    case 6: case 9: word(10, flag); word(0, positions[0]); break;
    case 7:
      if (string) for (std::int32_t i = 0; i < slots; ++i) word(i == 0 ? 4 : 5, positions[i]);
      else word(2, positions[0]);
      break;
    case 8: word(10, flag); word(0, positions[0]); word(1, flag); break;
    case 10: word(2, positions[0]); word(3, positions[0]); break;
    case 12: word(11, flag); word(0, positions[0]); word(0, 0); break;
    default: break;  // 3, 11, 13 and 14 lay out nothing
  }
  return n;
}

// Slots hold eight bytes, so 255 bytes need 32 of them. The local position and word arrays are
// sized by this, which is why both callers of lay_out refuse a longer variable first.
constexpr std::int32_t kMaxSlots = 32;  // a string of 255 bytes

}  // namespace

// Counts the value words of a specification without adding it, or returns -1 for an unknown code
// or an unusable variable. It runs the same lay_out as add_specification, so the two numbers
// agree. The zero positions and the flag of 1 are fillers, as the count does not depend on them.
std::int32_t laid_out_words(TableSpace& s, std::int32_t code, std::int32_t variable) {
  const StatisticCode* row = statistic_code(code);
  if (!row) return -1;
  std::int32_t slots = 1, width = 0;
  if (row->var != 0) {
    slots = variable_slots(s.w(), variable);
    if (slots < 1 || slots > kMaxSlots) return -1;
    width = CMNDIC.WIDTH;
  }
  std::int32_t positions[kMaxSlots] = {};
  ValueWord words[kMaxSlots + 3];
  return lay_out(row->layout, width > 0, slots, positions, 1, words);
}

// Status 1 means an unusable variable or a full position list, 2 too few value words, 3 no free
// argument record, 4 a full argument store and 5 an unknown code. The value words are written only
// after all of these tests have passed.
std::int32_t add_specification(TableSpace& s, std::int32_t variable, std::int32_t code, bool flag,
                               const double* arguments, std::int32_t run, std::int32_t entry) {
  DICGNV(s.w());
  const StatisticCode* row = statistic_code(code);
  if (!row) return 5;
  check_run(s, run);
  check_entry(s, entry);
  const std::int32_t table = s.at(entry + kEntryTable);
  check_table(s, table);
  const std::int32_t nv = s.at(table + kValueWords);
  const std::int32_t flag_position = flag ? 1 : 2;
  std::int32_t positions[kMaxSlots] = {};
  std::int32_t slots = 1, width = 0;
  if (row->var != 0) {
    if (variable < 1 || variable > CMNDIC.NENTRY) return 1;
    slots = variable_slots(s.w(), variable);
    if (slots < 1 || slots > kMaxSlots || !width_accepted(s.w(), variable, code)) return 1;
    width = CMNDIC.WIDTH;
    // A comparison gets one position of its own for its indicator.
    const std::int32_t placed = row->cmp ? 1 : slots;
    std::int32_t used = s.at(run + kPositionsUsed);
    const std::int32_t list = s.at(run + kPositionList), capacity = s.at(run + kPositionCapacity);
    std::int32_t status = 0;
    for (std::int32_t i = 1; i <= placed; ++i) {
      // A comparison is stored as the negative variable number and always appended, never searched
      // for. Two comparisons of variable 7 therefore get two positions, both holding -7, and each
      // keeps its own indicator. Other codes share the position the variable already has.
      const std::int32_t p = row->cmp ? append_position(s, list, capacity, used, -(variable + i - 1))
                                      : find_position(s, list, capacity, used, variable + i - 1);
      if (p > 0) positions[i - 1] = p;
      else status = 1;
    }
    // Written back before the status is tested, so that the count agrees with the list even when a
    // later slot found no room.
    s.put(run + kPositionsUsed, used);
    if (status != 0) return status;
  }
  ValueWord words[kMaxSlots + 3];
  const std::int32_t n = lay_out(row->layout, width > 0, slots, positions, flag_position, words);
  // The room test counts the words the layout writes (codes 134 to 136 lay
  // out one word though the catalogue gives none).
  if (s.at(entry + kValuesLaidOut) + n > std::min(nv, s.at(entry + kValueCapacity))) return 2;
  const std::int32_t nc = argument_values(s.w(), variable, code);
  if (nc >= 1) {
    // Checked before anything is laid out, so that a specification is added
    // completely or not at all.
    std::int32_t status = 0;
    if (s.at(run + kRecordsUsed) >= s.at(run + kRecordCapacity)) status = 3;
    // The sum is formed in 64 bits so that it cannot wrap. When both the records and the store are
    // full, 4 replaces 3.
    if (static_cast<std::int64_t>(s.at(run + kStoreUsed)) + nc > s.at(run + kStoreCapacity)) status = 4;
    if (status != 0) return status;
  }
  for (std::int32_t k = 0; k < n; ++k) {
    // Operands and operations are parallel lists: offset J in both describes value word J + 1 of
    // each cell, so they must advance together.
    const std::int32_t j = s.at(entry + kValuesLaidOut);
    s.put(s.at(entry + kOperands) + j, words[k].operand);
    s.put(s.at(entry + kOperations) + j, words[k].op);
    s.add(entry + kValuesLaidOut, 1);
  }
  if (nc < 1) return 0;
  const std::int32_t record = s.at(run + kRecordList) + kArgumentRecordCells * s.at(run + kRecordsUsed);
  s.add(run + kRecordsUsed, 1);
  // The record keeps the 1-based number of its first argument in the store. With 3 values stored
  // and 2 to add, FIRST is 4, the values go to offsets 3 and 4, and the used count becomes 5.
  const std::int32_t first = s.at(run + kStoreUsed) + 1;
  const std::int32_t cells[kArgumentRecordCells] = {flag_position, positions[0], variable, code, width, first};
  for (std::int32_t k = 0; k < kArgumentRecordCells; ++k) s.put(record + k, cells[k]);
  // TMARGC: the values go to the store after those already there.
  const std::int32_t store = s.at(run + kArgumentStore) + s.at(run + kStoreUsed);
  for (std::int32_t k = 0; k < nc; ++k) s.put_real(store + k, arguments[k]);
  // Raised only after the values are copied, because both FIRST and the target address are worked
  // out from the old count.
  s.add(run + kStoreUsed, nc);
  return 0;
}

// STATUS is read as well as set: a value other than 0 on entry adds nothing, and the first failing
// specification ends the loop with those before it kept. ENTRY supplies only the key; each
// specification goes to the entry that find_entries returns for that key.
void add_specifications(TableSpace& s, std::int32_t key_variable_count, std::int32_t count,
                        const std::int32_t* variables, const std::int32_t* codes, std::int32_t ld,
                        const double* arguments, std::int32_t run, std::int32_t entry, std::int32_t& status) {
  check_run(s, run);
  check_entry(s, entry);
  const std::int32_t* keys = s.cell_address(s.at(entry + kKeyVariables));
  for (std::int32_t i = 0; i < count && status == 0; ++i) {
    const EntryPair found = find_entries(s, run, keys, key_variable_count, codes[i], variables[i]);
    if (found.auxiliary <= 0) {
      // No entry to count the statistic in (or no workspace to look).
      status = 6;
      break;
    }
    // Two values serve a numeric variable only; a string bound takes the
    // variable's width, which TMSPEC receives directly.
    if (is_comparison(codes[i]) && code_takes_variable(codes[i]) == 1 &&
        variable_slots(s.w(), variables[i]) >= 1 && CMNDIC.WIDTH > 0) {
      status = 1;
      break;
    }
    // ARGUMENTS is stored by columns with LD rows, one row per specification. With LD = 10, the
    // specification at I = 2 has its two values at 2 and 12. The index is formed in 64 bits.
    const double pair[2] = {arguments[i], arguments[static_cast<std::int64_t>(ld) + i]};
    // The flag is true, so flag position 1 is used throughout. For codes without an auxiliary
    // entry, the second of the pair is the plain entry itself.
    status = add_specification(s, variables[i], codes[i], true, pair, run, found.auxiliary);
  }
}

}  // namespace zevo::sort
