// ByteSource: a run's input read as a bounded, buffered stream of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct stat;

namespace tavik {

/// An input read one character at a time through a fixed buffer, so memory
/// stays the same whatever the size of the input. It reads a file ("-" is
/// standard input) or, for tests, a text held in memory.
class ByteSource {
public:
    /// Opens the file; throws RunError when it cannot be opened or is a folder.
    explicit ByteSource(std::string path);
    /// Reads the given text; `name` stands for the path in error messages.
    static ByteSource fromText(std::string_view text, std::string name = "<memory>");
    /// Reads an open file, which the source takes over (and closes); `name`
    /// stands for the path in error messages. `onRead`, when given, is told
    /// after each block how many bytes have been read so far, and may throw
    /// to end the reading (a window's cancel).
    static ByteSource fromDescriptor(int fd, std::string name, std::function<void(std::uint64_t)> onRead = {});

    ByteSource(ByteSource&& other) noexcept;
    ByteSource& operator=(ByteSource&&) = delete;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ~ByteSource();

    /// True when every character has been read.
    bool atEnd() {
        return pos_ == end_ && !refill();
    }
    /// Reads one character; false (and `c` untouched) at the end of the input.
    bool read(char& c) {
        if (pos_ == end_ && !refill()) return false;
        c = *pos_++;
        return true;
    }

    /// The bytes read ahead and not taken yet, for a reader that takes a run
    /// of them at once (then skip()); empty where read() would read on.
    std::string_view buffered() const { return {pos_, static_cast<std::size_t>(end_ - pos_)}; }
    /// Takes the first `count` bytes of buffered().
    void skip(std::size_t count) { pos_ += count; }

    const std::string& path() const { return path_; }

    /// The open file's status (standard input's for "-"); false for a text
    /// held in memory.
    bool status(struct stat& info) const;

private:
    ByteSource() = default;
    bool refill();
    void allocate(std::size_t size);

    std::string path_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool ended_ = false;
    // Not zeroed first: a read fills what is used of it.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::function<void(std::uint64_t)> onRead_;
    std::uint64_t bytesRead_ = 0;
};

}  // namespace tavik
