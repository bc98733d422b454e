// AtomicOutput: an output file that replaces its target only when the run has succeeded.
#include "common/atomic_output.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string_view>

#include "common/process_edge.h"
#include "common/run_error.h"

namespace tavik {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kTempMark = ".tavik-";
constexpr std::size_t kTempDigits = 10;  // the random number's digits, at most

// The process's file-mode creation mask, read without changing it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool folderIsWritable(int folderFd) { return ::faccessat(folderFd, ".", W_OK | X_OK, AT_EACCESS) == 0; }

// True when the file carries extended attributes (ACLs among them) that a
// new file in its place would not have. The security label every file gets
// anew does not count.
bool hasExtendedAttributes(int fd) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return false;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got <= 0) return got < 0;  // changed meanwhile: keep them to be safe
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const std::string_view name(names.c_str() + at);
        if (!name.empty() && name != "security.selinux") return true;
        at += name.size() + 1;
    }
    return false;
}

// The folder for a temporary file when the target's own folder takes none.
int openTemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0') folder = "/tmp";
    return ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

AtomicOutput::AtomicOutput(std::string path) : path_(std::move(path)) {
    buffer_.resize(kBufferSize);
    if (path_ == "-") {
        path_ = "standard output";  // as messages name it
        if (standardStreamClosed(STDOUT_FILENO)) throw RunError::closedStream(path_);
        fd_ = STDOUT_FILENO;
        return;
    }
    target_ = resolveOutputPath(path_);
    const int folder = target_.folder.get();
    struct stat existing {};
    if (::fstatat(folder, target_.name.c_str(), &existing, 0) != 0) {
        if (errno != ENOENT) fail("cannot write the output file", errno);
        strategy_ = Strategy::Rename;
        finalMode_ = 0666 & ~currentUmask();
        createTemporaryFile(folder);
        return;
    }
    // Ask the system whether the file may be written, exactly as opening it
    // for writing would, without truncating it.
    const int flags = S_ISREG(existing.st_mode) ? O_WRONLY : O_WRONLY | O_TRUNC;
    targetFd_ = FileDescriptor(::openat(folder, target_.name.c_str(), flags | O_CLOEXEC | O_NOCTTY));
    if (!targetFd_) fail("cannot write the output file", errno);
    if (!S_ISREG(existing.st_mode)) {
        // A device or a pipe cannot be replaced: write straight into it.
        strategy_ = Strategy::Direct;
        fd_ = targetFd_.get();
        return;
    }
    targetExists_ = true;
    targetDevice_ = existing.st_dev;
    targetInode_ = existing.st_ino;
    finalMode_ = existing.st_mode & 07777;
    const bool writableFolder = folderIsWritable(folder);
    if (existing.st_nlink == 1 && existing.st_uid == ::geteuid() && writableFolder &&
        !hasExtendedAttributes(targetFd_.get())) {
        createTemporaryFile(folder);
        // A new file takes our group: give it the old one's, where we may.
        if (existing.st_gid == ::getegid() || ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid) == 0) {
            strategy_ = Strategy::Rename;
            targetFd_.close();
            return;
        }
        strategy_ = Strategy::InPlace;  // from the same temporary file
        return;
    }
    strategy_ = Strategy::InPlace;
    if (writableFolder) {
        createTemporaryFile(folder);
        return;
    }
    const FileDescriptor elsewhere(openTemporaryFolder());
    if (!elsewhere) fail("cannot create the output file", errno);
    createTemporaryFile(elsewhere.get());
}

bool AtomicOutput::writesInto(dev_t device, ino_t inode) const {
    if (targetExists_) return targetDevice_ == device && targetInode_ == inode;
    if (strategy_ != Strategy::Direct || fd_ != STDOUT_FILENO) return false;
    struct stat info {};
    return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == device &&
           info.st_ino == inode;
}

