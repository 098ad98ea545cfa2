#include "platform/memory/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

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

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps memory its own way
long ResidentKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What a finished thread freed, below a block it still holds, leaves the process once given
// back; glibc alone would keep it in that thread's heap.
TEST(ProcessMemoryTest, MemoryAThreadFreedGoesBack) {
    constexpr int kBlocks = 1 << 20;  // some 80 MiB in blocks of 64 bytes
    void* kept = nullptr;
    std::thread([&kept] {
        std::vector<void*> blocks(kBlocks);
        for (void*& block : blocks) {
            block = std::malloc(64);
            std::memset(block, 1, 64);
        }
        kept = std::malloc(64);
        for (void* block : blocks) {
            std::free(block);
        }
    }).join();
    const long before = ResidentKib();
    process_memory::ReturnFreedMemory();
    const long after = ResidentKib();
    std::free(kept);
    EXPECT_GT(before - after, 40 * 1024) << "resident " << before << " KiB, then " << after;
}
#endif

}  // namespace
#endif
