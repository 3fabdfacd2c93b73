// Procedure libraries: the loader that finds a routine of the routine table,
// loads its library (beside the engine or in ZEVO_LIBRARY_PATH), checks the
// library's version and calls the routine; the table of libraries kept
// loaded between commands; and the user procedure library. The job loop runs
// procedures through run_procedure; the exported entries are in
// procedure_exports.cc.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/modules.h"

namespace zevo::session {

using ProcedureEntry = void (*)();

// MSPROC: runs routine NAME (up to its first blank, at most 6 characters,
// any case) with the workspace W, and MODE when its calling kind takes it.
// A routine not in the table, a library that is missing, cannot be loaded or
// is of the wrong version, and a routine the library does not export skip
// the rest of the command and are reported (9103, 9100 or 9105, 9104, 9102).
void run_procedure(std::string_view name, std::int32_t* w, std::int32_t mode);

// MSDLLLD: the address of routine NAME (at most 7 characters, any case),
// its library loaded as for run_procedure; nullptr after a reported failure.
ProcedureEntry find_procedure_routine(std::string_view name);

// SHOCMP: the component version table (zevo/procedures.h).
void show_components(bool show_front_end, std::int32_t front_end_version, std::int32_t message_file_version);

// MSDLLS: AT_START frees every loaded copy of any library of the routine
// table (left by an earlier session); otherwise frees the libraries of the
// loaded-library table and blanks it.
void free_procedure_libraries(bool at_start);

// MSUSERLOAD: loads the user procedure library NAME (its first 8 characters
// up to a blank) and sets ENTRY to its USSTUB. Result 0, or 9242 (not
// found), 9244 (no memory), 9245 (not loadable), 9246 (no USSTUB).
std::int32_t load_user_library(std::string_view name, ProcedureEntry& entry);

// MSUSERDEL: frees the user procedure library, if one is held.
void free_user_library();

// The directories searched for libraries, in order: the engine's own, then
// the absolute directories of ZEVO_LIBRARY_PATH (colon-separated).
std::vector<std::string> library_directories();

}  // namespace zevo::session
