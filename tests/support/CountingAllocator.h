// Counts every call of the global operator new made by one program, for the tests and benchmarks
// that prove a path allocates nothing once warm. Include this header in exactly ONE source file
// of a program: it replaces the global allocation operators of that whole program.
//
//   const long long before = test_support::OperatorNewCalls();
//   ... warm path ...
//   EXPECT_EQ(test_support::OperatorNewCalls() - before, 0);
//
// Memory comes from malloc / aligned_alloc and goes back through free. Bullet's own allocator
// calls malloc directly and is not seen here.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace test_support {

inline std::atomic<long long> gOperatorNewCalls{0};
inline long long OperatorNewCalls() { return gOperatorNewCalls.load(std::memory_order_relaxed); }

// Out of line so that tools replacing the allocator (valgrind) replace new and delete together.
__attribute__((noinline)) inline void* CountedAllocate(std::size_t size, std::size_t align = 0) {
    gOperatorNewCalls.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace test_support

// Our new pairs with our delete; GCC cannot see that once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return test_support::CountedAllocate(size); }
void* operator new[](std::size_t size) { return test_support::CountedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
    return test_support::CountedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return test_support::CountedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return test_support::CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return test_support::CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
