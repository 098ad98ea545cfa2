#include "platform/memory/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

// Small blocks freed by the thousand are merged back at once: none is left set aside unmerged,
// where a later large request would have to sweep it up.
TEST(ProcessMemoryTest, SmallBlocksFreedAreNotSetAside) {
    process_memory::SuitAllocatorToLargeDocuments();
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) {
        blocks.push_back(std::malloc(24));
    }
    for (void* block : blocks) {
        std::free(block);
    }
    EXPECT_EQ(mallinfo2().fsmblks, 0u);
}

}  // namespace
#endif
