// ByteSource: a run's input read as a bounded, buffered stream of bytes.
#include "common/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/run_error.h"

namespace tavik {

namespace {
// Fills one buffer from a descriptor and hands it out between pos_ and end_. When the two meet,
// read() and atEnd() call refill(), which overwrites the buffer with the next block. A text in
// memory uses the same two pointers but has no descriptor, so its first refill() reports the end.
// The destructor closes the descriptor only where ownsFd_ is set, which leaves standard input
// open.
constexpr std::size_t kBufferSize = 64 * 1024;
}

ByteSource::ByteSource(std::string path) : path_(std::move(path)) {
    if (path_ == "-") {
        path_ = "standard input";  // as messages name it
        fd_ = STDIN_FILENO;
    } else {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw RunError::fromErrno(path_, "cannot open the input file", errno);
        ownsFd_ = true;
        struct stat info {};
        // Opening a folder read-only succeeds, so it has to be caught here. The destructor does
        // not run when this constructor throws, hence the close by hand.
        if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd_);
            throw RunError::fromErrno(path_, "cannot open the input file", EISDIR);
        }
    }
    allocate(kBufferSize);
    pos_ = end_ = buffer_.get();
}

ByteSource ByteSource::fromText(std::string_view text, std::string name) {
    ByteSource source;
    source.path_ = std::move(name);
    source.allocate(text.size());
    std::copy(text.begin(), text.end(), source.buffer_.get());
    source.pos_ = source.buffer_.get();
    source.end_ = source.pos_ + text.size();
    return source;
}

ByteSource ByteSource::fromDescriptor(int fd, std::string name, std::function<void(std::uint64_t)> onRead) {
    ByteSource source;
    source.path_ = std::move(name);
    source.fd_ = fd;
    source.ownsFd_ = true;
    source.onRead_ = std::move(onRead);
    source.allocate(kBufferSize);
    source.pos_ = source.end_ = source.buffer_.get();
    return source;
}

ByteSource::ByteSource(ByteSource&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(other.fd_),
      ownsFd_(other.ownsFd_),
      ended_(other.ended_),
      buffer_(std::move(other.buffer_)),
      capacity_(other.capacity_),
      pos_(other.pos_),
      end_(other.end_),
      onRead_(std::move(other.onRead_)),
      bytesRead_(other.bytesRead_) {
    // Otherwise the destructor of `other` would close the descriptor this source now reads. With
    // no descriptor and two equal pointers, `other` reads as ended.
    other.fd_ = -1;
    other.ownsFd_ = false;
    other.pos_ = other.end_ = nullptr;
}

void ByteSource::allocate(std::size_t size) {
    buffer_ = std::make_unique_for_overwrite<char[]>(size);
    capacity_ = size;
}

bool ByteSource::status(struct stat& info) const { return fd_ >= 0 && ::fstat(fd_, &info) == 0; }

ByteSource::~ByteSource() {
    if (ownsFd_) ::close(fd_);
}

bool ByteSource::refill() {
    // The end is remembered, so a terminal is not asked for more input once it has reported it.
    if (fd_ < 0 || ended_) return false;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.get(), capacity_);
        if (got > 0) {
            pos_ = buffer_.get();
            end_ = pos_ + got;
            bytesRead_ += static_cast<std::uint64_t>(got);
            // Called with the block already in place and counted, so a throw from it loses no
            // bytes.
            if (onRead_) onRead_(bytesRead_);
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        if (errno != EINTR) throw RunError::fromErrno(path_, "cannot read the input file", errno);
    }
}

}  // namespace tavik
