// Registry of modules: programs with their string resources, and the
// libraries loaded over dlopen with their load counts.
#include "platform/win/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

namespace zevo::win {
namespace {

// Keeps one process-wide table of modules, in which registered programs and dlopen-ed libraries
// sit side by side and draw handles from the same counter. An entry with a null library pointer is
// a program; the library calls pass over it, while name lookup and string loading accept both
// kinds. Names are reduced to a key before they are stored or compared. A library entry lives from
// its first load until its load count falls to zero, when it leaves the table and is closed.
// Nothing here locks the table.
struct Module {
  std::string key;
  ModuleHandle handle;
  StringTable strings;
  void* library = nullptr;  // dlopen handle of a loaded library
  int loads = 0;
  std::string path;
};

// Handles start at 0x100, above the failure codes below 32 that load_library returns, and only
// count up, so a removed module's handle is not given out again.
struct ModuleTable {
  std::vector<Module> modules;
  ModuleHandle next_handle = 0x100;
  LoadLibraryHook load_hook;
};

ModuleTable& table() {
  static ModuleTable instance;
  return instance;
}

// The comparison key of a module name: upper case, without the extension.
std::string module_key(std::string_view name) {
  std::string key;
  for (char c : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The extensions are tried in this order, so "A.DLL.EXE" loses both and gives "A". The size test
  // keeps a name that is nothing but an extension from becoming an empty key.
  for (std::string_view ext : {".EXE", ".DLL"}) {
    if (key.size() > ext.size() && key.ends_with(ext)) key.resize(key.size() - ext.size());
  }
  return key;
}

// The pointer leads into the vector, so it holds only until a module is added or removed.
Module* loaded_library(ModuleHandle handle) {
  for (Module& m : table().modules) {
    if (m.handle == handle && m.library) return &m;
  }
  return nullptr;
}

std::string lower(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

ModuleHandle register_module(std::string_view name, StringTable strings) {
  std::string key = module_key(name);
  for (Module& m : table().modules) {
    if (m.key == key) {
      m.strings = std::move(strings);
      return m.handle;
    }
  }
  ModuleHandle handle = table().next_handle++;
  table().modules.push_back({key, handle, std::move(strings), nullptr, 0, {}});
  return handle;
}

void unregister_module(ModuleHandle handle) {
  std::erase_if(table().modules, [handle](const Module& m) { return m.handle == handle; });
}

ModuleHandle get_module_handle(std::string_view name) {
  std::string key = module_key(name);
  for (const Module& m : table().modules) {
    if (m.key == key) return m.handle;
  }
  return 0;
}

std::optional<std::string> load_string(ModuleHandle module, int id, std::size_t buffer_chars) {
  for (const Module& m : table().modules) {
    if (m.handle != module) continue;
    // A buffer of 4 gives "abc" from "abcdef", one place being kept for the terminator. Refusing
    // sizes below 2 also stops buffer_chars - 1 from wrapping round at 0.
    auto it = m.strings.find(id);
    // A load that copies no characters counts as a failure, as an empty text does.
    if (it == m.strings.end() || it->second.empty() || buffer_chars < 2) return std::nullopt;
    return it->second.substr(0, buffer_chars - 1);
  }
  return std::nullopt;
}

std::string library_file_name(std::string_view module_name) {
  std::string_view base = module_name.substr(0, module_name.find('.'));
  return "lib" + lower(base) + ".so";
}

ModuleHandle load_library(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view directory = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || directory.empty()) return kLoadFileNotFound;
  std::string file = std::string(directory) + library_file_name(name);
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return kLoadFileNotFound;
  if (!S_ISREG(info.st_mode)) return kLoadBadFormat;
  // Asked only once the file is known to exist, but before the search below, so a refused repeat
  // load leaves the count as it was.
  if (table().load_hook && table().load_hook(path)) return kLoadOutOfMemory;

  std::string key = module_key(name);
  for (Module& m : table().modules) {
    // The directory plays no part in the match, and a program registered under the same name is
    // passed over.
    if (m.key == key && m.library) {
      ++m.loads;
      return m.handle;
    }
  }
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return kLoadBadFormat;
  ModuleHandle handle = table().next_handle++;
  table().modules.push_back({key, handle, {}, library, 1, file});
  return handle;
}

bool free_library(ModuleHandle handle) {
  Module* m = loaded_library(handle);
  if (!m) return false;
  if (--m->loads > 0) return true;
  // Copied out first, because unregister_module erases the entry that m points to.
  void* library = m->library;
  unregister_module(handle);
  ::dlclose(library);
  return true;
}

void* get_proc_address(ModuleHandle handle, std::string_view name) {
  Module* m = loaded_library(handle);
  if (!m) return nullptr;
  // The copy supplies the terminating null that dlsym needs and a string_view need not have.
  return ::dlsym(m->library, std::string(name).c_str());
}

std::optional<std::string> get_module_file_name(ModuleHandle handle) {
  Module* m = loaded_library(handle);
  if (!m) return std::nullopt;
  return m->path;
}

std::optional<std::string> file_name_of_address(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return std::nullopt;
  return std::string(info.dli_fname);
}

void set_load_library_hook(LoadLibraryHook hook) { table().load_hook = std::move(hook); }

}  // namespace zevo::win
