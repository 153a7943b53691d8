#pragma once

// Sets up the heap for a run before anything is allocated. Which heap a
// program has is chosen when it is linked (heap_*.cpp).
void TuneHeap();
