// The pooled heap's segments, blocks and free lists. Memory is counted in
// paragraphs of 16 bytes; every block starts with a one-paragraph header and
// every segment with its record. Allocation is first fit over per-segment
// free lists kept in address order; freeing merges with both neighbours.
#include "engine/memory/pooled_heap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/win/global_memory.h"

namespace zevo::memory {

// The header paragraph of every block. LINK is the next free block while the
// block is free and the block's segment while it is in use.
struct alignas(kParagraphBytes) HeapBlock {
  void* link;
  std::uint16_t paragraphs;  // header included
};
static_assert(sizeof(HeapBlock) == kParagraphBytes);

// The record at the head of a segment. It is counted as the segment's
// paragraph 0, one paragraph as with 32-bit links, so that sizes, splits and
// limits come out in the paragraphs callers count on; its 64-bit links need
// three paragraphs, and the two extra ones are obtained from the platform on
// top of the counted size.
struct alignas(kParagraphBytes) HeapSegment {
  HeapSegment* next;
  HeapSegment* previous;
  HeapBlock* first_free;  // free blocks in increasing address order
  win::GlobalHandle handle;
  std::uint16_t paragraphs;  // record included
};
static_assert(sizeof(HeapSegment) == 3 * kParagraphBytes);

namespace {

constexpr std::size_t kRecordBytes = sizeof(HeapSegment);
// Bytes the record takes beyond the one paragraph it is counted as.
constexpr std::size_t kRecordExtra = kRecordBytes - kParagraphBytes;

bool valid_pool(std::int32_t pool) { return pool >= 0 && pool < kHeapPoolCount; }

std::byte* bytes_of(const void* p) { return static_cast<std::byte*>(const_cast<void*>(p)); }

// Paragraph 1 of SEGMENT (its first block) and the end of the segment.
std::byte* segment_begin(HeapSegment* segment) { return bytes_of(segment) + kRecordBytes; }
std::byte* segment_end(HeapSegment* segment) {
  return bytes_of(segment) + kRecordExtra +
         static_cast<std::size_t>(segment->paragraphs) * kParagraphBytes;
}

HeapBlock* block_at(std::byte* address) { return reinterpret_cast<HeapBlock*>(address); }
std::byte* block_end(HeapBlock* block) {
  return bytes_of(block) + static_cast<std::size_t>(block->paragraphs) * kParagraphBytes;
}
HeapBlock* paragraphs_after(HeapBlock* block, std::int32_t paragraphs) {
  return block_at(bytes_of(block) + static_cast<std::size_t>(paragraphs) * kParagraphBytes);
}
HeapBlock* next_free(HeapBlock* block) { return static_cast<HeapBlock*>(block->link); }

HeapBlock* make_block(std::byte* address, void* link, std::int32_t paragraphs) {
  return new (address) HeapBlock{link, static_cast<std::uint16_t>(paragraphs)};
}

// Relinks the free list of SEGMENT after PREVIOUS (or at its head) to BLOCK.
void link_after(HeapSegment* segment, HeapBlock* previous, HeapBlock* block) {
  if (previous)
    previous->link = block;
  else
    segment->first_free = block;
}

bool wholly_free(HeapSegment* segment) {
  HeapBlock* first = segment->first_free;
  return first && bytes_of(first) == segment_begin(segment) &&
         first->paragraphs == segment->paragraphs - 1;
}

void release_segment(HeapPoolList& list, HeapSegment* segment) {
  if (segment->next)
    segment->next->previous = segment->previous;
  else
    list.last = segment->previous;
  if (segment->previous)
    segment->previous->next = segment->next;
  else
    list.first = segment->next;
  win::GlobalHandle handle = segment->handle;
  win::global_unlock(handle);
  win::global_free(handle);
}

HeapSegment* new_segment(HeapPoolList& list, std::int32_t paragraphs) {
  // Slack for aligning the record on a paragraph, whatever the platform's
  // own alignment.
  std::size_t bytes = kRecordExtra + static_cast<std::size_t>(paragraphs) * kParagraphBytes +
                      (kParagraphBytes - 1);
  win::GlobalHandle handle = win::global_alloc(win::kGmemMoveable, bytes);
  if (!handle) return nullptr;
  void* locked = win::global_lock(handle);
  if (!locked) {
    win::global_free(handle);
    return nullptr;
  }
  auto address = reinterpret_cast<std::uintptr_t>(locked);
  std::size_t align = (kParagraphBytes - address % kParagraphBytes) % kParagraphBytes;
  auto* segment = new (bytes_of(locked) + align)
      HeapSegment{nullptr, list.last, nullptr, handle, static_cast<std::uint16_t>(paragraphs)};
  if (list.last)
    list.last->next = segment;
  else
    list.first = segment;
  list.last = segment;
  segment->first_free = make_block(segment_begin(segment), nullptr, paragraphs - 1);
  return segment;
}

// Where a block sits in its segment's free list: the free block before it and
// the first free block above it.
struct FreeNeighbours {
  HeapBlock* before = nullptr;
  HeapBlock* after = nullptr;
  bool inside_free = false;  // HEADER is itself free, or lies within a free block
};

FreeNeighbours free_neighbours(HeapSegment* segment, HeapBlock* header) {
  FreeNeighbours n;
  HeapBlock* b = segment->first_free;
  while (b && bytes_of(b) <= bytes_of(header)) {
    if (b == header) n.inside_free = true;
    n.before = b;
    b = next_free(b);
  }
  n.after = b;
  if (n.before && block_end(n.before) > bytes_of(header)) n.inside_free = true;
  return n;
}

// The segment and header of DATA when DATA is a block in use of POOL. A
// procedure library may hand back any address; nothing outside the pool's
// segments is read, and an address whose header is not that of a block in
// use is refused.
struct Located {
  HeapSegment* segment = nullptr;
  HeapBlock* header = nullptr;
  FreeNeighbours neighbours;
};

Located locate(std::int32_t pool, void* data) {
  auto address = reinterpret_cast<std::uintptr_t>(data);
  std::byte* paragraph = bytes_of(data) - address % kParagraphBytes;
  auto header_address = reinterpret_cast<std::uintptr_t>(paragraph) - kParagraphBytes;
  for (HeapSegment* s = pooled_heap().pools[pool].first; s; s = s->next) {
    auto begin = reinterpret_cast<std::uintptr_t>(segment_begin(s));
    auto end = reinterpret_cast<std::uintptr_t>(segment_end(s));
    if (address < begin || address >= end) continue;
    if (header_address < begin) return {};
    HeapBlock* header = block_at(paragraph - kParagraphBytes);
    if (header->link != s || header->paragraphs < 2 ||
        reinterpret_cast<std::uintptr_t>(block_end(header)) > end)
      return {};
    FreeNeighbours n = free_neighbours(s, header);
    if (n.inside_free || (n.after && bytes_of(n.after) < block_end(header))) return {};
    return {s, header, n};
  }
  return {};
}

// Puts HEADER (a block in use of SEGMENT, between N.before and N.after) back
// in the free list, merging it with the neighbours it touches, and applies
// the release rule to the segment.
void free_located(HeapPoolList& list, HeapSegment* segment, HeapBlock* header, FreeNeighbours n) {
  header->link = n.after;
  if (n.after && block_end(header) == bytes_of(n.after)) {
    header->paragraphs = static_cast<std::uint16_t>(header->paragraphs + n.after->paragraphs);
    header->link = n.after->link;
  }
  link_after(segment, n.before, header);
  if (n.before && block_end(n.before) == bytes_of(header)) {
    n.before->paragraphs = static_cast<std::uint16_t>(n.before->paragraphs + header->paragraphs);
    n.before->link = header->link;
  }
  if (!wholly_free(segment)) return;
  // A large segment goes back at once; one empty small segment per pool is
  // kept as a reserve, so that a loop of one allocation and one free does not
  // take memory from the platform and give it back each time.
  if (segment->paragraphs > kSmallSegmentParagraphs) {
    release_segment(list, segment);
    return;
  }
  int empty = 0;
  for (HeapSegment* s = list.first; s && empty < 2; s = s->next)
    if (wholly_free(s)) ++empty;
  if (empty > 1) release_segment(list, segment);
}

void free_block(HeapPoolList& list, HeapSegment* segment, HeapBlock* header) {
  free_located(list, segment, header, free_neighbours(segment, header));
}

// Takes NEED paragraphs from the free BLOCK of SEGMENT (BEFORE precedes it in
// the free list) and marks the block in use. A remainder of a single
// paragraph stays with the block.
HeapBlock* take_block(HeapSegment* segment, HeapBlock* block, HeapBlock* before,
                      std::int32_t need) {
  if (block->paragraphs > need + 1) {
    HeapBlock* rest = make_block(bytes_of(paragraphs_after(block, need)), block->link,
                                 block->paragraphs - need);
    link_after(segment, before, rest);
    block->paragraphs = static_cast<std::uint16_t>(need);
  } else {
    link_after(segment, before, next_free(block));
  }
  block->link = segment;
  return block;
}

}  // namespace

// Never destroyed, so that blocks given back while the process exits (by
// the file layer's state, say) still find their pool.
PooledHeapState& pooled_heap() {
  static PooledHeapState* state = new PooledHeapState;
  return *state;
}

void* heap_allocate(std::int32_t pool, std::int32_t count, std::int32_t element_size) {
  if (!valid_pool(pool)) return nullptr;
  // In 64 bits: a 32-bit product could wrap to a small positive total and
  // hand out less than the caller will use.
  std::int64_t total = static_cast<std::int64_t>(count) * element_size;
  if (total <= 0 || total > kLargestRequest || element_size > kLargestElement) return nullptr;
  // Data starting at offset 32 of a fresh segment then ends every 64 KB
  // stretch on an element boundary.
  std::int64_t pad = 0;
  if (total > kLargestElement && kLargestElement % element_size != 0) {
    pad = kLargestElement % element_size;
    total += pad;
  }
  std::int64_t need64 = (total + kParagraphBytes - 1) / kParagraphBytes + 1;
  if (need64 > kMostParagraphsNeeded) return nullptr;
  auto need = static_cast<std::int32_t>(need64);

  HeapPoolList& list = pooled_heap().pools[pool];
  HeapSegment* segment = nullptr;
  HeapBlock* block = nullptr;
  HeapBlock* before = nullptr;
  for (HeapSegment* s = list.first; s && !block; s = s->next) {
    if (s->paragraphs > kSearchedSegmentParagraphs) continue;
    HeapBlock* previous = nullptr;
    for (HeapBlock* b = s->first_free; b; previous = b, b = next_free(b)) {
      if (b->paragraphs >= need) {
        segment = s;
        block = b;
        before = previous;
        break;
      }
    }
  }
  if (!block) {
    segment = new_segment(list, std::max(need + 1, kSmallSegmentParagraphs));
    if (!segment) return nullptr;
    block = segment->first_free;
  }
  block = take_block(segment, block, before, need);
  if (pad >= kParagraphBytes) {
    // The whole paragraphs of the pad become a free block in front of the data.
    auto cut = static_cast<std::int32_t>(pad / kParagraphBytes);
    HeapBlock* data_block =
        make_block(bytes_of(paragraphs_after(block, cut)), segment, block->paragraphs - cut);
    block->paragraphs = static_cast<std::uint16_t>(cut);
    free_block(list, segment, block);
    block = data_block;
    pad %= kParagraphBytes;
  }
  return bytes_of(block) + kParagraphBytes + pad;
}

void heap_free(std::int32_t pool, void* data) {
  if (!valid_pool(pool) || !data) return;
  Located at = locate(pool, data);
  if (!at.header) return;
  free_located(pooled_heap().pools[pool], at.segment, at.header, at.neighbours);
}

void* heap_reallocate(std::int32_t pool, void* data, std::int32_t size) {
  if (!valid_pool(pool)) return nullptr;
  if (size <= 0) {
    heap_free(pool, data);
    return nullptr;
  }
  if (!data) return heap_allocate(pool, size, 1);
  Located at = locate(pool, data);
  if (!at.header) return nullptr;
  HeapSegment* segment = at.segment;
  HeapBlock* h = at.header;
  HeapBlock* before = at.neighbours.before;
  HeapBlock* after = at.neighbours.after;

  auto offset = static_cast<std::int32_t>(bytes_of(data) - (bytes_of(h) + kParagraphBytes));
  std::int32_t need = (offset + size + kParagraphBytes - 1) / kParagraphBytes + 1;
  std::int32_t capacity = kParagraphBytes * h->paragraphs - kParagraphBytes - offset;

  // Grow into the free block just above, but only when that is enough: a
  // block that must move anyway keeps its size, so that a failed move leaves
  // it exactly as it was.
  if (h->paragraphs < need && after && bytes_of(after) == block_end(h) &&
      h->paragraphs + after->paragraphs >= need) {
    h->paragraphs = static_cast<std::uint16_t>(h->paragraphs + after->paragraphs);
    link_after(segment, before, next_free(after));
    after = next_free(after);
  }
  if (h->paragraphs >= need) {
    if (h->paragraphs >= need + 1) {
      HeapBlock* tail =
          make_block(bytes_of(paragraphs_after(h, need)), after, h->paragraphs - need);
      if (after && block_end(tail) == bytes_of(after)) {
        tail->paragraphs = static_cast<std::uint16_t>(tail->paragraphs + after->paragraphs);
        tail->link = after->link;
      }
      link_after(segment, before, tail);
      h->paragraphs = static_cast<std::uint16_t>(need);
    }
    return data;
  }
  void* moved = heap_allocate(pool, size, 1);
  if (!moved) return nullptr;
  std::memcpy(moved, data, static_cast<std::size_t>(std::min(size, capacity)));
  free_block(pooled_heap().pools[pool], segment, h);
  return moved;
}

void close_heap_pool(std::int32_t pool) {
  if (!valid_pool(pool)) return;
  HeapPoolList& list = pooled_heap().pools[pool];
  while (list.first) release_segment(list, list.first);
}

void close_all_heap_pools() {
  for (std::int32_t pool = kHeapPoolCount - 1; pool >= 0; --pool) close_heap_pool(pool);
}

std::vector<HeapSegmentLayout> heap_pool_layout(std::int32_t pool) {
  std::vector<HeapSegmentLayout> layout;
  if (!valid_pool(pool)) return layout;
  for (HeapSegment* s = pooled_heap().pools[pool].first; s; s = s->next) {
    HeapSegmentLayout segment{s->paragraphs, {}};
    for (HeapBlock* b = s->first_free; b; b = next_free(b)) {
      auto first = (bytes_of(b) - segment_begin(s)) / kParagraphBytes + 1;
      segment.free_blocks.push_back({static_cast<std::int32_t>(first), b->paragraphs});
    }
    layout.push_back(std::move(segment));
  }
  return layout;
}

}  // namespace zevo::memory
