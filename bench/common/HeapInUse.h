#pragma once
// The heap a benchmark's data takes, from the allocator's own count.

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace korvalen::bench {

/// The bytes of heap in use now; 0 where the C library does not count them.
inline double HeapInUse() {
#ifdef __GLIBC__
    return static_cast<double>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

} // namespace korvalen::bench
