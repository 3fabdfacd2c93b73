// The front end's string resources: the texts the engine loads from the
// front end's module by number and fills with its arguments.
#pragma once

#include "platform/win/modules.h"

namespace zevo::frontend {

// Texts 100 to 104: workspace and version failures at session entry;
// 200: the start of the note on an invalid start option; 300 to 303: the
// lines that explain a procedure library's load or version failure.
win::StringTable front_end_texts();

}  // namespace zevo::frontend
