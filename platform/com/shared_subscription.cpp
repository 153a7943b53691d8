#include "shared_subscription.h"

#include <algorithm>
#include <utility>

#include "platform/guarded.h"

namespace platform {

namespace {

// Reads through a system opened for this look: the one subscribed through,
// like any object's, may keep what it read when it was opened.
HRESULT ReadCurrentSnapshot(Snapshot& snapshot) {
    std::shared_ptr<AudioSystem> system;
    HRESULT hr = OpenAudioSystem(system);
    if (FAILED(hr)) return hr;
    if (!system) return E_FAIL;
    return system->ReadSnapshot(snapshot);
}

// Marks the calling thread as the one telling a change while it exists.
class TellingScope {
public:
    explicit TellingScope(std::atomic<std::thread::id>& telling) : telling_(telling) {
        telling_ = std::this_thread::get_id();
    }
    ~TellingScope() { telling_ = std::thread::id(); }
    TellingScope(const TellingScope&) = delete;
    TellingScope& operator=(const TellingScope&) = delete;

private:
    std::atomic<std::thread::id>& telling_;
};

}  // namespace

SharedSubscription& SharedSubscription::OfProcess() {
    // Never destroyed: a backend's thread may still be running at exit.
    static SharedSubscription* const shared = new SharedSubscription();
    return *shared;
}

HRESULT SharedSubscription::Add(const std::shared_ptr<AudioSystem>& system,
                                std::shared_ptr<ChangeRecipient> recipient) {
    // From inside a callback this thread holds mutex_, and the subscription
    // telling it runs.
    if (Telling()) return AddLocked(std::move(recipient));
    std::lock_guard<std::mutex> lifecycle(lifecycle_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_ && !recipients_.empty()) return AddLocked(std::move(recipient));
    }
    // None yet, or one left running by a last party that went from inside
    // its callback: start afresh.
    End();
    // Not under mutex_: a backend may tell of a change, which takes mutex_,
    // while it holds what its Subscribe waits for. A change told before the
    // baseline is read is in the baseline.
    HRESULT hr = system->Subscribe(*this, subscription_);
    if (FAILED(hr)) {
        subscription_.reset();
        return hr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hr = AddLocked(std::move(recipient));
        if (SUCCEEDED(hr)) {
            running_ = true;
            system_ = system;
            return S_OK;
        }
    }
    End();
    return hr;
}

HRESULT SharedSubscription::AddLocked(std::shared_ptr<ChangeRecipient> recipient) {
    if (lost_) return *lost_;
    if (!baseline_) {
        Snapshot baseline;
        const HRESULT hr = Guarded([&] { return ReadCurrentSnapshot(baseline); });
        if (FAILED(hr)) return hr;
        baseline_ = std::move(baseline);
    }
    recipients_.push_back(std::move(recipient));
    return S_OK;
}

void SharedSubscription::Remove(const ChangeRecipient& recipient) {
    const auto erase = [&] {
        const auto found = std::find_if(recipients_.begin(), recipients_.end(),
                                        [&](const auto& party) { return party.get() == &recipient; });
        if (found != recipients_.end()) recipients_.erase(found);
    };
    // From inside a callback the subscription cannot be ended on its own
    // thread; with no party left it tells nothing, and the next Add ends it.
    if (Telling()) {
        erase();
        return;
    }
    std::lock_guard<std::mutex> lifecycle(lifecycle_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        erase();
        if (!recipients_.empty()) return;
    }
    End();
}

void SharedSubscription::End() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    // Waits for a change being told, which takes mutex_: not held here.
    subscription_.reset();
    system_.reset();
    std::lock_guard<std::mutex> lock(mutex_);
    baseline_.reset();
    lost_.reset();
    recipients_.clear();
}

bool SharedSubscription::Registered(const ChangeRecipient* recipient) const {
    return std::any_of(recipients_.begin(), recipients_.end(),
                       [&](const auto& party) { return party.get() == recipient; });
}

void SharedSubscription::Changed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || lost_ || recipients_.empty()) return;
    Guarded([&] {
        Snapshot current;
        // A failed look tells nothing; the next change is told against the
        // last endpoints seen, so nothing is lost or told twice.
        if (SUCCEEDED(ReadCurrentSnapshot(current))) TellLocked(std::move(current));
        return S_OK;
    });
}

void SharedSubscription::ChangedTo(Snapshot&& current) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || lost_ || recipients_.empty()) return;
    Guarded([&] {
        TellLocked(std::move(current));
        return S_OK;
    });
}

void SharedSubscription::TellLocked(Snapshot&& current) {
    const std::vector<EndpointChange> changes = ChangesBetween(*baseline_, current);
    baseline_ = std::move(current);
    // A party may come or go while told: one added is told from the next
    // change on, one removed nothing more.
    const auto parties = recipients_;
    TellingScope telling(telling_);
    for (const EndpointChange& change : changes)
        for (const auto& party : parties)
            if (Registered(party.get())) party->Tell(change);
}

void SharedSubscription::Lost(HRESULT hr) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lost_) return;
    lost_ = hr;  // a start under way fails with it
    if (!running_) return;
    Guarded([&] {
        const auto parties = recipients_;
        TellingScope telling(telling_);
        for (const auto& party : parties)
            if (Registered(party.get())) party->Lost(hr);
        return S_OK;
    });
}

}  // namespace platform
