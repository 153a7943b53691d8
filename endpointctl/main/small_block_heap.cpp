/*
 * The out-of-line parts of SmallBlockHeap: slabs mapped from the system and chained through their
 * first word, the lock's wait, and the C library path for large blocks. A large block's header
 * class of 0 sends Free back here.
 */
#include "main/small_block_heap.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

// The link to the previous slab fills the slab's first alignment unit, which is why carving starts
// at slab + kAlignment.
char*& SlabBefore(char* slab) { return *reinterpret_cast<char**>(slab); }

}  // namespace

SmallBlockHeap::~SmallBlockHeap() {
    // Goes from the newest slab to the oldest, reading each link before its slab is unmapped.
    while (lastSlab_ != nullptr) {
        char* slab = lastSlab_;
        lastSlab_ = SlabBefore(slab);
        ::munmap(slab, kSlabSize);
    }
}

void SmallBlockHeap::WaitForLock() noexcept {
    // Yields before each retry; the exchange both tests and takes the lock.
    do std::this_thread::yield();
    while (locked_.exchange(true, std::memory_order_acquire));
}

char* SmallBlockHeap::Carve(std::size_t sizeClass) noexcept {
    // For example, class 3 (33 to 48 bytes) takes 16 + 48 = 64 bytes.
    const std::size_t blockSize = kHeaderSize + sizeClass * kAlignment;
    if (static_cast<std::size_t>(slabEnd_ - slabNext_) < blockSize) {
        // The rest of the old slab, less than one block, is left unused.
        void* mapped = ::mmap(nullptr, kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        char* slab = static_cast<char*>(mapped);
        SlabBefore(slab) = lastSlab_;
        lastSlab_ = slab;
        slabNext_ = slab + kAlignment;
        slabEnd_ = slab + kSlabSize;
    }
    char* header = slabNext_;
    slabNext_ += blockSize;
    ClassOf(header) = sizeClass;
    return header;
}

void* SmallBlockHeap::AllocateLarge(std::size_t size) noexcept {
    // Keeps the addition below from wrapping around to a tiny request.
    if (size > SIZE_MAX - kHeaderSize) return nullptr;
    char* header = static_cast<char*>(std::malloc(kHeaderSize + size));
    if (header == nullptr) return nullptr;
    ClassOf(header) = 0;
    return header + kHeaderSize;
}

void SmallBlockHeap::FreeLarge(char* header) noexcept { std::free(header); }
