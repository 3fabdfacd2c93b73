// Exported entry points of the keyed cell tables (zevo/tables.h): each
// turns its pointers into a TableSpace and calls cell_table_store.cc,
// cell_table_catalogue.cc, cell_table_runs.cc or
// cell_table_accumulation.cc. A CellTableError becomes TMERRO's
// catastrophic report here; under a test hook the routine then returns its
// neutral value with nothing more written.
#include "engine/kernel/error_report.h"
#include "engine/sort/cell_table_accumulation.h"
#include "engine/sort/cell_table_catalogue.h"
#include "engine/sort/cell_table_results.h"
#include "engine/sort/cell_table_runs.h"
#include "engine/sort/cell_table_saving.h"
#include "engine/sort/cell_table_sorting.h"
#include "engine/sort/cell_table_store.h"
#include "zevo/tables.h"

namespace {

using zevo::sort::CellTableError;
using zevo::sort::TableSpace;

// Runs work and hands back its result. Fallback is reached only when work throws CellTableError
// and report_error returns. Result is named at each call because it cannot be deduced from the
// lambda; most callers pick a fallback that their own callers can tell from success, such as
// status 1 or -1, or table 0.
template <class Result, class Work>
Result guarded(Result fallback, Work work) {
  try {
    return work();
  } catch (const CellTableError& e) {
    // The 1 and 5 are the same arguments TMERRO passes, so an error raised inside the tables is
    // reported just like one a caller raises by number.
    zevo::kernel::report_error(e.number, 1, 5);
    return fallback;
  }
}

// Form for routines with no return value. It has no fallback to store, so an output the lambda
// assigns after the failing call keeps what the caller had in it.
template <class Work>
void guarded_void(Work work) {
  try {
    work();
  } catch (const CellTableError& e) {
    zevo::kernel::report_error(e.number, 1, 5);
  }
}

}  // namespace

extern "C" {

ZEVO_API void TMOPEN(void) { zevo::sort::open_tables(); }

ZEVO_API void TMCLOS(void) { zevo::sort::close_tables(); }

ZEVO_API void TMERRO(const int32_t* number) { zevo::kernel::report_error(*number, 1, 5); }

// Runs outside guarded: the answer of table_status reaches the caller unchanged, and no error
// report is made here.
ZEVO_API int32_t TMVPTR(const int32_t* table, int32_t* w) {
  return zevo::sort::table_status(TableSpace(w), *table);
}

// The unnamed second array is never read. It holds its place in the argument list, as in the other
// entry points that take it, because callers pass arguments by position.
ZEVO_API int32_t TMNEWT(int32_t* w, int32_t* /*d*/, const int32_t* key_length, const int32_t* values) {
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    return zevo::sort::new_table(s, *key_length, *values);
  });
}

namespace {
// Shared body of TMKEYL, TMVALL and TMSIZE, which differ only in the header offset they pass. A
// table is known by the index of its header, so offset cell is read at *table + cell.
int32_t header_cell(int32_t* w, const int32_t* table, int32_t cell) {
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    // Must come before the read: the index is the caller's, and if the check raises CellTableError
    // the answer is 0 and the header is not touched.
    zevo::sort::check_table(s, *table);
    return s.at(*table + cell);
  });
}
}  // namespace

ZEVO_API int32_t TMKEYL(int32_t* w, const int32_t* table) { return header_cell(w, table, zevo::sort::kKeyLength); }
ZEVO_API int32_t TMVALL(int32_t* w, const int32_t* table) { return header_cell(w, table, zevo::sort::kValueWords); }
ZEVO_API int32_t TMSIZE(int32_t* w, const int32_t* table) { return header_cell(w, table, zevo::sort::kCellCount); }

ZEVO_API void TMSTRP(int32_t* w, int32_t* /*d*/, const int32_t* table) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::strip_table(s, *table);
  });
}

ZEVO_API void TMFREE(int32_t* w, int32_t* /*d*/, int32_t* table) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::free_table(s, *table);
  });
}

// Looks up key with the create argument true, where TMCGET passes false. The result is the cell;
// created tells whether this call made it, as 1 or 0. Created is stored only after find_cell has
// returned, so after an error the result is 0 and created keeps its earlier value.
ZEVO_API int32_t TMGETV(int32_t* w, int32_t* /*d*/, const int32_t* table, const double* key, uint8_t* created) {
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    bool made = false;
    const int32_t cell = zevo::sort::find_cell(s, *table, key, true, made);
    *created = made ? 1 : 0;
    return cell;
  });
}

