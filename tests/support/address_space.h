// The address space of the process: how much is in use, a limit a little above it (so
// a program that reserves far more than it needs fails where a test can see it), and
// whether the build is sanitized (its shadow memory needs an unlimited address space).
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace qfsupport {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Bytes of address space the process uses now (VmSize), or -1.
inline long long AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return -1;
}

// Lets the process grow by at most room bytes from now on; false when it cannot.
inline bool LimitAddressSpace(long long room) {
    const long long used = AddressSpaceInUse();
    if (used < 0) return false;
    rlimit limit{rlim_t(used + room), rlim_t(used + room)};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace qfsupport
