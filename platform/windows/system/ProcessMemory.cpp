#include "platform/memory/ProcessMemory.h"

namespace process_memory {

// Windows' heap keeps small blocks in its low-fragmentation front end by itself.
void SuitAllocatorToLargeDocuments() {}

}  // namespace process_memory
