// The notifications between two snapshots: which, in what order, and none
// where only the order of the endpoints changed.
#include "snapshot_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com_test_support.h"

namespace platform {
namespace {

using com_test::EndpointOf;

// Three endpoints a, b and c, with c set to capture. Every render role defaults to index 0 (a) and
// every capture role to index 2 (c).
Snapshot Sample() {
    Snapshot snapshot;
    for (const wchar_t* id : {L"a", L"b", L"c"}) snapshot.endpoints.push_back(EndpointOf(id));
    snapshot.endpoints[2].flow = eCapture;
    snapshot.defaults[eRender].fill(0);
    snapshot.defaults[eCapture].fill(2);
    return snapshot;
}

// Writes each change as a token and a space: +id, -id, id=state, id~percent with m when muted, and
// d<flow><role>:id. So "d02:b" means render (0), communications (2) moved to b.
std::string Describe(const std::vector<EndpointChange>& changes) {
    std::string text;
    for (const auto& change : changes) {
        const std::string id(change.id.begin(), change.id.end());
        switch (change.kind) {
        case EndpointChange::Kind::Added: text += "+" + id; break;
        case EndpointChange::Kind::Removed: text += "-" + id; break;
        case EndpointChange::Kind::StateChanged: text += id + "=" + std::to_string(change.state); break;
        case EndpointChange::Kind::VolumeChanged:
            // The level is truncated to a whole percent, so 0.25 prints 25.
            text += id + "~" + std::to_string(static_cast<int>(change.level * 100)) + (change.muted ? "m" : "");
            break;
        case EndpointChange::Kind::DefaultChanged:
            text += "d" + std::to_string(change.flow) + std::to_string(change.role) + ":" + id;
            break;
        }
        text += " ";
    }
    return text;
}

struct Case {
    const char* name;
    std::function<void(Snapshot&)> change;
    const char* expected;
};

class ChangesBetweenTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChangesBetweenTest, TellsWhatDiffers) {
    // Each case edits only `after`; `before` is always the untouched sample.
    const Snapshot before = Sample();
    Snapshot after = Sample();
    GetParam().change(after);
    EXPECT_EQ(Describe(ChangesBetween(before, after)), GetParam().expected);
}

// Swaps a and b, then points the render defaults at index 1, which is a again. Every ID and
// default stays the same, so nothing is told.
void Reorder(Snapshot& s) {
    std::swap(s.endpoints[0], s.endpoints[1]);
    s.defaults[eRender].fill(1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesBetweenTest,
    ::testing::Values(
        Case{"nothing", [](Snapshot&) {}, ""},
        Case{"order_only", Reorder, ""},
        Case{"added_first_in_order_of_after",
             [](Snapshot& s) {
                 // Inserting z first shifts a to index 1 and c to index 3, so defaults refilled
                 // with those indices still name a and c.
                 s.endpoints.insert(s.endpoints.begin(), EndpointOf(L"z", eRender, 1));
                 s.endpoints.push_back(EndpointOf(L"y", eCapture, 8));
                 s.defaults[eRender].fill(1);
                 s.defaults[eCapture].fill(3);
             },
             "+z +y "},
        Case{"state_and_hidden",
             [](Snapshot& s) {
                 s.endpoints[1].state = DEVICE_STATE_UNPLUGGED;
                 // The case expects a hidden endpoint to be told with state 2
                 // (DEVICE_STATE_DISABLED), though its stored state is untouched.
                 s.endpoints[2].visible = false;
             },
             "b=8 c=2 "},
        Case{"property_change_is_none",
             [](Snapshot& s) { s.endpoints[1].properties.SetText(CoreAudio::kPkeyFriendlyName, L"x"); },
             ""},
        Case{"level_and_mute_after_states",
             [](Snapshot& s) {
                 s.endpoints[0].level = 0.25f;
                 s.endpoints[2].muted = true;
                 // b's state is set last yet told first, because state changes precede level and
                 // mute changes whatever the endpoints' order. c keeps its sample level, told as
                 // 100 with its mute.
                 s.endpoints[1].state = DEVICE_STATE_DISABLED;
             },
             "b=2 a~25 c~100m "},
        Case{"new_endpoint_level_is_no_volume_change",
             [](Snapshot& s) {
                 // z's level is set, but z is told only as added.
                 Endpoint quiet = EndpointOf(L"z", eRender, 1);
                 quiet.level = 0.5f;
                 s.endpoints.push_back(quiet);
             },
             "+z "},
        Case{"one_role_moves", [](Snapshot& s) { s.defaults[eRender][eCommunications] = 1; }, "d02:b "},
        Case{"default_gone_with_its_endpoint",
             [](Snapshot& s) {
                 // Removing a leaves c at index 1, hence the capture refill. The three render
                 // roles are told with empty IDs before a's removal.
                 s.endpoints.erase(s.endpoints.begin());
                 s.defaults[eRender] = {};
                 s.defaults[eCapture].fill(1);
             },
             "d00: d01: d02: -a "},
        Case{"a_default_goes_alone", [](Snapshot& s) { s.defaults[eCapture][eConsole].reset(); }, "d10: "}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
