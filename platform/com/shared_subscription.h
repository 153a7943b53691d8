// The one subscription to the backend's changes that every registered
// endpoint client and volume callback of the process is told from: one
// snapshot read and one comparison per change, whatever the number of
// parties, on a thread of the backend's, one change at a time.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "change_recipient.h"
#include "platform/audio_system.h"

namespace platform {

class SharedSubscription final : public ChangeListener {
public:
    // One per process rather than one per opened system: each object that
    // CoCreateInstance makes opens a system of its own, and a caller
    // registers its endpoint client and its volume callbacks on objects of
    // different enumerators, so a subscription per system would be one per
    // party again. Every system of a process comes from the one backend
    // linked in, so a subscription made through any of them tells of every
    // change, as Windows' audio service tells every client of a process.
    static SharedSubscription& OfProcess();

    SharedSubscription(const SharedSubscription&) = delete;
    SharedSubscription& operator=(const SharedSubscription&) = delete;

    // Adds `recipient`, subscribing through `system` when it is the first.
    // Every change after this returns reaches it, told against the baseline
    // the others are told against. Fails with the backend's HRESULT, or with
    // the loss of the source when it went away while other parties remain.
    HRESULT Add(const std::shared_ptr<AudioSystem>& system, std::shared_ptr<ChangeRecipient> recipient);
    // Once this returns, `recipient` is told nothing more: it waits for a
    // change being told, unless called from inside that change's telling.
    // The last party out ends the backend's subscription.
    void Remove(const ChangeRecipient& recipient);

    void Changed() override;
    void ChangedTo(Snapshot&& current) override;
    void Lost(HRESULT hr) override;

private:
    SharedSubscription() = default;

    // Whether the calling thread is telling a change (and holds mutex_).
    bool Telling() const { return telling_.load() == std::this_thread::get_id(); }
    bool Registered(const ChangeRecipient* recipient) const;
    // With mutex_ held: tells every party what changed from the baseline to
    // `current`, which becomes the baseline.
    void TellLocked(Snapshot&& current);
    // With mutex_ held: takes the baseline held, or reads the first.
    HRESULT AddLocked(std::shared_ptr<ChangeRecipient> recipient);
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
    std::atomic<std::thread::id> telling_{};
};

}  // namespace platform
