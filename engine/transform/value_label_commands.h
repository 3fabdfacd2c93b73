// VALUE LABELS and ADD VALUE LABELS: value labels of variables, stored in
// the dictionary while the command is compiled. Both read the live command
// input, because a label may be unquoted text.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// TRVALL and TRAVLB in the calling form of the command table (the stream is
// 0: these commands are not stored).
void compile_value_labels(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_add_value_labels(memory::Workspace w, std::int32_t stream, std::int32_t mode);

}  // namespace zevo::transform
