// Specification runs and their entries: a run owns the list of case values
// a procedure supplies per case (the PositionList), the argument records of
// comparison statistics and one entry per key (an ordered list of break
// variables), each with its keyed cell table and the operations its value
// words accumulate. The cell specifications fill the entries' operations.
#pragma once

#include <cstdint>

#include "engine/sort/cell_table_store.h"

namespace zevo::sort {

// Cells of a SpecRun (offsets from its first cell).
enum SpecRunCell : std::int32_t {
  kPositionList = 0,
  kValueBuffer = 1,
  kPositionCapacity = 2,
  kPositionsUsed = 3,
  kRecordList = 4,
  kRecordCapacity = 5,
  kRecordsUsed = 6,
  kArgumentStore = 7,
  kStoreCapacity = 8,
  kStoreUsed = 9,
  kFirstEntry = 10,
  kEntryCount = 11,
  kNodeListHead = 12,
  kRunWorkList = 13,
  kRunWorkLength = 14,
};
inline constexpr std::int32_t kRunCells = 15;
inline constexpr std::int32_t kArgumentRecordCells = 6;

// Cells of a SpecEntry.
enum SpecEntryCell : std::int32_t {
  kNextEntry = 0,
  kKeyPositions = 1,
  kKeySlotCapacity = 2,
  kKeySlotsPlaced = 3,
  kKeyVariables = 4,
  kKeyVariableCapacity = 5,
  kKeyVariableCount = 6,
  kKeyVariablesPlaced = 7,
  kOperands = 8,
  kOperations = 9,
  kValueCapacity = 10,
  kValuesLaidOut = 11,
  kResultArray = 12,
  kResultSize = 13,
  kResultRowWidth = 14,
  kResultFlag = 15,
  kEntryTable = 16,
  kKeyTypes = 17,
  kSortedPointers = 18,
  kEntryWorkList = 19,
  kEntryWorkLength = 20,
};
inline constexpr std::int32_t kEntryCells = 22;

struct RunStatus {
  std::int32_t run;
  std::int32_t status;
};

// TMGOPB: status 0 made, 1 short (nothing kept), 2 positions not positive.
RunStatus make_run(TableSpace& s, std::int32_t positions, std::int32_t records, std::int32_t values);
// TMGTPB: status 0 or 1 (short; nothing kept, the entry 0).
RunStatus make_entry(TableSpace& s, std::int32_t key_variables, std::int32_t key_slots, std::int32_t values,
                     std::int32_t run);
// TMSTKY: 0 added, 1 no room, 2 variable invalid.
std::int32_t add_key_variable(TableSpace& s, std::int32_t variable, std::int32_t run, std::int32_t entry);
// TMFKEY.
std::int32_t find_entry(const TableSpace& s, std::int32_t run, const std::int32_t* key_variables,
                        std::int32_t count);
// The entry keyed by KEY_VARIABLES followed by *LAST (when LAST is not
// null); 0 when none.
std::int32_t find_entry_then(const TableSpace& s, std::int32_t run, const std::int32_t* key_variables,
                             std::int32_t count, const std::int32_t* last);
// TMFTAB: the main entry and the one a statistic of CODE is counted in.
struct EntryPair {
  std::int32_t entry;
  std::int32_t auxiliary;
};
EntryPair find_entries(TableSpace& s, std::int32_t run, const std::int32_t* key_variables, std::int32_t count,
                       std::int32_t code, std::int32_t variable);
// TMDSLL, TMDETM.
void release_node_list(TableSpace& s, std::int32_t head);
void release_run(TableSpace& s, std::int32_t& run);

// TMPOSF and TMPOSA: a position, 0 for an invalid variable or value, -1
// for a full list.
std::int32_t find_position(TableSpace& s, std::int32_t list, std::int32_t capacity, std::int32_t& count,
                           std::int32_t variable);
std::int32_t append_position(TableSpace& s, std::int32_t list, std::int32_t capacity, std::int32_t& count,
                             std::int32_t value);

// TMSPEC: 0 added; 1 variable invalid or no room in the PositionList; 2 no
// room in the cells; 3 no room for an argument record; 4 no room in the
// argument store; 5 unknown code.
std::int32_t add_specification(TableSpace& s, std::int32_t variable, std::int32_t code, bool flag,
                               const double* arguments, std::int32_t run, std::int32_t entry);
// The value words a specification of CODE on VARIABLE lays out in the
// entry it is added to (what TMSPEC's room test counts); -1 for an unknown
// code or an invalid variable.
std::int32_t laid_out_words(TableSpace& s, std::int32_t code, std::int32_t variable);

// TMASPC: adds COUNT specifications while STATUS is 0; 6 when a
// statistic's entry is missing.
void add_specifications(TableSpace& s, std::int32_t key_variable_count, std::int32_t count,
                        const std::int32_t* variables, const std::int32_t* codes, std::int32_t ld,
                        const double* arguments, std::int32_t run, std::int32_t entry, std::int32_t& status);

}  // namespace zevo::sort
