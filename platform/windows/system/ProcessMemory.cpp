#include "platform/memory/ProcessMemory.h"

namespace process_memory {

// Windows' heap keeps small blocks in its low-fragmentation front end by itself.
void SuitAllocatorToLargeDocuments() {}

// Windows' heap gives large freed regions back by itself.
void ReturnFreedMemory() {}

}  // namespace process_memory
