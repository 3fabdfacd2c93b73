// The routine table: the link from a procedure routine's name to the
// procedure library that holds it, the library version it needs and how it
// is called. The job loop names a routine; procedure_libraries.cc finds its
// row here, loads the library and calls the routine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::session {

enum class CallingKind : std::int16_t {
  kNoArguments = 0,        // ROUTINE()
  kWorkspace = 1,          // ROUTINE(W)
  kWorkspaceAndMode = 2,   // ROUTINE(W, MODE)
};

struct RoutineRow {
  std::string_view name;       // the routine's exported name, upper case
  std::string_view suffix;     // the library's suffix, lower case
  std::int32_t required_version;  // the lowest current version the library may report
  CallingKind kind;
  // The entry of the loaded-library table the library enters at; entries
  // before it are never freed to make room for it. 0: not kept.
  std::int16_t keep_index;
};

// The 95 rows, in table order.
std::span<const RoutineRow> routine_table();

// MSDLFD: the row whose name is exactly NAME; nullptr when none.
const RoutineRow* find_routine(std::string_view name);

// MSDLNM: "ZEVOW" + the row's suffix + ".DLL", upper case.
std::string library_name(const RoutineRow& row);

}  // namespace zevo::session
