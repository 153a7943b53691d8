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

namespace sim {

namespace {

constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

class MachineFileWatch final : public platform::Subscription {
public:
    MachineFileWatch(std::string path, platform::ChangeListener& listener)
        : path_(std::move(path)), listener_(listener) {}

    ~MachineFileWatch() override {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        if (stop_ >= 0) ::close(stop_);
        if (inotify_ >= 0) ::close(inotify_);
    }

    HRESULT Start() {
        const std::filesystem::path file(path_);
        name_ = file.filename().string();
        const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
        inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (inotify_ < 0 || stop_ < 0 || ::inotify_add_watch(inotify_, folder.c_str(), kFileEvents | kFolderGone) < 0)
            return E_FAIL;
        thread_ = std::thread([this] { Run(); });
        return S_OK;
    }

private:
    void Run() {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                listener_.Lost(E_FAIL);
                return;
            }
            if (fds[1].revents != 0) return;
            const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
            if (length <= 0) continue;
            bool touched = false;
            bool folderGone = false;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & kFolderGone) != 0) folderGone = true;
                if (event->len > 0 && name_ == event->name && (event->mask & kFileEvents) != 0) touched = true;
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
    std::string name_;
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
