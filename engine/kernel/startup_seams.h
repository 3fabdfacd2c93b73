// SEAMS. The routines WINBASEM calls that later steps of the kernel build:
// the start-up driver and variable sets. Each is the least that lets a
// session start and end, and each is replaced by the real routine when that
// step lands; none of them is the feature itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::kernel::seam {

// The start-up driver. SEAM: gives the kernel blocks their start values,
// announces the machine values and starts the file layer, as the defaults
// and files steps will; nothing else (no fixed logical files yet).
void msstrt(std::byte* area);


// Variable sets: delete the store, free the sets. SEAM: none exist.
void vssdel();
void vssfre();

// Floating-point error handler. SEAM: the unit is reset and exceptions stay
// masked; no handler yet.
void install_floating_point_handler();

}  // namespace zevo::kernel::seam
