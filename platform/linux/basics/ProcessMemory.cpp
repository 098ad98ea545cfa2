#include "platform/memory/ProcessMemory.h"

#include <cstdlib>  // tells which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace process_memory {

void SuitAllocatorToLargeDocuments() {
#if defined(__GLIBC__)
    // No "fast bins": glibc keeps freed small blocks in them unmerged and merges them all each
    // time a large block is asked for, which cost about a sixth of a large report's
    // transformation.
    mallopt(M_MXFAST, 0);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace process_memory
