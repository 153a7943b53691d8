// The level rule on channel volumes built here; the same cases on real
// servers are in tests/pulse/test_volume.py.
#include "pulse_level.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace platform::pulse {
namespace {

// A double, so Percent computes in floating point before converting.
constexpr double kNorm = PA_VOLUME_NORM;

// The channel count grows with each value added.
pa_cvolume Channels(std::initializer_list<pa_volume_t> values) {
    pa_cvolume volume{};
    for (pa_volume_t value : values) volume.values[volume.channels++] = value;
    return volume;
}

std::vector<pa_volume_t> Values(const pa_cvolume& volume) {
    return std::vector<pa_volume_t>(volume.values, volume.values + volume.channels);
}

// Adding 0.5 before truncating rounds to the nearest step: Percent(20) is 13107.2 + 0.5, which
// truncates to 13107.
pa_volume_t Percent(double percent) { return static_cast<pa_volume_t>(percent * kNorm / 100 + 0.5); }

struct SetCase {
    const char* label;
    pa_cvolume before;
    float level;
    std::vector<pa_volume_t> after;
};

// In the first case the loudest, 60000, goes to 65536 and the other keeps its share: 40000 × 65536
// / 60000 = 43690.67, which rounds to 43691.
const SetCase kSetCases[] = {
    {"balance_kept_loudest_on_target", Channels({40000, 60000}), 1.0f, {43691, PA_VOLUME_NORM}},
    {"loudest_already_there_unchanged", Channels({0, Percent(100)}), 1.0f, {0, Percent(100)}},
    {"no_channel_above_the_level", Channels({Percent(100), Percent(100), Percent(100), Percent(100), Percent(20),
                                             Percent(20)}),
     0.8f, {Percent(80), Percent(80), Percent(80), Percent(80), Percent(16), Percent(16)}},
    {"silent_channels_all_take_the_level", Channels({0, 0}), 0.25f, {Percent(25), Percent(25)}},
    {"boost_lowered", Channels({Percent(130)}), 1.25f, {Percent(125)}},
    {"beyond_the_server_maximum_held_there", Channels({Percent(50)}), 1e6f, {PA_VOLUME_MAX}},
    {"below_zero_is_silence", Channels({Percent(50), Percent(25)}), -1.0f, {0, 0}},
};

class SetLevel : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetLevel, ScalesEveryChannelSoThatTheLoudestLandsOnTheLevel) {
    const SetCase& c = GetParam();
    EXPECT_EQ(Values(ChannelsWithLevel(c.before, c.level)), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetLevel, ::testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct ReadCase {
    const char* label;
    pa_cvolume volume;
    float level;
};

// The truncated case: 30801 × 10000 / 65536 = 4699.9, which rounds to 4700 hundredths, that is
// 0.47. The invalid case has zero channels.
const ReadCase kReadCases[] = {
    {"loudest_channel_not_the_average", Channels({Percent(40), Percent(60)}), 0.6f},
    {"boost_as_it_is", Channels({Percent(130), Percent(10)}), 1.3f},
    // pactl sets 47% as 30801, a step below 47% rounded.
    {"truncated_whole_percent", Channels({30801}), 0.47f},
    {"hundredths_kept", Channels({Percent(33.33)}), 0.3333f},
    {"invalid_reads_normal", pa_cvolume{}, 1.0f},
};

class ReadLevel : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLevel, IsTheLoudestChannelInHundredthsOfAPercent) {
    EXPECT_FLOAT_EQ(LevelOfChannels(GetParam().volume), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadLevel, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A level set in whole percent reads back as that percent, and twenty steps
// of +5 from silence land on 5, 10, ... 100 exactly, on one channel and on
// an unbalanced pair alike.
TEST(LevelRoundTrip, WholePercentStepsDoNotDrift) {
    // Setting 0 first silences both channels of the pair, so from step 1 on every channel takes
    // the level and the two stay equal.
    for (pa_cvolume volume : {Channels({0}), Channels({Percent(10), Percent(5)})}) {
        volume = ChannelsWithLevel(volume, 0.0f);
        for (int step = 1; step <= 20; ++step) {
            // Each step adds to the level read back, not to a running float sum, so any rounding
            // in a read is carried into the next set.
            volume = ChannelsWithLevel(volume, LevelOfChannels(volume) + 0.05f);
            ASSERT_FLOAT_EQ(LevelOfChannels(volume) * 100, static_cast<float>(step * 5)) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace platform::pulse
