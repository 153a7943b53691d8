// The C++ runtime's heap in the Linux programs: small blocks from a
// SmallBlockHeap. Sanitizer and fuzz builds leave operator new to the
// sanitizer, which must see every block.
//
// The array and nothrow forms of the runtime call these.
#include <new>

#include "main/small_block_heap.h"

namespace {

// Constant-initialized, so ready for the first allocation of static
// initialization; and never destroyed, so blocks freed while the program
// ends, on any thread, still land.
union NeverDestroyed {
    constexpr NeverDestroyed() : heap() {}
    ~NeverDestroyed() {}
    SmallBlockHeap heap;
};
NeverDestroyed storage;
SmallBlockHeap& heap = storage.heap;

}  // namespace

void* operator new(std::size_t size) {
    for (;;) {
        if (void* block = heap.Allocate(size)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept { heap.Free(block); }

void operator delete(void* block, std::size_t) noexcept { heap.Free(block); }
