// The case work files (WFSWAP, WFIREW, IPCSYN); see zevo/dictionary.h.
#pragma once

#include <cstdint>

namespace zevo::dict {

std::int32_t synchronise_front_end();                                  // IPCSYN
void swap_work_files(std::int32_t handle, std::int32_t position);      // WFSWAP
void rewind_input();                                                   // WFIREW

}  // namespace zevo::dict