ZEVO_API int32_t TMCGET(int32_t* w, int32_t* /*d*/, const int32_t* table, const double* key) {
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    // find_cell requires this flag, but the routine has no output for it, so its value is dropped.
    bool made = false;
    return zevo::sort::find_cell(s, *table, key, false, made);
  });
}

// Not wrapped in guarded, like TMRORG below; both also take the table ahead of w, unlike most of
// the other entry points.
ZEVO_API int32_t TMCELL(const int32_t* table, int32_t* w, int32_t* /*d*/) {
  TableSpace s(w);
  return zevo::sort::next_record(s, *table);
}

ZEVO_API void TMRORG(const int32_t* table, int32_t* w) {
  TableSpace s(w);
  zevo::sort::rebuild_buckets(s, *table);
}

ZEVO_API int32_t TMPOIN(int32_t* w, const int32_t* table) {
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    return zevo::sort::pointer_array(s, *table);
  });
}

// Takes the array index as a separate argument besides the table, so the caller has to keep the
// index it got for that table.
ZEVO_API int32_t TMDSCP(int32_t* w, const int32_t* table, int32_t* array) {
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    return zevo::sort::release_pointer_array(s, *table, *array);
  });
}

ZEVO_API int32_t TMNARG(const int32_t* code) { return zevo::sort::code_takes_variable(*code); }

ZEVO_API int32_t TMNOBS(int32_t* w, const int32_t* variable) { return zevo::sort::variable_slots(w, *variable); }

ZEVO_API int32_t TMNSLT(int32_t* w, const int32_t* variable, const int32_t* code) {
  return zevo::sort::value_words(w, *variable, *code);
}

ZEVO_API int32_t TMNCVW(int32_t* w, const int32_t* variable, const int32_t* code) {
  return zevo::sort::argument_values(w, *variable, *code);
}

ZEVO_API int32_t TMNRES(int32_t* w, const int32_t* variable, const int32_t* code, const double* argument) {
  return zevo::sort::result_values(w, *variable, *code, *argument);
}

ZEVO_API uint8_t QTMADK(const int32_t* code) { return zevo::sort::uses_auxiliary(*code) ? 1 : 0; }

// Run and status are both copied from the result whatever the status is, so the caller must look
// at status before using run.
ZEVO_API void TMGOPB(int32_t* w, int32_t* /*d*/, const int32_t* positions, const int32_t* records,
                     const int32_t* values, int32_t* run, int32_t* status) {
  TableSpace s(w);
  const zevo::sort::RunStatus made = zevo::sort::make_run(s, *positions, *records, *values);
  *run = made.run;
  *status = made.status;
}

// Entry is cleared before the work starts, so a CellTableError leaves entry 0 with status 1. When
// make_entry returns normally, entry and status are both taken from its result, even if that
// status reports a failure.
ZEVO_API void TMGTPB(int32_t* w, const int32_t* key_variables, const int32_t* key_slots, const int32_t* values,
                     const int32_t* run, int32_t* entry, int32_t* status) {
  *entry = 0;
  *status = guarded<int32_t>(1, [&] {
    TableSpace s(w);
    // make_entry returns the same RunStatus type as make_run; here its run member carries the new
    // entry, not a run.
    const zevo::sort::RunStatus made = zevo::sort::make_entry(s, *key_variables, *key_slots, *values, *run);
    *entry = made.run;
    return made.status;
  });
}

ZEVO_API void TMSTKY(int32_t* w, const int32_t* variable, const int32_t* run, const int32_t* entry,
                     int32_t* status) {
  *status = guarded<int32_t>(1, [&] {
    TableSpace s(w);
    return zevo::sort::add_key_variable(s, *variable, *run, *entry);
  });
}

// An entry of 0 stands for no match, the value TMCEL1 tests for. An error also gives 0, so only
// the report tells the two apart.
ZEVO_API int32_t TMFKEY(int32_t* w, const int32_t* run, const int32_t* key_variables, const int32_t* count) {
  return guarded<int32_t>(0, [&] { return zevo::sort::find_entry(TableSpace(w), *run, key_variables, *count); });
}

