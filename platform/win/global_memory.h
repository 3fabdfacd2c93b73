// Global memory blocks: the stand-in for the movable global heap that the
// engine's workspace and pooled heap are carved from. Blocks are named by
// handle, locked to get their address, and sized by what was granted.
// Tests can make allocation fail, grant more than asked, or fail the lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zevo::win {

using GlobalHandle = std::uintptr_t;  // 0 means none

inline constexpr unsigned kGmemFixed = 0x0000;
inline constexpr unsigned kGmemMoveable = 0x0002;
inline constexpr unsigned kGmemZeroInit = 0x0040;

// Allocates a block of at least BYTES bytes; 0 when it cannot.
GlobalHandle global_alloc(unsigned flags, std::size_t bytes);
// The block's address while locked; nullptr for an unknown handle or when the
// lock fails. Locks nest.
void* global_lock(GlobalHandle handle);
// Undoes one lock; false when the block was not locked.
bool global_unlock(GlobalHandle handle);
// Size actually granted, 0 for an unknown handle.
std::size_t global_size(GlobalHandle handle);
// Frees the block: returns 0 on success, the handle when it was unknown.
GlobalHandle global_free(GlobalHandle handle);
// Number of blocks allocated and not yet freed.
std::size_t global_blocks_held();

// Fault injection. The hook receives every requested size and answers the
// number of bytes to grant: 0 fails the allocation, more than requested
// stands for a heap that rounds up. An empty hook grants what is asked.
using GlobalAllocHook = std::function<std::size_t(std::size_t requested)>;
void set_global_alloc_hook(GlobalAllocHook hook);
// While set, every global_lock fails.
void set_global_lock_failure(bool fail);

}  // namespace zevo::win
