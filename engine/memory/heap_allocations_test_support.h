// Counts the heap allocations of a test program, so that a test can show a
// hot path allocates nothing: the global allocation functions are replaced
// by ones that count and call malloc. Include this in exactly one source file
// of a test program (replacement allocation functions are defined once).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> heap_allocations{0};

void* operator new(std::size_t size) {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The non-throwing form too (std::stable_sort's buffer takes it), so that
// every allocation the deletes below free came from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
