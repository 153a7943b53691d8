// The trace file's checkpoints by name (checkpoint_list.def), and the trace
// codes of failed calls that the entry point turns into checkpoints.
#pragma once

#include <cstdint>

namespace DefSound {

enum class Checkpoint : std::int32_t {
#define CHECKPOINT(name, number) name = number,
#define FAILED_CALL(name, traceCode)
#include "defsound/checkpoint_list.def"
#undef CHECKPOINT
#undef FAILED_CALL
};

// The trace codes CError carries; 0 is none.
namespace TraceCode {
#define CHECKPOINT(name, number)
#define FAILED_CALL(name, traceCode) inline constexpr std::int32_t name = traceCode;
#include "defsound/checkpoint_list.def"
#undef CHECKPOINT
#undef FAILED_CALL
}  // namespace TraceCode

// The checkpoint the entry point writes for an error with a trace code.
constexpr Checkpoint FailureCheckpoint(std::int32_t traceCode) { return static_cast<Checkpoint>(traceCode + 200); }

}  // namespace DefSound
