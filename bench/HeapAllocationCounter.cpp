#include "bench/HeapAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// New and delete are replaced as a pair over malloc and free, which GCC
// does not see where it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> heapAllocations{0};
}

long heapAllocationCount()
{
    return heapAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
