// Sorting the cells of a keyed cell table: a pointer array (TMPOIN) put in
// the order of a list of cell words, each ascending or descending, numeric
// or text. The sort moves 32-bit pointers and reads the cells in place; the
// sort-key list lives in CMNTMK. Every table of a specification run is
// sorted by its key for the result routines (cell_table_results.cc).
#pragma once

#include <cstdint>

#include "engine/sort/cell_table_store.h"

namespace zevo::sort {

// TMSRT0: the sort-key list of COUNT positions and directions (1 ascending
// text, 2 descending text, 3 ascending numeric, 4 descending numeric) in
// CMNTMK; consecutive positions of one text direction become one text.
void build_sort_keys(std::int32_t count, const std::int32_t* positions, const std::int32_t* directions);

// TMCMPC: -1, 0 or 1 for the cells whose first words are D(A) and D(B),
// by the current sort-key list.
std::int32_t compare_cells(const TableSpace& s, std::int32_t a, std::int32_t b);

// TMSRTM: sorts COUNT pointers from W(FIRST) by the current list.
void sort_pointers(TableSpace& s, std::int32_t first, std::int32_t count);

// TMSORT (FIRST 1, LAST the array's length) and TMSBSR: checks the table,
// the array and the keys (13903, 13913, 13914, 13919, 13916, 13915) and
// sorts elements FIRST..LAST of the pointer array as an array of their own.
void sort_table(TableSpace& s, std::int32_t table, std::int32_t array, const std::int32_t* positions,
                const std::int32_t* directions, std::int32_t count);
void sort_table_part(TableSpace& s, std::int32_t table, std::int32_t array, const std::int32_t* positions,
                     const std::int32_t* directions, std::int32_t count, std::int32_t first, std::int32_t last);

// TMSRT2: the pointer array of every entry of RUN whose table has cells,
// in entry cell 19, sorted by the whole key. Status 0; 1 no workspace for
// the key positions; 2 no workspace for some pointer array (that entry's
// cell 19 is 0, the others are sorted).
std::int32_t sort_run(TableSpace& s, std::int32_t run);

}  // namespace zevo::sort
