// The system-file dictionary reader (exported in zevo/system_files.h): the
// records into the active dictionary, the file's description on the
// listing, and the opening of the file a command names.
#pragma once

#include <cstdint>
#include <string>

#include "engine/memory/workspace.h"

namespace zevo::dict {

// SFDICR: 0 or a message number; HDR 7 words, TEXTS 84 characters.
std::int32_t read_system_dictionary(memory::Workspace w, std::int32_t handle, bool store, bool new_set,
                                    bool& is_system, std::int32_t* hdr, char* texts);
// FIDIC on the file CMNFIL.HANDLE: false when it failed (reported).
bool describe_and_read(memory::Workspace w, bool new_set, std::int32_t unit, bool& is_system);
// FIVISF: false when nothing was read (the handle closed, CMNFIL.HANDLE 0).
bool open_command_file(memory::Workspace w, bool new_set, bool& is_system);

}  // namespace zevo::dict
