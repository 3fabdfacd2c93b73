// The SET MCODE listing of a macro definition: its parameter and local
// table, its string constants and its macro code, as stored.
#pragma once

#include <cstdint>

#include "engine/macro/macro_records.h"

namespace zevo::macro {

// MCDLST: lists the definition at DEFINITION; its pool and code may be one
// block each (stored) or the chains of blocks of a definition being built.
void list_definition(Workspace w, std::int32_t definition);

}  // namespace zevo::macro
