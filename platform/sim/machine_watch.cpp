/*
 * Watches the machine file with inotify on its folder, and also on the folder of the file a
 * symbolic link resolves to, from a thread that Start launches. The thread polls the inotify
 * descriptor next to an eventfd, and the destructor writes to that eventfd and joins the thread
 * before closing both. A batch naming a watched file, or one that overflowed, gives one Changed
 * call; a removed file or a vanished folder gives Lost(E_FAIL) and ends the thread.
 */
#include "machine_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace sim {

namespace {

// Events that can mean new contents: a writer closing the file, a rename onto or off its name, or
// its removal.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
// Events that end the folder's watch itself, after which no change to the file can be seen.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

class MachineFileWatch final : public platform::Subscription {
public:
    MachineFileWatch(std::string path, platform::ChangeListener& listener)
        : path_(std::move(path)), listener_(listener) {}

    ~MachineFileWatch() override {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            // Retried when interrupted, so the stop signal reaches the thread before join, which
            // would otherwise wait in poll with no timeout.
            while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        if (stop_ >= 0) ::close(stop_);
        if (inotify_ >= 0) ::close(inotify_);
    }

    HRESULT Start() {
        inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (inotify_ < 0 || stop_ < 0 || !WatchFolderOf(path_)) return E_FAIL;
        // Through a symbolic link the writes go to the folder of the file it
        // points to: that one is watched too.
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(path_, error);
        // canonical fails for a missing file, and then only the named folder is watched; when the
        // resolved path equals the absolute one, no second watch is added.
        if (!error && target != std::filesystem::absolute(path_, error) && !WatchFolderOf(target.string()))
            return E_FAIL;
        thread_ = std::thread([this] { Run(); });
        return S_OK;
    }

private:
    // A file name, and the watch on its folder.
    struct WatchedName {
        int watch;
        std::string name;
    };

    bool WatchFolderOf(const std::string& path) {
        const std::filesystem::path file(path);
        const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
        const int watch = ::inotify_add_watch(inotify_, folder.c_str(), kFileEvents | kFolderGone);
        if (watch < 0) return false;
        names_.push_back({watch, file.filename().string()});
        return true;
    }

    bool IsOurFile(const inotify_event& event) const {
        // Only named events of the kFileEvents kinds can be ours; events about the folder itself
        // carry no name.
        if (event.len == 0 || (event.mask & kFileEvents) == 0) return false;
        for (const WatchedName& watched : names_)
            if (watched.watch == event.wd && watched.name == event.name) return true;
        return false;
    }

    void Run() {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                listener_.Lost(E_FAIL);
                return;
            }
            // The stop signal is checked before reading, so events still pending when the
            // destructor asks the thread to end are dropped.
            if (fds[1].revents != 0) return;
            const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
            if (length <= 0) continue;
            bool touched = false;
            bool folderGone = false;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Each record is the fixed header followed by len bytes of padded name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & kFolderGone) != 0) folderGone = true;
                // Events were dropped, ours perhaps among them: the file is
                // read again, and whatever changed is told.
                if ((event->mask & IN_Q_OVERFLOW) != 0) touched = true;
                if (IsOurFile(*event)) touched = true;
            }
            // A file replaced by rename is there again by now; one removed is not.
            struct stat status;
            if (folderGone || (touched && ::stat(path_.c_str(), &status) != 0)) {
                listener_.Lost(E_FAIL);
                return;
            }
            if (touched) listener_.Changed();
        }
    }

    std::string path_;
    std::vector<WatchedName> names_;
    platform::ChangeListener& listener_;
    int inotify_ = -1;
    int stop_ = -1;
    std::thread thread_;
};

}  // namespace

HRESULT WatchMachineFile(const std::string& path, platform::ChangeListener& listener,
                         std::unique_ptr<platform::Subscription>& subscription) {
    auto watch = std::make_unique<MachineFileWatch>(path, listener);
    const HRESULT hr = watch->Start();
    if (FAILED(hr)) return hr;
    subscription = std::move(watch);
    return S_OK;
}

}  // namespace sim