void AtomicOutput::createTemporaryFile(int folderFd) {
    tempFolder_ = FileDescriptor(::fcntl(folderFd, F_DUPFD_CLOEXEC, 3));
    if (!tempFolder_) fail("cannot create the output file", errno);
    // ".NAME.tavik-NNNN", the name cut short where the folder's limit needs it.
    const long limit = ::fpathconf(tempFolder_.get(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    const std::size_t kept = nameMax - 1 - kTempMark.size() - kTempDigits;
    const std::string stem = "." + target_.name.substr(0, kept) + std::string(kTempMark);
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        std::string candidate = stem + std::to_string(random() % 1000000000u);
        // A signal between creating the file and handing its name to the
        // signal handler would leave it behind: the two go together.
        int error = 0;
        withSignalsHeld([&] {
            const int fd = ::openat(tempFolder_.get(), candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                error = errno;
                return;
            }
            ownFd_ = FileDescriptor(fd);
            fd_ = fd;
            tempName_ = std::move(candidate);
            registered_ = registerTemporaryFile(tempFolder_.get(), tempName_);
        });
        if (error == 0) return;
        if (error != EEXIST || attempt > 100) fail("cannot create the output file", error);
    }
}

void AtomicOutput::removeTemporaryFile() {
    if (tempName_.empty()) return;
    ::unlinkat(tempFolder_.get(), tempName_.c_str(), 0);
    tempName_.clear();
    if (registered_) unregisterTemporaryFile();
    registered_ = false;
}

AtomicOutput::~AtomicOutput() {
    ownFd_.close();
    removeTemporaryFile();
}

void AtomicOutput::write(std::string_view bytes) {
    if (used_ + bytes.size() > kBufferSize) flush();
    if (bytes.size() >= kBufferSize) {
        writeAll(bytes);
    } else {
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
}

void AtomicOutput::flush() {
    writeAll({buffer_.data(), used_});
    used_ = 0;
}

void AtomicOutput::writeAll(std::string_view bytes) {
    // Lines printed through stdio (an echo) go out before this output does.
    if (fd_ == STDOUT_FILENO) std::fflush(stdout);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("cannot write the output file", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void AtomicOutput::commit() {
    flush();
    if (strategy_ == Strategy::Rename) commitByRename();
    if (strategy_ == Strategy::InPlace) commitInPlace();
}

void AtomicOutput::commitByRename() {
    // Private until now; the content takes the old file's mode, or a new
    // file's. A file system without modes keeps what it has.
    (void)::fchmod(fd_, finalMode_);
    fd_ = -1;
    if (const int error = ownFd_.close(); error != 0) fail("cannot write the output file", error);
    if (::renameat(tempFolder_.get(), tempName_.c_str(), target_.folder.get(), target_.name.c_str()) != 0) {
        fail("cannot replace the output file", errno);
    }
    tempName_.clear();
    if (registered_) unregisterTemporaryFile();
    registered_ = false;
}

void AtomicOutput::commitInPlace() {
    const int target = targetFd_.get();
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) fail("cannot write the output file", errno);

    // Make sure that the whole content fits before the old one is touched: a
    // file-size limit, then the space on the disk.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
        fail("cannot write the output file", EFBIG);
    }
    if (size > 0 && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
        if (errno != EOPNOTSUPP && errno != ENOSYS) fail("cannot write the output file", errno);
        // Without that call, reserve at least what lies beyond the old end.
        struct stat old {};
        if (::fstat(target, &old) != 0) fail("cannot write the output file", errno);
        if (size > old.st_size) {
            if (const int error = ::posix_fallocate(target, old.st_size, size - old.st_size); error != 0) {
                (void)::ftruncate(target, old.st_size);
                fail("cannot write the output file", error);
            }
        }
    }

    // The copy itself is not cut off by a signal: the file ends up old or new.
    withSignalsHeld([&] {
        std::vector<char> chunk(kBufferSize);
        for (off_t at = 0; at < size;) {
            const ssize_t got = ::pread(fd_, chunk.data(), chunk.size(), at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) fail("cannot write the output file", got < 0 ? errno : EIO);
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::pwrite(target, chunk.data() + done, static_cast<std::size_t>(got - done), at + done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) fail("cannot write the output file", put < 0 ? errno : EIO);
                done += put;
            }
            at += got;
        }
        if (::ftruncate(target, size) != 0) fail("cannot write the output file", errno);
    });
    if (const int error = targetFd_.close(); error != 0) fail("cannot write the output file", error);
    fd_ = -1;
    ownFd_.close();
    removeTemporaryFile();
}

void AtomicOutput::fail(const char* action, int errorNumber) const {
    throw RunError::fromErrno(path_, action, errorNumber);
}

}  // namespace tavik
