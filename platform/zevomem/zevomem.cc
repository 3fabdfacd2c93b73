// Named heaps over the C heap: each heap knows its blocks, so a block can be
// checked on release and a whole heap emptied at once; the default heap is
// one more heap without a name. The abort ends the program as a stop
// request does, after the clean-up the program registered.
#include "platform/zevomem/zevomem.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

struct Heap {
  std::string name;
  std::unordered_map<void*, size_t> blocks;
};

struct State {
  std::map<std::string, MEM_HEAP> by_name;
  std::map<MEM_HEAP, std::unique_ptr<Heap>> heaps;
  MEM_HEAP next = 1;
  MEM_HEAP default_heap = 0;
  int mode = 0;
  long fail_at = 0;
  void (*cleanup)(void) = nullptr;
  std::function<void()> instead;
};

State& state() {
  static State s;
  return s;
}

Heap* find(MEM_HEAP heap) {
  auto it = state().heaps.find(heap);
  return it == state().heaps.end() ? nullptr : it->second.get();
}

// False when this allocation must fail: mode 4, or the one a test chose.
bool may_allocate() {
  State& s = state();
  if (s.mode == 4) return false;
  if (s.fail_at > 0 && --s.fail_at == 0) return false;
  return true;
}

MEM_HEAP default_heap() {
  State& s = state();
  if (!s.default_heap) {
    s.default_heap = s.next++;
    s.heaps[s.default_heap] = std::make_unique<Heap>();
  }
  return s.default_heap;
}

}  // namespace

namespace zevo::mem {
void set_abort_for_test(std::function<void()> instead) { state().instead = std::move(instead); }
}  // namespace zevo::mem

extern "C" {

MEM_HEAP mem_heap_open(const char* name) {
  if (!name || !*name) return 0;
  State& s = state();
  auto it = s.by_name.find(name);
  if (it != s.by_name.end()) return it->second;
  MEM_HEAP h = s.next++;
  auto heap = std::make_unique<Heap>();
  heap->name = name;
  s.heaps[h] = std::move(heap);
  s.by_name[name] = h;
  return h;
}

void* mem_heap_alloc(size_t size, MEM_HEAP heap, const char*) {
  Heap* hp = find(heap);
  if (!hp || !may_allocate()) return nullptr;
  void* block = std::calloc(1, size ? size : 1);
  if (block) hp->blocks[block] = size;
  return block;
}

void mem_heap_free(void* block, MEM_HEAP heap) {
  Heap* hp = find(heap);
  if (!hp || !block) return;
  auto it = hp->blocks.find(block);
  if (it == hp->blocks.end()) return;
  hp->blocks.erase(it);
  std::free(block);
}

void* mem_heap_realloc(void* block, size_t size, MEM_HEAP heap) {
  Heap* hp = find(heap);
  if (!hp) return nullptr;
  if (!block) return mem_heap_alloc(size, heap, nullptr);
  auto it = hp->blocks.find(block);
  if (it == hp->blocks.end() || !may_allocate()) return nullptr;
  void* fresh = std::calloc(1, size ? size : 1);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, std::min(size, it->second));
  hp->blocks.erase(it);
  std::free(block);
  hp->blocks[fresh] = size;
  return fresh;
}

void mem_heap_clear(MEM_HEAP heap) {
  Heap* hp = find(heap);
  if (!hp) return;
  for (auto& [block, size] : hp->blocks) std::free(block);
  hp->blocks.clear();
}

int32_t mem_heap_blocks(MEM_HEAP heap) {
  Heap* hp = find(heap);
  return hp ? static_cast<int32_t>(hp->blocks.size()) : -1;
}

void* mem_alloc_block(size_t size) { return mem_heap_alloc(size, default_heap(), nullptr); }
void mem_free_block(void* block) { mem_heap_free(block, default_heap()); }

int mem_set_mode(int mode) {
  int before = state().mode;
  state().mode = mode;
  return before;
}

void mem_set_abort_cleanup(void (*cleanup)(void)) { state().cleanup = cleanup; }

void mem_abort(void) {
  State& s = state();
  if (s.instead) {
    s.instead();
    return;
  }
  if (s.cleanup) s.cleanup();
  std::fflush(nullptr);
  _exit(1);
}

void mem_fail_allocation(long n) { state().fail_at = n > 0 ? n : 0; }

}  // extern "C"
