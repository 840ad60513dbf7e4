/*
 * Routes the program's global new and delete through malloc and free, and counts the calls to new
 * while at least one AllocationCounter is alive. The total is shared and is not reset: a counter
 * remembers it at construction and reports the difference, so counters may overlap.
 */
#include "tests/window/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> gCounters{0};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size) {
    if (gCounters.load(std::memory_order_relaxed) > 0) gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a valid pointer even for size zero. One byte is requested instead.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every form that pairs with a plain free; the aligned forms keep the library's own pair.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace deepnib::test {

AllocationCounter::AllocationCounter() : start_(gAllocations.load()) {
    gCounters.fetch_add(1);
}

AllocationCounter::~AllocationCounter() {
    gCounters.fetch_sub(1);
}

long AllocationCounter::Count() const {
    return gAllocations.load() - start_;
}

}  // namespace deepnib::test
