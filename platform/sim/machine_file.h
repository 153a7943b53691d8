// Opening and reading a machine file. Only a regular file of a sane size is
// read: a device would feed bytes without end and a FIFO without a writer
// would block for ever.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

inline constexpr std::uint64_t kMaxMachineFileSize = 64u << 20;  // 64 MiB

// An open machine file, closed when destroyed.
class MachineFile {
public:
    // Opens `path` for reading without blocking, refusing anything that is
    // not a regular file or is larger than kMaxMachineFileSize. On failure
    // `error` says why in a few words ("not a regular file").
    static std::optional<MachineFile> Open(const std::string& path, std::string& error);

    MachineFile(MachineFile&& other) noexcept;
    MachineFile& operator=(MachineFile&& other) noexcept;
    MachineFile(const MachineFile&) = delete;
    MachineFile& operator=(const MachineFile&) = delete;
    ~MachineFile();

    // Reads the whole file from its start, at most kMaxMachineFileSize bytes.
    bool Read(std::string& text, std::string& error) const;

    // Waits for the exclusive advisory lock on this file; the lock ends when
    // the file is closed. Sets errno on failure.
    bool LockExclusive() const;

    // Whether `path` still names this file, and not one renamed over it.
    bool IsStillAt(const std::string& path) const;

private:
    explicit MachineFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace sim
