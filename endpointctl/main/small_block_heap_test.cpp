/*
 * Tests SmallBlockHeap on instances of its own rather than through operator new. Sizes on both
 * sides of a class boundary and of the small-block limit must give aligned, non-overlapping
 * blocks. Freed blocks must return to their own class, last freed first. Repeated churn must reuse
 * the same blocks, and impossible sizes must fail. Several threads share one heap, some of them
 * freeing blocks that others allocated.
 */
#include "main/small_block_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool Aligned(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) % SmallBlockHeap::kAlignment == 0;
}

struct SizeCase {
    const char* name;
    std::size_t size;
};

// Both sides of each boundary: a class's largest size, the next class, the
// largest small block, and blocks of the C library.
const SizeCase kSizes[] = {
    {"empty", 0},       {"one_byte", 1},        {"one_unit", 16},           {"past_one_unit", 17},
    {"largest_small", 512}, {"past_small", 513}, {"page", 4096},          {"larger_than_a_slab", 1 << 20},
};

class SmallBlockHeapSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(SmallBlockHeapSizes, BlocksAreAlignedWholeAndApart) {
    SmallBlockHeap heap;
    const std::size_t size = GetParam().size;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 200; ++i) {
        auto* block = static_cast<unsigned char*>(heap.Allocate(size));
        // ASSERT ends the test at the first null, before the memset below would write through it.
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Aligned(block));
        // Marks each block with its index, which fits in a byte for all 200 blocks. A size of 0
        // writes nothing.
        std::memset(block, i, size);
        blocks.push_back(block);
    }
    // Every block kept its own bytes: none overlaps another or a header.
    for (int i = 0; i < 200; ++i)
        for (std::size_t at = 0; at < size; ++at) ASSERT_EQ(blocks[i][at], static_cast<unsigned char>(i)) << i;
    for (auto* block : blocks) heap.Free(block);
}

// 513 and above go to the C library, so 4096 and 1 << 20 exercise the large path.
INSTANTIATE_TEST_SUITE_P(, SmallBlockHeapSizes, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(SmallBlockHeap, FreedBlocksServeTheirClassAgainAndNoOther) {
    SmallBlockHeap heap;
    // 40 and 48 both round up to class 3: (40 + 15) / 16 = 3 and (48 + 15) / 16 = 3.
    void* first = heap.Allocate(40);
    void* second = heap.Allocate(48);
    heap.Free(first);
    heap.Free(second);
    // 48 bytes is 40's class: the last freed comes back first.
    EXPECT_EQ(heap.Allocate(33), second);
    EXPECT_EQ(heap.Allocate(48), first);
    // Both earlier blocks are live again at this point, and 64 bytes is class 4, so this block
    // must be a different one.
    void* other = heap.Allocate(64);
    EXPECT_NE(other, first);
    EXPECT_NE(other, second);
}

TEST(SmallBlockHeap, SteadyChurnHoldsNoMoreThanItsPeak) {
    SmallBlockHeap heap;
    std::vector<void*> live;
    // 24 bytes is class 2. These first 100 blocks are the only ones the churn may ever get back.
    for (int i = 0; i < 100; ++i) live.push_back(heap.Allocate(24));
    std::vector<void*> seen(live);
    for (int round = 0; round < 1000; ++round) {
        // All 100 go on the class's list, and the list hands them out last freed first, so taking
        // 100 again empties it without carving.
        for (void* block : live) heap.Free(block);
        for (void*& block : live) {
            block = heap.Allocate(24);
            ASSERT_NE(std::find(seen.begin(), seen.end(), block), seen.end()) << "round " << round;
        }
    }
    for (void* block : live) heap.Free(block);
}

TEST(SmallBlockHeap, SizesBeyondTheAddressSpaceFail) {
    SmallBlockHeap heap;
    // SIZE_MAX is above SIZE_MAX - kHeaderSize, so AllocateLarge refuses before calling malloc.
    EXPECT_EQ(heap.Allocate(SIZE_MAX), nullptr);
    // SIZE_MAX - 8 is still above SIZE_MAX - 16, so it fails the same check.
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 8), nullptr);
    // Free must return at once on nullptr.
    heap.Free(nullptr);
}

// Threads that allocate, fill, check and free, some freeing what another
// allocated: a block handed out twice, or a list broken by a race, shows as
// bytes overwritten.
TEST(SmallBlockHeap, ThreadsShareItWithoutHandingABlockOutTwice) {
    SmallBlockHeap heap;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    // Each thread writes only its own vector and its own fault count, so the threads need no lock
    // between them.
    std::vector<std::vector<unsigned char*>> handedOver(kThreads);
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto mark = static_cast<unsigned char>(t + 1);
            for (int i = 0; i < kRounds; ++i) {
                // Sizes run from 1 to 600, so each thread crosses both the small and the large
                // path.
                const std::size_t size = 1 + static_cast<std::size_t>((i * 37 + t * 11) % 600);
                auto* block = static_cast<unsigned char*>(heap.Allocate(size));
                if (block == nullptr) {
                    ++faults[t];
                    continue;
                }
                std::memset(block, mark, size);
                // The yield gives another thread a chance to take the same block, if it were
                // handed out twice, before the check reads it back.
                std::this_thread::yield();
                for (std::size_t at = 0; at < size; ++at)
                    if (block[at] != mark) {
                        ++faults[t];
                        break;
                    }
                block[0] = static_cast<unsigned char>(size & 0xFF);
                // One block in three outlives its thread and is freed in the second phase.
                if (i % 3 == 0) {
                    handedOver[t].push_back(block);
                } else {
                    heap.Free(block);
                }
            }
        });
    }
    // Joining comes before the fault counts and the handed-over lists are read.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
    // Freed by other threads than the ones that took them.
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Thread t frees what thread (t + 1) % 4 allocated, so every kept block is freed by a
            // thread other than the one that took it.
            for (unsigned char* block : handedOver[(t + 1) % kThreads]) heap.Free(block);
        });
    for (auto& thread : threads) thread.join();
}

}  // namespace
