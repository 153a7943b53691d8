// The watch over a simulated machine that other runs rewrite: what it holds
// for an endpoint goes with the endpoint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "defsound/endpoint_watch.h"

namespace DefSound {
namespace {

// A machine file in a folder of its own, named by ENDPOINTCTL_SIM, replaced
// whole as another run replaces it.
class ReplacedMachine {
public:
    ReplacedMachine() {
        char pattern[] = "/tmp/watch-test-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        folder_ = pattern;
        ::setenv("ENDPOINTCTL_SIM", Path().c_str(), 1);
    }
    ~ReplacedMachine() {
        ::unsetenv("ENDPOINTCTL_SIM");
        std::remove(Path().c_str());
        ::rmdir(folder_.c_str());
    }
    ReplacedMachine(const ReplacedMachine&) = delete;
    ReplacedMachine& operator=(const ReplacedMachine&) = delete;

    std::string Path() const { return folder_ + "/machine.json"; }

    // The speaker, and `extra` (an active render endpoint) when not empty.
    void Write(const std::string& extra) {
        std::string endpoints = R"({"id": "speaker", "flow": "Render", "state": 1,
                                    "properties": {"FriendlyName": "Speaker"}})";
        if (!extra.empty())
            endpoints += R"(, {"id": ")" + extra + R"(", "flow": "Render", "state": 1,
                                 "properties": {"FriendlyName": "Name of )" + extra + R"("}})";
        const std::string next = folder_ + "/next.json";
        std::ofstream(next) << R"({"endpoints": [)" << endpoints << "]}\n";
        std::rename(next.c_str(), Path().c_str());
    }

private:
    std::string folder_;
};

CEndpointEvent NextEvent(CEndpointWatch& watch) {
    CEndpointEvent event;
    HRESULT lost = S_OK;
    const auto wake = watch.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(10), event, lost);
    EXPECT_EQ(wake, CEndpointWatch::Wake::Event);
    return event;
}

TEST(EndpointWatch, WhatAnEndpointHeldGoesWithIt) {
    ReplacedMachine machine;
    machine.Write("");
    CEndpointWatch watch;
    watch.Start();
    ASSERT_EQ(watch.WatchedVolumes(), 1u);
    ASSERT_EQ(watch.RememberedEndpoints(), 1u);

    // Under a new name each time, as a device plugged in and out again would
    // come back with another.
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::string id = "extra" + std::to_string(cycle);
        machine.Write(id);
        const CEndpointEvent added = NextEvent(watch);
        ASSERT_EQ(added.kind, EventKind::Added);
        EXPECT_EQ(watch.Identify(added.id, true).name, L"Name of " + std::wstring(id.begin(), id.end()));
        EXPECT_EQ(watch.WatchedVolumes(), 2u);

        machine.Write("");
        const CEndpointEvent removed = NextEvent(watch);
        ASSERT_EQ(removed.kind, EventKind::Removed);
        EXPECT_EQ(watch.Identify(removed.id, false).name, L"Name of " + std::wstring(id.begin(), id.end()));
        EXPECT_EQ(watch.WatchedVolumes(), 1u);
    }
    // The last one removed is forgotten once the next event is asked for.
    CEndpointEvent none;
    HRESULT lost = S_OK;
    EXPECT_EQ(watch.Wait(std::chrono::steady_clock::now(), none, lost), CEndpointWatch::Wake::DeadlinePassed);
    EXPECT_EQ(watch.RememberedEndpoints(), 1u);
}

}  // namespace
}  // namespace DefSound