ZEVO_API void TMFTAB(int32_t* w, const int32_t* run, const int32_t* key_variables, const int32_t* count,
                     const int32_t* code, const int32_t* variable, int32_t* entry, int32_t* auxiliary) {
  guarded_void([&] {
    TableSpace s(w);
    // Both outputs are written after the search returns. If it raises CellTableError, neither is
    // changed, unlike TMGTPB, which clears its output first.
    const zevo::sort::EntryPair found = zevo::sort::find_entries(s, *run, key_variables, *count, *code, *variable);
    *entry = found.entry;
    *auxiliary = found.auxiliary;
  });
}

// Finds the entry for a set of key variables, then returns its sorted pointers and stores the cell
// count of its table. Cells is zeroed first, so a missing entry and an error both give 0 with 0
// cells.
ZEVO_API int32_t TMCEL1(int32_t* w, const int32_t* run, const int32_t* key_variables, const int32_t* count,
                        int32_t* cells) {
  *cells = 0;
  return guarded<int32_t>(0, [&] {
    TableSpace s(w);
    const int32_t entry = zevo::sort::find_entry(s, *run, key_variables, *count);
    // Without this exit the reads below would take offsets from index 0 and treat unrelated words
    // as an entry.
    if (entry == 0) return 0;
    // Two steps lead to the count: the entry holds the index of its table, and the table's header
    // holds the number of cells.
    const int32_t table = s.at(entry + zevo::sort::kEntryTable);
    // Checked before cells is set, so a bad table index that raises CellTableError leaves the
    // count at 0.
    zevo::sort::check_table(s, table);
    *cells = s.at(table + zevo::sort::kCellCount);
    return s.at(entry + zevo::sort::kSortedPointers);
  });
}

ZEVO_API void TMDSLL(int32_t* w, const int32_t* head) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::release_node_list(s, *head);
  });
}

ZEVO_API void TMDETM(int32_t* w, int32_t* /*d*/, const int32_t* /*ignored*/, int32_t* run) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::release_run(s, *run);
  });
}

// Any nonzero flag byte counts as true. Status becomes 1 if a CellTableError is raised, and
// otherwise is what add_specification returns.
ZEVO_API void TMSPEC(int32_t* w, const int32_t* variable, const int32_t* code, const uint8_t* flag,
                     const double* arguments, const int32_t* run, const int32_t* entry, int32_t* status) {
  *status = guarded<int32_t>(1, [&] {
    TableSpace s(w);
    return zevo::sort::add_specification(s, *variable, *code, *flag != 0, arguments, *run, *entry);
  });
}

ZEVO_API void TMASPC(int32_t* w, const int32_t* key_variable_count, const int32_t* count,
                     const int32_t* variables, const int32_t* codes, const int32_t* ld, const double* arguments,
                     const int32_t* run, const int32_t* entry, int32_t* status) {
  // The status is handed to add_specifications instead of being assigned from guarded. After a
  // CellTableError this wrapper stores no status of its own, where TMSPEC would store 1.
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::add_specifications(s, *key_variable_count, *count, variables, codes, *ld, arguments, *run, *entry,
                                   *status);
  });
}

// Falls back to status -1, as TMANLL, TMAPUL, TMBSAV and TMBRTV do, while the routines that build
// entries, such as TMGTPB and TMSPEC, use 1. Callers that test for one exact value depend on this
// difference.
ZEVO_API void TMANL2(int32_t* w, int32_t* /*d*/, int32_t* numbers, const int32_t* run, int32_t* status) {
  *status = guarded<int32_t>(-1, [&] {
    TableSpace s(w);
    return zevo::sort::finish_run(s, numbers, *run);
  });
}

ZEVO_API void TMANLL(int32_t* w, int32_t* head, const int32_t* table, const int32_t* key_positions,
                     const int32_t* operands, const int32_t* operations, int32_t* status) {
  *status = guarded<int32_t>(-1, [&] {
    TableSpace s(w);
    return zevo::sort::append_node(s, *head, *table, key_positions, operands, operations);
  });
}

// Works only on the arrays it is given: there is no w, hence no TableSpace and no guarded call.
ZEVO_API void TMREPV(const int32_t* record_width, const int32_t* records, const int32_t* count, const double* store,
                     double* value_buffer, const double* case_values) {
  zevo::sort::set_indicators(*record_width, records, *count, store, value_buffer, case_values);
}

ZEVO_API void TMAPUL(int32_t* w, int32_t* /*d*/, const int32_t* head, const double* marker, const int32_t* mode,
                     const double* value_buffer, const int32_t* positions, int32_t* status) {
  *status = guarded<int32_t>(-1, [&] {
    TableSpace s(w);
    return zevo::sort::add_case(s, *head, *marker, *mode, value_buffer, *positions);
  });
}

