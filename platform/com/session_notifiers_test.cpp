// The session notifications: what each tells its callback as the sessions
// read after one change compare with those it last saw, and what it holds.
#include "session_notifiers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "core_audio/identifiers.h"
#include "objects.h"

namespace platform {
namespace {

using com_test::Counted;
using com_test::EndpointOf;
using com_test::TestSystem;

// Counts its references and writes down what it is told.
template <class I>
struct Recorder : Counted<I> {
    // Every callback appends one line describing what it was told, in order.
    std::vector<std::wstring> told;
};

// Reads the instance identifier through IAudioSessionControl2, giving "?" if the query or the read
// fails, and frees the returned text.
std::wstring IdOf(CoreAudio::IAudioSessionControl* control) {
    CoreAudio::IAudioSessionControl2* second = nullptr;
    if (FAILED(control->QueryInterface(CoreAudio::kIidAudioSessionControl2, reinterpret_cast<void**>(&second))))
        return L"?";
    LPWSTR id = nullptr;
    std::wstring text = SUCCEEDED(second->GetSessionInstanceIdentifier(&id)) ? id : L"?";
    CoTaskMemFree(id);
    second->Release();
    return text;
}

struct CreationRecorder final : Recorder<CoreAudio::IAudioSessionNotification> {
    HRESULT STDMETHODCALLTYPE OnSessionCreated(CoreAudio::IAudioSessionControl* control) override {
        told.push_back(L"created " + IdOf(control));
        // Only when keep is set does the recorder add its own reference, so the control outlives
        // the notifier's Release.
        if (keep) {
            control->AddRef();
            kept.push_back(control);
        }
        return S_OK;
    }
    bool keep = false;
    std::vector<CoreAudio::IAudioSessionControl*> kept;
};

struct EventsRecorder final : Recorder<CoreAudio::IAudioSessionEvents> {
    HRESULT STDMETHODCALLTYPE OnDisplayNameChanged(LPCWSTR name, const GUID*) override {
        return Record(L"name " + std::wstring(name));
    }
    HRESULT STDMETHODCALLTYPE OnIconPathChanged(LPCWSTR path, const GUID*) override {
        return Record(L"icon " + std::wstring(path));
    }
    HRESULT STDMETHODCALLTYPE OnSimpleVolumeChanged(float level, BOOL muted, const GUID*) override {
        // The level is recorded as a rounded percentage: 0.25 becomes 25.5 before truncation,
        // which is recorded as 25.
        return Record(L"volume " + std::to_wstring(static_cast<int>(level * 100 + 0.5f)) + (muted ? L" muted" : L""));
    }
    HRESULT STDMETHODCALLTYPE OnChannelVolumeChanged(DWORD, float[], DWORD, const GUID*) override {
        return Record(L"channels");
    }
    HRESULT STDMETHODCALLTYPE OnGroupingParamChanged(const GUID*, const GUID*) override { return Record(L"grouping"); }
    HRESULT STDMETHODCALLTYPE OnStateChanged(CoreAudio::AudioSessionState state) override {
        return Record(L"state " + std::to_wstring(state));
    }
    HRESULT STDMETHODCALLTYPE OnSessionDisconnected(CoreAudio::AudioSessionDisconnectReason) override {
        return Record(L"disconnected");
    }
    HRESULT Record(std::wstring what) {
        told.push_back(std::move(what));
        return S_OK;
    }
};

// The display name is set to the ID; every other field keeps its default value.
AudioSession Playing(const wchar_t* id, const wchar_t* endpoint, EDataFlow flow = eRender) {
    AudioSession session;
    session.id = id;
    session.endpointId = endpoint;
    session.flow = flow;
    session.displayName = id;
    return session;
}

// Over a backend that does nothing asked of it: the notifiers are given the sessions.
DeviceRef Speakers() {
    auto system = std::make_shared<TestSystem>();
    // Every read, change and subscription on this backend fails, so the notifiers learn of
    // sessions only through the direct TellSessions calls below.
    system->readResult = system->changeResult = system->subscribeResult = E_NOTIMPL;
    return DeviceRef::Alone(Session{system}, EndpointOf(L"speakers"));
}

// Sessions that appear on the endpoint are told as created: started there or
// moved there, or back again after they left; never those of another
// endpoint or of the other flow by the same ID, nor those there at the start.
TEST(SessionCreationNotifier, TellsSessionsThatAppearOnItsEndpoint) {
    CreationRecorder notification;
    {
        SessionCreationNotifier notifier(Speakers(), &notification);
        // The notifier's reference makes two; after it is destroyed, one is left.
        EXPECT_EQ(notification.references, 2u);
        const AudioSession there = Playing(L"there", L"speakers");
        const AudioSession moving = Playing(L"moving", L"headset");
        struct Step {
            const char* label;
            std::vector<AudioSession> sessions;
            std::vector<std::wstring> told;
        };
        // Traced through known_: "moved here" reports moving because it was last seen on the
        // headset; "left" leaves only moving in the set; "back" reports there again because it is
        // missing from that set.
        const Step steps[] = {
            {"first sessions", {there, moving}, {}},
            {"unchanged", {there, moving}, {}},
            {"started elsewhere and on the other flow",
             {there, moving, Playing(L"other", L"headset"), Playing(L"mic", L"speakers", eCapture)}, {}},
            {"started here", {there, moving, Playing(L"new", L"speakers")}, {L"created new"}},
            {"moved here", {there, Playing(L"moving", L"speakers")}, {L"created moving"}},
            {"left", {Playing(L"moving", L"speakers")}, {}},
            {"back", {there, Playing(L"moving", L"speakers")}, {L"created there"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.label);
            notification.told.clear();
            notifier.TellSessions(step.sessions);
            EXPECT_EQ(notification.told, step.told);
        }
    }
    // The notifier released its reference when it went out of scope.
    EXPECT_EQ(notification.references, 1u);
}

// A control the callback keeps reads its session as told, whatever the
// sessions told after it.
TEST(SessionCreationNotifier, ControlKeptByTheCallbackOutlivesTheChange) {
    CreationRecorder notification;
    notification.keep = true;
    SessionCreationNotifier notifier(Speakers(), &notification);
    // The empty first read seeds known_, so the next call reports both sessions.
    notifier.TellSessions({});
    notifier.TellSessions({Playing(L"first", L"speakers"), Playing(L"second", L"speakers")});
    // The notifier's own list for those controls is released here; the kept controls must still
    // hold it to read their IDs.
    notifier.TellSessions({});
    ASSERT_EQ(notification.kept.size(), 2u);
    EXPECT_EQ(IdOf(notification.kept[0]), L"first");
    EXPECT_EQ(IdOf(notification.kept[1]), L"second");
    for (auto* control : notification.kept) control->Release();
}

// One session's changes, each told once and only when it changed; its end
// is told as Expired, and nothing after it, even if the ID comes back.
TEST(SessionEventsNotifier, TellsEachChangeOfItsSessionOnce) {
    EventsRecorder events;
    {
        AudioSession session = Playing(L"mine", L"speakers");
        SessionEventsNotifier notifier(session, &events);
        EXPECT_EQ(events.references, 2u);
        // Each change is applied to the same session, so changes pile up from step to step: after
        // "mute" the level is still 0.25, and the volume line shows both.
        const auto with = [&](auto change) {
            change(session);
            return std::vector<AudioSession>{Playing(L"other", L"speakers"), session};
        };
        struct Step {
            const char* label;
            std::vector<AudioSession> sessions;
            std::vector<std::wstring> told;
        };
        const Step steps[] = {
            {"unchanged", with([](AudioSession&) {}), {}},
            {"renamed", with([](AudioSession& s) { s.displayName = L"Player"; }), {L"name Player"}},
            {"new icon", with([](AudioSession& s) { s.iconPath = L"player.ico"; }), {L"icon player.ico"}},
            {"level", with([](AudioSession& s) { s.level = 0.25f; }), {L"volume 25"}},
            {"mute", with([](AudioSession& s) { s.muted = true; }), {L"volume 25 muted"}},
            {"inactive", with([](AudioSession& s) { s.state = 0; }), {L"state 0"}},
            {"all at once", with([](AudioSession& s) {
                 s.displayName = L"Other";
                 s.level = 0.5f;
                 s.state = 1;
             }),
             {L"name Other", L"volume 50 muted", L"state 1"}},
            {"moved", with([](AudioSession& s) { s.endpointId = L"headset"; }), {}},
            {"ended", {Playing(L"other", L"speakers")}, {L"state 2"}},
            {"after its end", {Playing(L"other", L"speakers")}, {}},
            {"its ID back", {session}, {}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.label);
            events.told.clear();
            notifier.TellSessions(step.sessions);
            EXPECT_EQ(events.told, step.told);
        }
        EXPECT_EQ(notifier.Target(), &events);
        EXPECT_TRUE(notifier.FollowsSessions());
    }
    // The notifier released its reference to the events callback when it went out of scope.
    EXPECT_EQ(events.references, 1u);
}

}  // namespace
}  // namespace platform
