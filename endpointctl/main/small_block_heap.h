// A heap for the small blocks of the C++ runtime: strings, vectors and COM
// objects of a few dozen bytes each, by the thousand for a listing, most of
// them freed together at the end. Each size class keeps its freed blocks on
// a list of its own and carves new ones from large slabs, so a block costs a
// few instructions either way, where the C library's general heap sorts,
// splits and merges its chunks on every call.
//
// Blocks of one class are reused for that class only, and slabs are handed
// back only when the heap is destroyed: the heap holds as much as the most
// that was live at once in each class, which a long watch reaches early and
// then stays at.
#pragma once

#include <atomic>
#include <cstddef>

class SmallBlockHeap {
public:
    // Larger blocks come from the C library, with the same header in front.
    static constexpr std::size_t kLargestSmallBlock = 512;
    // What operator new promises: alignment for any fundamental type.
    static constexpr std::size_t kAlignment = 16;

    constexpr SmallBlockHeap() = default;
    // Hands the slabs back: every block of the heap is gone with it.
    ~SmallBlockHeap();
    SmallBlockHeap(const SmallBlockHeap&) = delete;
    SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;

    // `size` bytes aligned to kAlignment, or nullptr when memory is exhausted.
    // Inline, as are the other calls of every block: they are a few
    // instructions each, fewer than a call into another unit.
    void* Allocate(std::size_t size) noexcept {
        if (size > kLargestSmallBlock) return AllocateLarge(size);
        const std::size_t sizeClass = size == 0 ? 1 : (size + kAlignment - 1) / kAlignment;
        FreeBlock*& freeBlocks = freeBlocks_[sizeClass - 1];
        Lock();
        char* header;
        if (freeBlocks != nullptr) {
            FreeBlock* reused = freeBlocks;
            freeBlocks = reused->next;
            header = reinterpret_cast<char*>(reused) - kHeaderSize;
        } else {
            header = Carve(sizeClass);
        }
        Unlock();
        return header != nullptr ? header + kHeaderSize : nullptr;
    }

    // Takes back a block that Allocate gave; nullptr is ignored.
    void Free(void* block) noexcept {
        if (block == nullptr) return;
        char* header = static_cast<char*>(block) - kHeaderSize;
        const std::size_t sizeClass = ClassOf(header);
        if (sizeClass == 0) return FreeLarge(header);
        FreeBlock* freed = static_cast<FreeBlock*>(block);
        FreeBlock*& freeBlocks = freeBlocks_[sizeClass - 1];
        Lock();
        freed->next = freeBlocks;
        freeBlocks = freed;
        Unlock();
    }

private:
    // Every block starts with a header of one alignment unit: its size
    // class, 0 for a block of the C library. A freed block's link lies past
    // it, so the header stays as written when the block was first carved.
    static constexpr std::size_t kHeaderSize = kAlignment;
    static std::size_t& ClassOf(char* header) { return *reinterpret_cast<std::size_t*>(header); }
    static constexpr std::size_t kClassCount = kLargestSmallBlock / kAlignment;
    // Slabs are mapped apart from the C library's heap, which then lays out
    // the blocks libpulse asks of it as it would without this one; a slab's
    // pages cost nothing until a block on them is first used.
    static constexpr std::size_t kSlabSize = std::size_t{1} << 20;

    struct FreeBlock {
        FreeBlock* next;
    };

    void Lock() noexcept {
        if (locked_.exchange(true, std::memory_order_acquire)) WaitForLock();
    }
    void Unlock() noexcept { locked_.store(false, std::memory_order_release); }
    void WaitForLock() noexcept;
    // A new block of `sizeClass`, header written, from the slab; nullptr
    // when no new slab can be had.
    char* Carve(std::size_t sizeClass) noexcept;
    static void* AllocateLarge(std::size_t size) noexcept;
    static void FreeLarge(char* header) noexcept;

    // Indexed by class - 1: class c serves sizes up to c * kAlignment.
    FreeBlock* freeBlocks_[kClassCount] = {};
    char* lastSlab_ = nullptr;  // each slab begins with a link to the one before
    char* slabNext_ = nullptr;
    char* slabEnd_ = nullptr;
    // Held for a handful of instructions at a time: a waiter yields its CPU.
    std::atomic<bool> locked_{false};
};
