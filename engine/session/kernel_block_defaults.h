// Start values of the kernel's named blocks, given at every session start so
// that nothing of an earlier session survives.
#pragma once

namespace zevo::session {

// Sets every field of the kernel blocks to its start value. The fields that
// WINBASEM wrote at entry (attach flag, caller and engine versions) and the
// values the block library supplies (system-missing value, machine
// constants, message-file record length) are kept.
void set_kernel_block_start_values();

// Sends IPCT_MACHINE with the system-missing value, the largest and the
// lowest number.
void IPCMCH(double system_missing, double largest, double lowest);

}  // namespace zevo::session
