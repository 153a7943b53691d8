// The one subscription to the backend's changes that every registered
// endpoint client, volume callback and session notification of the process
// is told from: one snapshot read and one comparison per change, whatever the
// number of parties, on a thread of the backend's, one change at a time.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "change_recipient.h"
#include "platform/audio_system.h"

namespace platform {

class SharedSubscription final : public ChangeListener {
public:
    // One per process: a caller registers its endpoint client and its
    // volume callbacks on objects of different enumerators, all over the
    // process's one system, and each change is told to every party, as
    // Windows' audio service tells every client of a process.
    static SharedSubscription& OfProcess();

    SharedSubscription(const SharedSubscription&) = delete;
    SharedSubscription& operator=(const SharedSubscription&) = delete;

    // Adds `recipient`, subscribing through `system` when it is the first.
    // Every change after this returns reaches it, told against the baseline
    // the others are told against. Fails with the backend's HRESULT, or with
    // the loss of the source when it went away while other parties remain.
    // A level or mute change that no party was told of, made since the
    // endpoint was first seen, is told to the first party it concerns
    // as it registers: a callback registered just after its endpoint
    // appeared misses nothing.
    HRESULT Add(const std::shared_ptr<AudioSystem>& system, std::shared_ptr<ChangeRecipient> recipient);
    // Once this returns, `recipient` is told nothing more: it waits for a
    // change being told, unless called from inside that change's telling.
    // The last party out ends the backend's subscription.
    void Remove(const ChangeRecipient& recipient);

    // The endpoint `id` as the changes last showed it, while the
    // subscription runs: one still there, or one removed lately (kept for
    // the last kDepartedKept removals), so that the party told of it can
    // still name it. False when none is known.
    bool Recall(const std::wstring& id, Endpoint& endpoint);

    // The parties registered now.
    std::size_t Parties();

    static constexpr std::size_t kDepartedKept = 1024;

    void Changed() override;
    void ChangedTo(Snapshot&& current, std::vector<Endpoint>&& passed) override;
    void SessionsChanged() override;
    void Lost(HRESULT hr) override;

private:
    SharedSubscription() = default;

    // Whether the calling thread is telling a change (and holds mutex_).
    bool Telling() const { return telling_.load() == std::this_thread::get_id(); }
    bool Registered(const ChangeRecipient* recipient) const;
    // With mutex_ held: tells every party what changed from the baseline to
    // `current`, which becomes the baseline, and each of `passed` that
    // neither holds as added and removed.
    void TellLocked(Snapshot&& current, std::vector<Endpoint>&& passed = {});
    // With mutex_ held, while telling: reads the sessions once for the
    // parties among `parties` that follow them, and tells them.
    void TellSessionsLocked(const std::vector<std::shared_ptr<ChangeRecipient>>& parties);
    // With mutex_ held: takes the baseline held, or reads the first.
    HRESULT AddLocked(std::shared_ptr<ChangeRecipient> recipient);
    bool RecallLocked(const std::wstring& id, Endpoint& endpoint) const;
    // With mutex_ held: keeps `endpoint`, just removed, for Recall.
    void Depart(Endpoint endpoint);
    // With mutex_ held: drops what Recall kept of a removed `id`.
    void Forget(const std::wstring& id);
    // With lifecycle_ held and mutex_ not: ends the backend's subscription.
    void End();

    // Serialises starting and ending the subscription; never taken inside a
    // change, so a party may come or go from within its callback.
    std::mutex lifecycle_;
    std::shared_ptr<AudioSystem> system_;          // under lifecycle_
    std::unique_ptr<Subscription> subscription_;   // under lifecycle_

    // Held while a change is told, and while the parties or the baseline change.
    std::mutex mutex_;
    bool running_ = false;  // baseline read and parties told
    std::optional<Snapshot> baseline_;
    std::optional<HRESULT> lost_;
    std::vector<std::shared_ptr<ChangeRecipient>> recipients_;
    // Level and mute changes no party was told of, by endpoint.
    std::map<std::wstring, EndpointChange, std::less<>> untold_;
    // Endpoints removed lately, oldest first.
    std::deque<Endpoint> departed_;
    std::atomic<std::thread::id> telling_{};
};

}  // namespace platform
