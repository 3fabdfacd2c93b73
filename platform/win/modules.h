// Module handles, string resources and library loading. A program or library
// registers its string table under its module name; the engine finds the
// front end's module by the name it was given and loads numbered texts from
// it. Libraries are loaded by module name over dlopen: "ZEVOWFRE.DLL" in a
// directory is the file libzevowfre.so there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The handle of a registered module or a loaded library, 0 when none. Names compare without
// regard to case, and a trailing ".EXE" or ".DLL" is not significant.
ModuleHandle get_module_handle(std::string_view name);

// Text ID of the module's string resources, cut to BUFFER_CHARS - 1
// characters as a load into a buffer of that size would be; nullopt when the
// module or the text does not exist.
std::optional<std::string> load_string(ModuleHandle module, int id, std::size_t buffer_chars);

// ---- Library loading ------------------------------------------------------

// The file that stands for the module NAME: its name up to the extension, in
// lower case, between "lib" and ".so" ("ZEVOWFRE.DLL" -> "libzevowfre.so").
std::string library_file_name(std::string_view module_name);

// Results of load_library below 32 are failures, as the loader's codes are.
inline constexpr ModuleHandle kLoadOutOfMemory = 0;
inline constexpr ModuleHandle kLoadFileNotFound = 2;
inline constexpr ModuleHandle kLoadBadFormat = 11;
inline constexpr ModuleHandle kFirstModuleHandle = 32;

// LoadLibrary: PATH is a directory, "/" and a module name ("/opt/z/ZEVOWFRE.DLL");
// the file library_file_name gives in that directory is opened with
// RTLD_NOW | RTLD_LOCAL. A module of the same name already loaded is counted
// once more and keeps its handle. Result: the module's handle (32 or more),
// or kLoadFileNotFound, kLoadBadFormat (not a loadable library, or one whose
// references cannot be resolved) or kLoadOutOfMemory (only from the hook).
ModuleHandle load_library(std::string_view path);

// FreeLibrary: undoes one load; the file is closed when no load is left.
// False when HANDLE is not a loaded library.
bool free_library(ModuleHandle handle);

// GetProcAddress: the address of the symbol NAME in a loaded library;
// nullptr when the library or the symbol is not there.
void* get_proc_address(ModuleHandle handle, std::string_view name);

// GetModuleFileName: the path of the file a loaded library came from.
std::optional<std::string> get_module_file_name(ModuleHandle handle);

// The path of the shared object or program that holds ADDRESS (dladdr).
std::optional<std::string> file_name_of_address(const void* address);

// Fault injection: while set, the hook sees the path of every load before
// the file is opened and answers true to make that load run out of memory.
using LoadLibraryHook = std::function<bool(std::string_view path)>;
void set_load_library_hook(LoadLibraryHook hook);

}  // namespace zevo::win
