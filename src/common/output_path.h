// Where an output path leads: its folder opened as a descriptor, and the name in it.
#pragma once

#include <string>

namespace tavik {

/// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    /// Closes now; returns close()'s errno, or 0.
    int close();

private:
    int fd_ = -1;
};

/// The place an output path names: its folder and the file's name there.
/// Symbolic links at the end of the path are followed as opening the path
/// would follow them, so that a link, dangling or not, is written through;
/// `name` is then no link (or does not exist yet).
struct OutputPlace {
    FileDescriptor folder;
    std::string name;
};

/// Resolves `path` one component at a time with openat(), so that a path of
/// any length works. Throws RunError naming `path`: "cannot create the output
/// file" when a folder on the way does not exist, "cannot write the output
/// file" for any other fault (EISDIR for a path that names a folder).
OutputPlace resolveOutputPath(const std::string& path);

}  // namespace tavik
