// A trace writer that writes nothing: bench/pulse_get_vs_bare.sh builds
// endpointctl with it to measure what the trace costs a run.
#include "defsound/trace.h"

namespace DefSound {

void WriteTrace(Checkpoint) {}

}  // namespace DefSound
