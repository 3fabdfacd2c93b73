// Case accumulation: a finished specification run becomes a list of
// accumulator nodes, one per entry, and each case of a data pass is added
// to the cell of its key in every table of the list.
#pragma once

#include <cstdint>

#include "engine/sort/cell_table_store.h"

namespace zevo::sort {

// TMANL2: 0 finished; 1 short for the value buffer; -1 short for a node.
// Either shortage leaves the run unfinished with no node list.
std::int32_t finish_run(TableSpace& s, std::int32_t* numbers, std::int32_t run);
// TMANLL: 0, or -1 when short (nothing added).
std::int32_t append_node(TableSpace& s, std::int32_t& head, std::int32_t table, const std::int32_t* key_positions,
                         const std::int32_t* operands, const std::int32_t* operations);
// TMREPV.
void set_indicators(std::int32_t record_width, const std::int32_t* records, std::int32_t count,
                    const double* store, double* value_buffer, const double* case_values);
// TMAPUL: 0, or -1 when a new cell found no workspace.
std::int32_t add_case(TableSpace& s, std::int32_t head, double marker, std::int32_t mode, const double* value_buffer,
                      std::int32_t positions);

}  // namespace zevo::sort
