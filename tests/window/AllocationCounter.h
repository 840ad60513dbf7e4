#pragma once
// Counts the heap allocations made on any thread while an AllocationCounter is alive. The test binary
// replaces the global operator new to do it; outside a counter that costs one relaxed load.
namespace deepnib::test {

class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long Count() const;  // allocations since this counter was made

  private:
    long start_;
};

}  // namespace deepnib::test
