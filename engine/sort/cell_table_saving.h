// Saving and retrieving keyed cell tables: a table written to a binary
// record file the caller opened (a record of its size and shape, then one
// record per cell), and read back into a new table. A cut or damaged saved
// table is a status: nothing of it is kept.
#pragma once

#include <cstdint>

#include "engine/sort/cell_table_store.h"

namespace zevo::sort {

// TMBSAV: 0, or -1 when the workspace is short for the pointer array
// (nothing written).
std::int32_t save_table(TableSpace& s, std::int32_t file, std::int32_t table);

// TMBRTV: the new table, or 0 with status -1 (workspace short, end of file
// before the table's last record, or a first record that describes no
// table).
struct Retrieved {
  std::int32_t table;
  std::int32_t status;
};
Retrieved retrieve_table(TableSpace& s, std::int32_t file);

}  // namespace zevo::sort
