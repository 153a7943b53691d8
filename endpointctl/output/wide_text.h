// Wide text gathered piece by piece for a formatter: the short pieces of a
// record (labels, punctuation, values) are added without a call each into
// the library, and the room, once grown, serves every later record.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class WideText {
public:
    WideText() = default;
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;

    void Add(wchar_t character) {
        if (size_ == capacity_) Grow(1);
        text_[size_++] = character;
    }

    void Add(std::wstring_view piece) {
        if (capacity_ - size_ < piece.size()) Grow(piece.size());
        if (!piece.empty()) std::memcpy(text_.get() + size_, piece.data(), piece.size() * sizeof(wchar_t));
        size_ += piece.size();
    }

    // A literal: its length is known here, so the copy is made in place.
    template <std::size_t N>
    void Add(const wchar_t (&literal)[N]) {
        constexpr std::size_t length = N - 1;
        if (capacity_ - size_ < length) Grow(length);
        std::memcpy(text_.get() + size_, literal, length * sizeof(wchar_t));
        size_ += length;
    }

    std::wstring_view View() const { return std::wstring_view(text_.get(), size_); }
    void Clear() { size_ = 0; }

private:
    void Grow(std::size_t more) {
        std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
        while (capacity - size_ < more) capacity *= 2;
        auto text = std::make_unique<wchar_t[]>(capacity);
        if (size_ != 0) std::memcpy(text.get(), text_.get(), size_ * sizeof(wchar_t));
        text_ = std::move(text);
        capacity_ = capacity;
    }

    std::unique_ptr<wchar_t[]> text_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
