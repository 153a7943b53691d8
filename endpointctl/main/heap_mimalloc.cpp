// mimalloc takes every allocation of the process, libpulse's included: a
// listing makes and frees about a dozen small blocks for each endpoint, and
// the C library's heap spent more instructions on them than on the reading.
#include <mimalloc.h>

#include "main/heap.h"

void TuneHeap() {
    // Nothing to tune. The call is what keeps the library among the
    // program's dependencies when the linker drops unused ones, and with it
    // the replacement of malloc.
    (void)mi_version();
}
