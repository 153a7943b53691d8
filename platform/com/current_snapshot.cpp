/*
 * Opens a fresh audio system for every read, one read at a time across all threads, and returns
 * that system's snapshot.
 */
#include "current_snapshot.h"

#include <memory>
#include <mutex>

namespace platform {

HRESULT ReadCurrentSnapshot(Snapshot& snapshot) {
    static std::mutex oneAtATime;
    std::lock_guard<std::mutex> lock(oneAtATime);
    std::shared_ptr<AudioSystem> system;
    HRESULT hr = OpenAudioSystem(system);
    if (FAILED(hr)) return hr;
    // An open that succeeds without handing out a system is reported as E_FAIL.
    if (!system) return E_FAIL;
    return system->ReadSnapshot(snapshot);
}

}  // namespace platform
