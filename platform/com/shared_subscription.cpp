#include "shared_subscription.h"

#include <algorithm>
#include <utility>

#include "platform/guarded.h"

namespace platform {

namespace {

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
    system_ = system;
    // Not under mutex_: a backend may tell of a change, which takes mutex_,
    // while it holds what its Subscribe waits for. A change told before the
    // baseline is read is in the baseline.
    HRESULT hr = system->Subscribe(*this, subscription_);
    if (FAILED(hr)) {
        subscription_.reset();
        system_.reset();
        return hr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hr = AddLocked(std::move(recipient));
        if (SUCCEEDED(hr)) {
            running_ = true;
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
        const HRESULT hr = Guarded([&] { return system_->ReadEndpoints(eAll, baseline); });
        if (FAILED(hr)) return hr;
        baseline_ = std::move(baseline);
    }
    if (recipient->FollowsSessions()) {
        std::vector<AudioSession> sessions;
        const HRESULT hr = Guarded([&] { return system_->ReadSessions(std::wstring_view(), sessions); });
        if (FAILED(hr)) return hr;
        TellingScope telling(telling_);
        recipient->TellSessions(sessions);
    }
    recipients_.push_back(recipient);
    TellingScope telling(telling_);
    for (auto untold = untold_.begin(); untold != untold_.end();) {
        if (recipient->Tell(untold->second))
            untold = untold_.erase(untold);
        else
            ++untold;
    }
    return S_OK;
}

bool SharedSubscription::Recall(const std::wstring& id, Endpoint& endpoint) {
    if (Telling()) return RecallLocked(id, endpoint);
    std::lock_guard<std::mutex> lock(mutex_);
    return RecallLocked(id, endpoint);
}

bool SharedSubscription::RecallLocked(const std::wstring& id, Endpoint& endpoint) const {
    if (!running_ || !baseline_) return false;
    for (const Endpoint& known : baseline_->endpoints) {
        if (known.id != id) continue;
        endpoint = known;
        return true;
    }
    for (auto gone = departed_.rbegin(); gone != departed_.rend(); ++gone) {
        if (gone->id != id) continue;
        endpoint = *gone;
        // Gone, as Windows reports a device removed.
        endpoint.state = DEVICE_STATE_NOTPRESENT;
        return true;
    }
    return false;
}

void SharedSubscription::Depart(Endpoint endpoint) {
    if (departed_.size() == kDepartedKept) departed_.pop_front();
    departed_.push_back(std::move(endpoint));
}

void SharedSubscription::Forget(const std::wstring& id) {
    for (auto gone = departed_.begin(); gone != departed_.end();)
        gone = gone->id == id ? departed_.erase(gone) : gone + 1;
}

std::size_t SharedSubscription::Parties() {
    if (Telling()) return recipients_.size();
    std::lock_guard<std::mutex> lock(mutex_);
    return recipients_.size();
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
    untold_.clear();
    departed_.clear();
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
        if (SUCCEEDED(system_->ReadEndpoints(eAll, current))) TellLocked(std::move(current));
        return S_OK;
    });
}

void SharedSubscription::ChangedTo(Snapshot&& current, std::vector<Endpoint>&& passed) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || lost_ || recipients_.empty()) return;
    Guarded([&] {
        TellLocked(std::move(current), std::move(passed));
        return S_OK;
    });
}

void SharedSubscription::SessionsChanged() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || lost_ || recipients_.empty()) return;
    Guarded([&] {
        const auto parties = recipients_;
        TellingScope telling(telling_);
        TellSessionsLocked(parties);
        return S_OK;
    });
}

void SharedSubscription::TellLocked(Snapshot&& current, std::vector<Endpoint>&& passed) {
    std::vector<EndpointChange> changes = ChangesBetween(*baseline_, current);
    // What leaves is kept a while by its last view, and forgets what it was not told.
    for (const EndpointChange& change : changes) {
        if (change.kind == EndpointChange::Kind::Added) {
            Forget(change.id);
        } else if (change.kind == EndpointChange::Kind::Removed) {
            untold_.erase(change.id);
            for (const Endpoint& endpoint : baseline_->endpoints)
                if (endpoint.id == change.id) Depart(endpoint);
        }
    }
    // One that came and went between two looks is told as Windows tells a
    // device plugged in and out at once: added, then removed, by its last
    // view. One either look holds is the comparison's to tell.
    const auto held = [](const Snapshot& snapshot, const std::wstring& id) {
        return std::any_of(snapshot.endpoints.begin(), snapshot.endpoints.end(),
                           [&](const Endpoint& endpoint) { return endpoint.id == id; });
    };
    std::vector<EndpointChange> arrivals;
    for (Endpoint& endpoint : passed) {
        if (held(*baseline_, endpoint.id) || held(current, endpoint.id)) continue;
        EndpointChange change;
        change.id = endpoint.id;
        arrivals.push_back(change);
        change.kind = EndpointChange::Kind::Removed;
        changes.push_back(change);
        Forget(endpoint.id);
        Depart(std::move(endpoint));
    }
    changes.insert(changes.begin(), arrivals.begin(), arrivals.end());
    baseline_ = std::move(current);
    // A party may come or go while told: one added is told from the next
    // change on, one removed nothing more.
    const auto parties = recipients_;
    TellingScope telling(telling_);
    for (const EndpointChange& change : changes) {
        bool told = false;
        for (const auto& party : parties)
            if (Registered(party.get())) told = party->Tell(change) || told;
        if (change.kind != EndpointChange::Kind::VolumeChanged) continue;
        if (told)
            untold_.erase(change.id);
        else
            untold_.insert_or_assign(change.id, change);
    }
    TellSessionsLocked(parties);
}

void SharedSubscription::TellSessionsLocked(const std::vector<std::shared_ptr<ChangeRecipient>>& parties) {
    const auto follows = [this](const auto& party) { return Registered(party.get()) && party->FollowsSessions(); };
    if (std::none_of(parties.begin(), parties.end(), follows)) return;
    // A failed read tells nothing: each party keeps the sessions it last
    // saw, and the next change is told against them.
    std::vector<AudioSession> sessions;
    if (FAILED(system_->ReadSessions(std::wstring_view(), sessions))) return;
    for (const auto& party : parties)
        if (follows(party)) party->TellSessions(sessions);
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
