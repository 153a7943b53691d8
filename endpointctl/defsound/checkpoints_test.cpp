/*
 * Checks that no number in the trace file belongs to two names. It expands checkpoint_list.def
 * into one multimap, taking plain checkpoints at their numbers and failed calls at
 * FailureCheckpoint of their trace codes.
 */
#include "defsound/checkpoints.h"

#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// Every number the trace file can show, with the name that writes it.
std::multimap<std::int32_t, std::string> WrittenNumbers() {
    std::multimap<std::int32_t, std::string> numbers;
#define CHECKPOINT(name, number) numbers.emplace(static_cast<std::int32_t>(DefSound::Checkpoint::name), #name);
// A failed call is keyed by its trace code plus 200, so trace code 5 would clash with a checkpoint
// numbered 205.
#define FAILED_CALL(name, traceCode) \
    numbers.emplace(static_cast<std::int32_t>(DefSound::FailureCheckpoint(DefSound::TraceCode::name)), #name);
#include "defsound/checkpoint_list.def"
#undef CHECKPOINT
#undef FAILED_CALL
    return numbers;
}

TEST(Checkpoints, NoTwoNamesWriteOneNumber) {
    const auto numbers = WrittenNumbers();
    // Keeps the test from passing on an expansion that added nothing.
    ASSERT_GT(numbers.size(), 100u);
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        const auto next = std::next(it);
        // A multimap keeps equal keys next to each other, so comparing neighbours finds every
        // clash; three names on one number report two pairs.
        if (next != numbers.end() && next->first == it->first)
            ADD_FAILURE() << it->second << " and " << next->second << " both write " << it->first;
    }
}

}  // namespace
