// The standard streams on Windows. A console gets wide text through the
// console's own wide API, so every character shows whatever its code page;
// files and pipes get UTF-8 bytes through the C runtime's text-mode stream,
// which turns each newline into CR LF. The C runtime is not asked to convert:
// the one that mingw links does not know the ".utf8" locale.
//
// The command-line library writes UTF-8 through std::cout and std::cerr; when
// one of those is a console, its buffer is swapped at start-up for one that
// decodes the UTF-8 and hands the console wide text as well.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "text/blocking_write_windows.h"
#include "text/text_conversion.h"
#include "text/wide_output.h"

namespace {

constexpr std::size_t kConsoleChunk = 8192;

HANDLE ConsoleHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

// Writes all of `text`, in pieces that keep surrogate pairs whole.
bool WriteConsoleText(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        std::size_t piece = text.size() < kConsoleChunk ? text.size() : kConsoleChunk;
        if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(piece), &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written < piece ? written : piece);
    }
    return true;
}

// Length of the longest prefix of `bytes` that does not end inside a UTF-8
// sequence still waiting for its continuation bytes.
std::size_t CompleteUtf8Prefix(const std::string& bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t needed = 1;
        if ((byte & 0xE0) == 0xC0) needed = 2;
        else if ((byte & 0xF0) == 0xE0) needed = 3;
        else if ((byte & 0xF8) == 0xF0) needed = 4;
        return needed > back ? size - back : size;
    }
    return size;
}

// A narrow stream buffer over a console: UTF-8 in, wide text out.
class ConsoleUtf8Buffer : public std::streambuf {
public:
    explicit ConsoleUtf8Buffer(HANDLE console) : console_(console) {}
    ~ConsoleUtf8Buffer() override {
        // Whatever is left, even a cut-off sequence, is shown (as U+FFFD).
        WriteConsoleText(console_, Utf8ToWide(pending_));
    }

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        pending_.push_back(traits_type::to_char_type(ch));
        if (pending_.size() >= kConsoleChunk) Drain();
        return ch;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        pending_.append(data, static_cast<std::size_t>(count));
        if (pending_.size() >= kConsoleChunk) Drain();
        return count;
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const std::size_t complete = CompleteUtf8Prefix(pending_);
        const bool ok = WriteConsoleText(console_, Utf8ToWide(pending_.data(), complete));
        pending_.erase(0, complete);
        return ok;
    }

    HANDLE console_;
    std::string pending_;
};

// Installed during static initialisation, before the entry point runs;
// <iostream> above guarantees the standard streams exist by then.
class NarrowConsoleStreams {
public:
    NarrowConsoleStreams() {
        Install(STD_OUTPUT_HANDLE, std::cout, out_, outOriginal_);
        Install(STD_ERROR_HANDLE, std::cerr, err_, errOriginal_);
    }
    ~NarrowConsoleStreams() {
        Restore(std::cout, out_, outOriginal_);
        Restore(std::cerr, err_, errOriginal_);
    }
    NarrowConsoleStreams(const NarrowConsoleStreams&) = delete;
    NarrowConsoleStreams& operator=(const NarrowConsoleStreams&) = delete;

private:
    static void Install(DWORD which, std::ostream& stream, ConsoleUtf8Buffer*& buffer, std::streambuf*& original) {
        HANDLE console = ConsoleHandle(which);
        if (console == nullptr) return;
        buffer = new ConsoleUtf8Buffer(console);
        original = stream.rdbuf(buffer);
    }
    static void Restore(std::ostream& stream, ConsoleUtf8Buffer*& buffer, std::streambuf* original) {
        if (buffer == nullptr) return;
        stream.flush();
        stream.rdbuf(original);
        delete buffer;
        buffer = nullptr;
    }

    ConsoleUtf8Buffer* out_ = nullptr;
    ConsoleUtf8Buffer* err_ = nullptr;
    std::streambuf* outOriginal_ = nullptr;
    std::streambuf* errOriginal_ = nullptr;
};

const NarrowConsoleStreams narrowConsoleStreams;

