// Module handles and string resources. A program or library registers its
// string table under its module name; the engine finds the front end's
// module by the name it was given and loads numbered texts from it, as it
// would load a program's string resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zevo::win {

using ModuleHandle = std::uintptr_t;  // 0 means none
using StringTable = std::map<int, std::string>;

// Registers (or replaces) the module NAME with its string resources.
ModuleHandle register_module(std::string_view name, StringTable strings);
void unregister_module(ModuleHandle handle);

// The handle of a registered module, 0 when none. Names compare without
// regard to case, and a trailing ".EXE" or ".DLL" is not significant.
ModuleHandle get_module_handle(std::string_view name);

// Text ID of the module's string resources, cut to BUFFER_CHARS - 1
// characters as a load into a buffer of that size would be; nullopt when the
// module or the text does not exist.
std::optional<std::string> load_string(ModuleHandle module, int id, std::size_t buffer_chars);

}  // namespace zevo::win
