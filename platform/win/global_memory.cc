// Global memory blocks over the C++ heap, with the fault injection that tests
// use to drive the engine's low-memory paths.
#include "platform/win/global_memory.h"

#include <cstring>
#include <map>
#include <memory>

namespace zevo::win {
namespace {

struct Block {
  std::unique_ptr<std::byte[]> bytes;
  std::size_t size = 0;
  int locks = 0;
};

struct GlobalHeap {
  std::map<GlobalHandle, Block> blocks;
  GlobalHandle next_handle = 0x1000;
  GlobalAllocHook alloc_hook;
  bool lock_fails = false;
};

// Never destroyed: like the system's heap it outlives every static of the
// libraries that use it, so blocks freed during exit still find it.
GlobalHeap& heap() {
  static GlobalHeap* instance = new GlobalHeap;
  return *instance;
}

}  // namespace

GlobalHandle global_alloc(unsigned flags, std::size_t bytes) {
  GlobalHeap& h = heap();
  std::size_t granted = h.alloc_hook ? h.alloc_hook(bytes) : bytes;
  if (granted == 0 || granted < bytes) return 0;
  Block block;
  block.bytes.reset(new (std::nothrow) std::byte[granted]);
  if (!block.bytes) return 0;
  if (flags & kGmemZeroInit) std::memset(block.bytes.get(), 0, granted);
  block.size = granted;
  GlobalHandle handle = h.next_handle;
  h.next_handle += 0x10;
  h.blocks.emplace(handle, std::move(block));
  return handle;
}

void* global_lock(GlobalHandle handle) {
  GlobalHeap& h = heap();
  auto it = h.blocks.find(handle);
  if (it == h.blocks.end() || h.lock_fails) return nullptr;
  ++it->second.locks;
  return it->second.bytes.get();
}

bool global_unlock(GlobalHandle handle) {
  auto it = heap().blocks.find(handle);
  if (it == heap().blocks.end() || it->second.locks == 0) return false;
  --it->second.locks;
  return true;
}

std::size_t global_size(GlobalHandle handle) {
  auto it = heap().blocks.find(handle);
  return it == heap().blocks.end() ? 0 : it->second.size;
}

GlobalHandle global_free(GlobalHandle handle) {
  return heap().blocks.erase(handle) == 1 ? 0 : handle;
}

std::size_t global_blocks_held() { return heap().blocks.size(); }

void set_global_alloc_hook(GlobalAllocHook hook) { heap().alloc_hook = std::move(hook); }

void set_global_lock_failure(bool fail) { heap().lock_fails = fail; }

}  // namespace zevo::win
