#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "defsound/trace.h"

namespace {

struct NumberCase {
    const char* name;
    std::int32_t number;
};

// Each number of digits from one to five, with its edges, and the sign;
// checkpoints are made this way when compiling and past the table at run time.
const NumberCase kNumbers[] = {
    {"zero", 0},          {"one_digit", 7},      {"two_digits", 42},         {"three_digits", 999},
    {"four_digits", 1000}, {"largest_four_digits", 9999}, {"five_digits", 10000}, {"negative", -5},
    {"smallest", std::numeric_limits<std::int32_t>::min()},
    {"largest", std::numeric_limits<std::int32_t>::max()},
};

class TraceTextNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(TraceTextNumbers, HoldsTheDecimalDigitsThenZeros) {
    const DefSound::TraceText text(GetParam().number);
    EXPECT_EQ(text.View(), std::to_string(GetParam().number));
    for (std::size_t at = text.size; at < sizeof text.bytes; ++at) EXPECT_EQ(text.bytes[at], '\0') << at;
}

INSTANTIATE_TEST_SUITE_P(, TraceTextNumbers, testing::ValuesIn(kNumbers),
                         [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

}  // namespace
