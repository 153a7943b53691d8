// The trace file: one decimal checkpoint number in the temporary directory,
// rewritten at every checkpoint so that it tells how far the last run came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "defsound/checkpoints.h"

namespace DefSound {

inline constexpr const char* kTraceFileName = "AudioEndPointTrace.err";

void WriteTrace(Checkpoint checkpoint);

// A checkpoint number as the file holds it: its decimal digits, then zero
// bytes to the end of `bytes`, so that a writer may copy whole words.
struct TraceText {
    constexpr TraceText() = default;
    constexpr explicit TraceText(std::int32_t number) {
        // The magnitude as unsigned, so that the smallest number has one too.
        std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
        char reversed[10] = {};
        std::size_t digits = 0;
        do {
            reversed[digits++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (number < 0) bytes[size++] = '-';
        while (digits > 0) bytes[size++] = reversed[--digits];
    }
    std::string_view View() const { return std::string_view(bytes, size); }

    char bytes[16] = {};
    std::size_t size = 0;
};

// Platform part, one file per system. The file is opened once per run and
// kept open; each checkpoint then replaces its whole content. A process that
// ends at any moment, killed included, leaves the last content written.
class TraceFile {
public:
    virtual ~TraceFile() = default;
    // Never throws; a failed write is lost silently. A listing writes a
    // dozen checkpoints for every record, nearly all as long as the one
    // before: where the file lets them, those are one store into mapped
    // memory, made here without a call.
    void Replace(const TraceText& content) {
        if (content.size == wordLength_ && word_ != nullptr) return StoreWord(word_, content);
        ReplaceOtherwise(content);
    }

protected:
    // A text of eight characters at most, and the zeros after it, as one
    // aligned store at `word`: a process killed at any instruction leaves
    // either the old digits or the new ones, never a mixture.
    static void StoreWord(std::uint64_t* word, const TraceText& content) {
        std::uint64_t digits;
        std::memcpy(&digits, content.bytes, sizeof digits);
        __atomic_store_n(word, digits, __ATOMIC_RELAXED);
    }
    // Lets Replace store a text of `length` characters (eight at most) with
    // StoreWord at `word`; nullptr for none.
    void StoreAsWord(std::uint64_t* word, std::size_t length) {
        word_ = length <= sizeof(std::uint64_t) ? word : nullptr;
        wordLength_ = length;
    }

private:
    virtual void ReplaceOtherwise(const TraceText& content) = 0;

    std::uint64_t* word_ = nullptr;
    std::size_t wordLength_ = 0;
};

// The temporary directory; nothing when it cannot be determined or is no directory.
std::optional<std::filesystem::path> TemporaryDirectory();
// Nothing when the file cannot be opened safely: the run then goes without a trace.
std::unique_ptr<TraceFile> OpenTraceFile(const std::filesystem::path& path);

}  // namespace DefSound
