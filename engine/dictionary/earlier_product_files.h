// FILPC, the reader of the earlier personal-computer product's data files
// and version-2 and version-3 system files (earlier_product_files.cc).
#pragma once

#include "engine/memory/workspace.h"

namespace zevo::dict {

// Reads the open file CMNFIL.HANDLE, from its start, into the active
// dictionary and leaves it at its first case; false when it is no such file
// or a damaged one (reported with ERROR at level -4).
bool read_earlier_product_file(memory::Workspace w);

}  // namespace zevo::dict
