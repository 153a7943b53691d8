// The C library's own heap, for builds that cannot take mimalloc (the
// sanitizers bring a heap of their own).
#include <malloc.h>

#include "main/heap.h"

void TuneHeap() {
    // A listing's memory grows with the machine and is freed only at the
    // end: the heap grows in large steps and is not handed back piece by
    // piece, so the number of system calls does not grow with the listing.
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Small blocks freed beyond the per-thread cache go straight back to the
    // heap: a listing frees its records in bulk between large requests, and
    // fast bins would make each large request sweep them up again.
    mallopt(M_MXFAST, 0);
}
