// The pooled heap: the engine's own heap for memory that lives outside the
// workspace (file blocks and buffers, option texts, front-end records, the
// blocks procedure libraries ask for). Ten independent pools, each a list of
// segments taken from the platform's global memory; a whole pool is released
// in one call. The exported entry points are in pooled_heap_exports.cc.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zevo::memory {

inline constexpr std::int32_t kHeapPoolCount = 10;           // pools 0..9; 0 is the general pool
inline constexpr std::int32_t kParagraphBytes = 16;
inline constexpr std::int32_t kSmallSegmentParagraphs = 512;  // 8 KB: the least a segment gets
inline constexpr std::int32_t kSearchedSegmentParagraphs = 4096;  // larger ones are never searched
inline constexpr std::int32_t kLargestElement = 65504;        // 0xFFE0
inline constexpr std::int32_t kLargestRequest = 1048528;      // 0xFFFD0: 1 MB less 48 bytes
inline constexpr std::int32_t kMostParagraphsNeeded = 65534;  // a segment of need + 1 fits 16 bits

struct HeapSegment;  // the record at the head of every segment (pooled_heap.cc)

struct HeapPoolList {
  HeapSegment* first = nullptr;
  HeapSegment* last = nullptr;
};

// The pool tables: process state, empty when the engine is loaded. Only the
// engine's thread (or a procedure library during the engine's call into it)
// comes here, so the tables are unguarded.
struct PooledHeapState {
  std::array<HeapPoolList, kHeapPoolCount> pools{};
};

// The one instance of the pool tables.
PooledHeapState& pooled_heap();

// A block of COUNT elements of ELEMENT_SIZE bytes from POOL, aligned so that
// the data begins PAD bytes after a paragraph boundary (PAD is 0 unless the
// request exceeds 65504 bytes). Null for a bad pool, a total of 0 or less or
// above 1048528 bytes, an element above 65504 bytes, or no platform memory.
void* heap_allocate(std::int32_t pool, std::int32_t count, std::int32_t element_size);

// Gives DATA back to POOL. A bad pool, a null DATA, or an address that is not
// a block in use of that pool does nothing.
void heap_free(std::int32_t pool, void* data);

// Resizes DATA to SIZE bytes, in place when it can, else by moving it. SIZE 0
// frees the block (result null); a null DATA allocates. Null when a move finds
// no memory (DATA then stays as it was), for a bad pool, or for an address
// that is not a block in use of that pool.
void* heap_reallocate(std::int32_t pool, void* data, std::int32_t size);

// Releases every segment of POOL; its blocks become invalid. A bad pool does
// nothing. close_all_heap_pools closes pools 9 down to 0 (engine shutdown).
void close_heap_pool(std::int32_t pool);
void close_all_heap_pools();

// What a pool holds, for tests and diagnostics: each segment in list order
// with its size and its free blocks in address order. Positions count
// paragraphs from the segment's record, which is paragraph 0.
struct HeapFreeBlockLayout {
  std::int32_t first_paragraph;
  std::int32_t paragraphs;
  bool operator==(const HeapFreeBlockLayout&) const = default;
};
struct HeapSegmentLayout {
  std::int32_t paragraphs;  // record included
  std::vector<HeapFreeBlockLayout> free_blocks;
};
std::vector<HeapSegmentLayout> heap_pool_layout(std::int32_t pool);

}  // namespace zevo::memory
