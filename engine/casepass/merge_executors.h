// The merge executors of MATCH FILES, ADD FILES and UPDATE: MFBY (match by
// keys), AFBY (interleave by keys through a loser tree; UPDATE) and MFAF
// (without keys). Each run builds one case from the next records of the
// input files, read with FBPRD, and sets the IN, FIRST and LAST variables.
// The tables are those of merge_tables.h.
#pragma once

#include <cstdint>

namespace zevo::casepass {

struct MergeRun {
  std::int32_t files;           // N
  double* area;                 // the scratch area: value position 1 is area[0]
  double* case_vector;          // slot 1 is case_vector[0]
  std::int32_t* head;           // the header cells
  std::int32_t* recs;           // the file records
  const std::int32_t* lists;    // the list area: position 1 is lists[0]
  // Out: the number of a failed read of an input file (reported on the
  // listing), which ends the run as the end of the data would; 0 none.
  mutable std::int32_t failed_read = 0;
};

// OBMFBY; OBAFBY. END_OF_DATA set when no case is left; STOP when a fatal
// merge error (5130, 5131, 5141, 5143) ends the pass.
void match_by_keys(const MergeRun& run, bool& end_of_data, bool& stop);
void add_by_keys(const MergeRun& run, bool& end_of_data, bool& stop);
// OBMFAF.
void merge_without_keys(const MergeRun& run, bool& end_of_data);

// The key order of two keys (-1, 0, 1) by the key-type list TYPES of NBY
// keys: numbers by value, strings over their whole width by the collation.
std::int32_t compare_keys(const double* a, const double* b, const std::int32_t* types, std::int32_t nby);

// OBMFKL: the file line and key line of the record that caused a merge
// error, on the listing. WIDTH the output width.
void list_merge_key(std::int32_t handle, const double* key, const std::int32_t* types, std::int32_t nby,
                    std::int32_t width);

}  // namespace zevo::casepass
