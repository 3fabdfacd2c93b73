// The file commands that the dispatcher runs at once: ERASE, INCLUDE and
// FILE HANDLE. Each stores the rest of its command as a token stream and
// reads it from token 2 on.
#pragma once

#include <cstdint>

namespace zevo::command {

void erase_file(std::int32_t* w);      // ERSCTL: ERASE
void include_file(std::int32_t* w);    // INCCTL: INCLUDE
void define_handle(std::int32_t* w);   // FHDCTL: FILE HANDLE

}  // namespace zevo::command
