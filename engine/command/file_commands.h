// The file commands that the dispatcher runs at once: ERASE, INCLUDE, FILE
// HANDLE and PROCEDURE OUTPUT (DLL LOAD, which needs the command table, is
// in engine/session/library_preload.h). Each reads the rest of its command
// and reports its own errors by number.
#pragma once

#include <cstdint>

namespace zevo::command {

void erase_file(std::int32_t* w);      // ERSCTL: ERASE
void include_file(std::int32_t* w);    // INCCTL: INCLUDE
void define_handle(std::int32_t* w);   // FHDCTL: FILE HANDLE
// POUCTL: PROCEDURE OUTPUT names the file (CMNGLB.AUXHDL) that procedures
// write their procedure output to; after any error there is none (0).
void name_procedure_output(std::int32_t* w);

}  // namespace zevo::command
