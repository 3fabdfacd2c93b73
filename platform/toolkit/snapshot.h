// A window as it shows, composed from the backing surfaces of the window and
// its children, with the carets drawn over them: the headless back end's
// snapshot, and the caret painting of the GTK back end.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/toolkit/core.h"

namespace zevo::toolkit {

// Draws W's caret (when on) into CR, whose origin is W's client origin.
void paint_caret(Window& w, cairo_t* cr);
// Writes W and its children to a PNG file at PATH.
bool compose_snapshot(Window& w, const std::string& path);

}  // namespace zevo::toolkit
