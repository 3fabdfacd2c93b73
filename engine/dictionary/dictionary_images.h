// Saving a dictionary as an image on the dictionary virtual file and
// rebuilding it from one (see dictionary_images.cc).
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::dict {

// Position of an image equal to the active dictionary (written now unless
// the dictionary came from that image unchanged).
std::int32_t save_image(memory::Workspace w);
// A new active dictionary from the image at POS.
void restore_image(memory::Workspace w, std::int32_t pos);

}  // namespace zevo::dict
