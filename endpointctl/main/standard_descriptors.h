// Descriptors 0, 1 and 2 are standard input, output and error to every
// library in the process. One that the caller closed would be taken by the
// next file opened (the trace file, an audio server's socket) and our output
// would go there.
#pragma once

// Call first, before anything opens a file: opens /dev/null, for reading
// only, on each of them that is closed, so that reading finds nothing and
// writing fails as it would on the closed descriptor.
void KeepStandardDescriptorsTaken();
