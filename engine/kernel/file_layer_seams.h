// SEAMS of the file layer for services that later kernel steps build: the
// interrupt check that every line read and every wait for front-end data
// makes. Replaced by the real routine when it lands.
#pragma once

namespace zevo::kernel::seam {

// SEAM: interrupt check (replaced by ATNCHK). Yields to the front end and
// asks it for an interrupt request (IPCT_ATTN), without acting on one.
void poll_interrupt();

}  // namespace zevo::kernel::seam
