// AtomicOutput: an output file that replaces its target only when the run has succeeded.
#include "common/atomic_output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "common/run_error.h"

namespace tavik {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AtomicOutput::AtomicOutput(std::string path) : path_(std::move(path)), targetPath_(path_) {
    buffer_.reserve(kBufferSize);
    if (path_ == "-") {
        path_ = "standard output";  // as messages name it
        fd_ = STDOUT_FILENO;
        return;
    }

    struct stat existing {};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) fail("cannot write the output file", errno);
    if (exists) {
        if (S_ISDIR(existing.st_mode)) fail("cannot write the output file", EISDIR);
        // Ask the system whether the file may be written, exactly as opening
        // it for writing would, without truncating it.
        const int flags = S_ISREG(existing.st_mode) ? O_WRONLY : O_WRONLY | O_TRUNC;
        const int probe = ::open(path_.c_str(), flags | O_CLOEXEC);
        if (probe < 0) fail("cannot write the output file", errno);
        if (!S_ISREG(existing.st_mode)) {
            // A device or a pipe cannot be replaced: write straight into it.
            fd_ = probe;
            ownsFd_ = true;
            return;
        }
        ::close(probe);
        if (char* real = ::realpath(path_.c_str(), nullptr)) {
            targetPath_ = real;  // replace the file a link points to, not the link
            std::free(real);
        }
    }

    const std::string stem = folderOf(targetPath_) + "/." + baseNameOf(targetPath_) + ".tavik-";
    std::random_device random;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        std::string candidate = stem + std::to_string(random() % 1000000000u);
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = std::move(candidate);
        } else if (errno != EEXIST || attempt > 100) {
            fail("cannot create the output file", errno);
        }
    }
    ownsFd_ = true;
    if (exists) {
        // The new file takes the place of the old one: keep its owner and mode.
        (void)::fchown(fd_, existing.st_uid, existing.st_gid);
        (void)::fchmod(fd_, existing.st_mode & 07777);
    }
}

AtomicOutput::~AtomicOutput() {
    if (ownsFd_) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void AtomicOutput::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) flush();
    if (bytes.size() >= kBufferSize) {
        buffer_.assign(bytes.begin(), bytes.end());
        flush();
    } else {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    }
}

void AtomicOutput::flush() {
    // Lines printed through stdio (an echo) go out before this output does.
    if (fd_ == STDOUT_FILENO) std::fflush(stdout);
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("cannot write the output file", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void AtomicOutput::commit() {
    flush();
    if (tempPath_.empty()) return;
    const int fd = fd_;
    ownsFd_ = false;
    if (::close(fd) != 0) fail("cannot write the output file", errno);
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) fail("cannot replace the output file", errno);
    tempPath_.clear();
}

void AtomicOutput::fail(const char* action, int errorNumber) {
    throw RunError::fromErrno(path_, action, errorNumber);
}

}  // namespace tavik
