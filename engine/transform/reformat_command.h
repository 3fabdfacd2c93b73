// REFORMAT: turns numeric variables into four-byte strings holding the
// single-precision image of their values (ALPHA) and such strings back into
// numbers (NUMERIC), in the dictionary at once and in the data by the REFM
// operation it emits.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// TRREFM.
void compile_reformat(memory::Workspace w, std::int32_t stream, std::int32_t mode);

// TRRFDC: converts entry N, the current variable, to the string form
// (TO_ALPHA) or back: its missing values, its COUNT value labels (read into
// BUFFER, COUNT entries of nine 8-byte units; COUNT 0 leaves the labels
// alone), its width and formats; then stores it as entry N.
void convert_dictionary_entry(memory::Workspace w, std::int32_t n, std::int32_t count, unsigned char* buffer,
                              bool to_alpha);

}  // namespace zevo::transform
