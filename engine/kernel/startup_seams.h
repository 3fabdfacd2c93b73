// SEAMS. The routines WINBASEM calls that later steps of the kernel build:
// the start-up driver, the job loop and variable sets. Each is the
// least that lets a session start and end, and each is replaced by the real
// routine when that step lands; none of them is the feature itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::kernel::seam {

// The start-up driver. SEAM: gives the kernel blocks their start values,
// announces the machine values and starts the file layer, as the defaults
// and files steps will; nothing else (no fixed logical files yet).
void msstrt(std::byte* area);

// One step of the job loop. SEAM: reads one input line through the front
// end and sets STATUS 0 when the input has ended, 1 otherwise; the line is
// not processed.
void mstask(std::int32_t& status, std::byte* area, std::uint8_t& procedure_flag);

// Variable sets: delete the store, free the sets. SEAM: none exist.
void vssdel();
void vssfre();

// Floating-point error handler. SEAM: the unit is reset and exceptions stay
// masked; no handler yet.
void install_floating_point_handler();

}  // namespace zevo::kernel::seam