// The system's words for a failed write: its own error, or the C runtime's.
std::wstring LastErrorText(DWORD error, int runtimeError) {
    if (error != 0) {
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring words(text != nullptr ? text : L"", length);
        LocalFree(text);
        while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
            words.pop_back();
        if (!words.empty()) return words;
        char code[32];
        std::snprintf(code, sizeof code, "error %lu", static_cast<unsigned long>(error));
        return Utf8ToWide(std::string_view(code));
    }
    if (runtimeError != 0) return Utf8ToWide(std::string_view(std::strerror(runtimeError)));
    return L"write error";
}

// To a console each piece of text goes at once, where a person watches the
// lines arrive. To a file or pipe the bytes are the same but gathered here
// into few writes, since a long listing otherwise costs several writes a
// line, and under Wine each is a round trip to its server.
class StandardStream : public WideOutput {
public:
    // `flushBefore`: a stream whose pending bytes must come out before ours.
    StandardStream(DWORD which, std::FILE* stream, std::ostream& narrow, StandardStream* flushBefore)
        : console_(ConsoleHandle(which)),
          pipe_(GetFileType(GetStdHandle(which)) == FILE_TYPE_PIPE),
          stream_(stream),
          narrow_(narrow),
          flushBefore_(flushBefore) {}

    ~StandardStream() override { Flush(); }

    void Write(std::wstring_view text) override {
        if (flushBefore_ != nullptr) flushBefore_->Flush();
        if (!failure_.empty()) return;  // what follows a loss cannot arrive whole
        if (console_ != nullptr) {
            // What the library wrote before must come out first.
            narrow_.flush();
            std::fflush(stream_);
            if (!WriteConsoleText(console_, text)) failure_ = LastErrorText(GetLastError(), 0);
            return;
        }
        pending_ += WideToUtf8(text);
        if (pending_.size() >= kGatherLimit) Flush();
    }

    void EndLine() override {
        Write(L"\n");
        if (flushBefore_ != nullptr) Flush();  // standard error: each line at once
    }

    // The library writes its usage texts through the narrow stream before
    // any command prints, so gathered bytes never overtake them.
    void Flush() override {
        if (pending_.empty() || !failure_.empty()) return;
        std::fflush(stream_);
        // Written to the descriptor, which keeps text mode's CR LF, because
        // the C runtime's stream, unbuffered here, would hand over the last
        // part of a large write one character at a time.
        const int fd = _fileno(stream_);
        // The bytes go with the write, which may outlive this call.
        auto bytes = std::make_shared<std::string>(std::move(pending_));
        pending_.clear();
        auto failure = std::make_shared<std::wstring>();
        const auto write = [fd, bytes, failure] {
            std::size_t done = 0;
            while (done < bytes->size()) {
                const std::size_t piece = std::min(bytes->size() - done, kGatherLimit);
                SetLastError(0);
                errno = 0;
                const int written = _write(fd, bytes->data() + done, static_cast<unsigned>(piece));
                if (written <= 0) {
                    *failure = LastErrorText(GetLastError(), errno);
                    return;
                }
                done += static_cast<std::size_t>(written);
            }
        };
        // Only a pipe can keep a write waiting for ever.
        if (!pipe_) {
            write();
        } else if (!WriteUnlessAbandoned(write)) {
            failure_ = L"stopped while the reader took no more";
            return;
        }
        failure_ = *failure;
    }

    std::wstring Failure() const override { return failure_; }

private:
    static constexpr std::size_t kGatherLimit = 64 * 1024;

    HANDLE console_;
    bool pipe_;
    std::FILE* stream_;
    std::ostream& narrow_;
    StandardStream* flushBefore_;
    std::string pending_;
    std::wstring failure_;
};

StandardStream& Output() {
    static StandardStream output(STD_OUTPUT_HANDLE, stdout, std::cout, nullptr);
    return output;
}

}  // namespace

WideOutput& StandardOutput() { return Output(); }

WideOutput& StandardError() {
    // Standard output first, so the two keep their order when they share a file.
    static StandardStream error(STD_ERROR_HANDLE, stderr, std::cerr, &Output());
    return error;
}