// ---- Sorting cells, results, saved tables ----

ZEVO_API void TMSORT(int32_t* w, int32_t* /*d*/, const int32_t* table, const int32_t* array,
                     const int32_t* positions, const int32_t* directions, const int32_t* count) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::sort_table(s, *table, *array, positions, directions, *count);
  });
}

// Same as TMSORT with two more arguments, first and last, which limit the sort to a part of the
// array.
ZEVO_API void TMSBSR(int32_t* w, int32_t* /*d*/, const int32_t* table, const int32_t* array,
                     const int32_t* positions, const int32_t* directions, const int32_t* count,
                     const int32_t* first, const int32_t* last) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::sort_table_part(s, *table, *array, positions, directions, *count, *first, *last);
  });
}

ZEVO_API void TMSRT2(int32_t* w, const int32_t* run, int32_t* status) {
  *status = guarded<int32_t>(1, [&] {
    TableSpace s(w);
    return zevo::sort::sort_run(s, *run);
  });
}

// The three outputs are cleared up front, so an error leaves 0, 0, 0 and status 1. On a normal
// return all three are copied even when areas.status is not 0. Offsets, totals and totals_count
// are what TMDRWK later takes to release the areas.
ZEVO_API void TMGRWK(int32_t* w, int32_t* /*d*/, int32_t* /*d2*/, const int32_t* run, const int32_t* codes,
                     const int32_t* variables, const int32_t* count, int32_t* offsets, int32_t* totals,
                     int32_t* totals_count, int32_t* status) {
  *offsets = 0;
  *totals = 0;
  *totals_count = 0;
  *status = guarded<int32_t>(1, [&] {
    TableSpace s(w);
    const zevo::sort::WorkAreas areas = zevo::sort::make_work_areas(s, *run, codes, variables, *count);
    *offsets = areas.offsets;
    *totals = areas.totals;
    *totals_count = areas.totals_count;
    return areas.status;
  });
}

ZEVO_API void TMCALC(int32_t* w, int32_t* /*d*/, double* results, double* totals, const int32_t* code,
                     const int32_t* variable, const double* argument, const int32_t* run, const int32_t* /*ignored*/,
                     int32_t* slot, int32_t* out, const int32_t* cell, int32_t* status) {
  guarded_void([&] {
    TableSpace s(w);
    // Totals arrives as double but is passed as bytes, so positions in it count bytes: a step of 8
    // moves one double. Access through std::byte is allowed for any object type, which keeps the
    // cast within the aliasing rules.
    zevo::sort::calculate(s, results, reinterpret_cast<std::byte*>(totals), *code, *variable, *argument, *run,
                          *slot, *out, *cell, *status);
  });
}

ZEVO_API void TMGRES(int32_t* w, int32_t* /*d*/, const int32_t* run, const int32_t* count, const int32_t* variables,
                     const int32_t* codes, const int32_t* ld, const double* arguments, int32_t* status) {
  // As in TMASPC, the status is handed to the callee, and no fallback is stored here after a
  // CellTableError.
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::make_result_areas(s, *run, *count, variables, codes, *ld, arguments, *status);
  });
}

// Offsets_count has to come from the caller, since TMGRWK gives back a count only for totals.
ZEVO_API void TMDRWK(int32_t* w, int32_t* /*d*/, const int32_t* run, const int32_t* offsets_count, int32_t* offsets,
                     int32_t* totals, const int32_t* totals_count) {
  guarded_void([&] {
    TableSpace s(w);
    zevo::sort::release_work_areas(s, *run, *offsets_count, *offsets, *totals, *totals_count);
  });
}

ZEVO_API void TMBSAV(int32_t* w, int32_t* /*d*/, int32_t* file, const int32_t* table, int32_t* status) {
  *status = guarded<int32_t>(-1, [&] {
    TableSpace s(w);
    return zevo::sort::save_table(s, *file, *table);
  });
}

// Table is set to 0 first, so a CellTableError yields table 0 with status -1. Otherwise table and
// status both come from retrieve_table, and status must be checked before table is used.
ZEVO_API void TMBRTV(int32_t* w, int32_t* /*d*/, int32_t* file, int32_t* table, int32_t* status) {
  *table = 0;
  *status = guarded<int32_t>(-1, [&] {
    TableSpace s(w);
    const zevo::sort::Retrieved got = zevo::sort::retrieve_table(s, *file);
    *table = got.table;
    return got.status;
  });
}

}  // extern "C"
