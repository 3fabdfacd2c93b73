// The chart-info table in the workspace: one entry of 40 words per chart
// object (state, counts, title), its count in the table's first cell. The
// chart file's writer takes and frees it (chart_file.cc); the objects keep
// their entries in it (chart_objects.cc). Entry k's word J (1..40) lives in
// cell base + J, base being CMNXY.TABLE + 40 (k - 1).
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::output {

inline constexpr std::int32_t kEntryWords = 40;

// Word J of the entry at BASE, and its setting.
inline std::int32_t word(std::int32_t* w, std::int32_t base, std::int32_t j) { return memory::Cells(w).cell(base + j); }
inline void set_word(std::int32_t* w, std::int32_t base, std::int32_t j, std::int32_t v) {
  memory::Cells(w).set_cell(base + j, v);
}

// The chart-info table.
bool allocate_chart_table(std::int32_t* w, std::int32_t n);  // XYGCIB: true when allocated
void free_chart_table(std::int32_t* w, std::int32_t& index);  // XYENDF's part: INDEX becomes 0
void clear_chart_table(std::int32_t* w);                      // XYICIB
bool register_object(std::int32_t id, std::int32_t* w);       // XYNCIB: false when full
std::int32_t entry_base(std::int32_t id, std::int32_t* w);    // XYZCIB
bool entry_word(std::int32_t id, std::int32_t j, std::int32_t& value, std::int32_t* w);  // XYQCIB
void set_entry_word(std::int32_t id, std::int32_t j, std::int32_t value, std::int32_t* w);  // XYSCIB
void raise_entry_word(std::int32_t id, std::int32_t j, std::int32_t value, std::int32_t* w);  // XYMCIB
void apply_element_value(std::int32_t id, std::int32_t code, std::int32_t value, std::int32_t* w);  // XYUCIB
bool make_table_current(std::int32_t index, std::int32_t* w);  // XYPCIB: true when done
bool resize_chart_table(std::int32_t* w, std::int32_t entries);  // XYKCIB: the OK flag

}  // namespace zevo::output
