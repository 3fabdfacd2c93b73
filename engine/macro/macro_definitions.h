// The macro definitions' entry points inside the engine: DEFINE, the direct
// definition of a parameterless macro, the release of a definition-shaped
// record of the expansion side, the names of the chain for DISPLAY MACROS,
// and the keeping of the chain across a workspace reset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zevo::macro {

void define_macro(std::int32_t* w);  // MCDEFN
// MCDQND: 0, or the status 6878 to 6882.
std::int32_t define_parameterless_macro(std::int32_t* w, std::string_view name, std::string_view text);
void release_expansion_definition(std::int32_t* w, std::int32_t& record);  // MCDDEF
// The names of the stored definitions in chain order, trailing blanks cut.
std::vector<std::string> definition_names(std::int32_t* w);

// MCDSAV: writes the chain from HEAD to the scratch file HANDLE; the
// position of the first definition's record, 0 for an empty chain.
std::int32_t save_definitions(std::int32_t* w, std::int32_t handle, std::int32_t head);
// MCDRST: rebuilds the chain from POSITION; its first index (0 for none).
std::int32_t restore_definitions(std::int32_t* w, std::int32_t handle, std::int32_t position);

}  // namespace zevo::macro
