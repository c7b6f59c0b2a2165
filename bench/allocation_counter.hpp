#pragma once
// Counts the heap allocations of a benchmark program by replacing the global allocation
// functions. Include it in exactly one file of the program; AllocationCount() is the number of
// allocations so far.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// GCC sees the malloc / free pair through the replaced operators and would flag every inlined
// delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace sumfire::bench {

inline std::atomic<std::size_t> g_allocations{0};

inline std::size_t AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace sumfire::bench

void* operator new(std::size_t size) {
  sumfire::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
