#pragma once
// Counts every heap allocation a bench program makes, on any thread, by replacing the global operator new
// (plain and array forms; the aligned and nothrow forms keep the library's own). The replacements are
// defined here, so include this header in exactly one source file of a program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace deepnib::bench {

inline std::atomic<long> g_allocations{0};
// Frees through a pointer GCC cannot see through: seeing free behind a replaced delete, it would report a
// new/free mismatch that is not there, since the new below is malloc.
inline void (*volatile g_release)(void*) = std::free;

// The allocations made so far by the whole program; a difference of two readings counts what lies between.
inline long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace deepnib::bench

void* operator new(std::size_t size) {
    deepnib::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    deepnib::bench::g_release(p);
}
void operator delete[](void* p) noexcept {
    deepnib::bench::g_release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    deepnib::bench::g_release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    deepnib::bench::g_release(p);
}
