// Counts heap allocations by replacing the global operator new and delete. Include it
// in exactly one source file of a program (the replacements are program-wide).
#pragma once

#include <cstdlib>
#include <new>

namespace qfsupport {
inline long g_allocations = 0;
}  // namespace qfsupport

void* operator new(size_t size) {
    ++qfsupport::g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
