// Counts the heap allocations of a program (a benchmark, a test executable): the whole
// process's count and the calling thread's own. It replaces the global operator new and
// delete, so a program includes it in one of its source files only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kova_bench {

inline std::atomic<long long> g_allocations{0};   // every thread
inline thread_local long long t_allocations = 0;  // the calling thread

}  // namespace kova_bench

// GCC sees new -> malloc and delete -> free inlined together and mistakes them for a mismatched
// pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  kova_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++kova_bench::t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
