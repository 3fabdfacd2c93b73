// The variable-set store (exported as VSSOPN ... VSSAVE in
// zevo/system_files.h): its name, the texts loaded from it and from system
// files, their merge into the store and the copy into a system file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zevo::dict {

// One per engine.
struct VariableSetState {
  std::string path;                // the store file, as given
  bool created = false;            // VSSOPN made it (VSSDEL removes it)
  bool store_loaded = false;       // VSSLLF loaded the store since the last release
  bool sysfile_loaded = false;     // VSSLLS loaded a system file's sets
  bool keep = false;               // VSSNEW: keep the next system file's sets
  std::vector<std::string> texts;  // the loaded texts, in load order
};
VariableSetState& variable_set_state();

std::int32_t open_variable_sets(std::string_view name);  // VSSOPN
std::int32_t delete_variable_sets();                      // VSSDEL
void keep_next_sets();                                     // VSSNEW
std::int32_t free_variable_sets();                        // VSSFRE
std::int32_t load_store_text();                           // VSSLLF
std::int32_t load_sysfile_text(std::int32_t handle, std::int32_t length);  // VSSLLS
std::int32_t put_variable_sets();                         // VSSPUT
std::int32_t save_variable_sets(std::int32_t handle);     // VSSAVE

}  // namespace zevo::dict
