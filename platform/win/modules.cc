// Registry of modules and their string resources.
#include "platform/win/modules.h"

#include <cctype>
#include <vector>

namespace zevo::win {
namespace {

struct Module {
  std::string key;
  ModuleHandle handle;
  StringTable strings;
};

struct ModuleTable {
  std::vector<Module> modules;
  ModuleHandle next_handle = 0x100;
};

ModuleTable& table() {
  static ModuleTable instance;
  return instance;
}

// The comparison key of a module name: upper case, without the extension.
std::string module_key(std::string_view name) {
  std::string key;
  for (char c : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::string_view ext : {".EXE", ".DLL"}) {
    if (key.size() > ext.size() && key.ends_with(ext)) key.resize(key.size() - ext.size());
  }
  return key;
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
  table().modules.push_back({key, handle, std::move(strings)});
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
    auto it = m.strings.find(id);
    // A load that copies no characters counts as a failure, as an empty text does.
    if (it == m.strings.end() || it->second.empty() || buffer_chars < 2) return std::nullopt;
    return it->second.substr(0, buffer_chars - 1);
  }
  return std::nullopt;
}

}  // namespace zevo::win
