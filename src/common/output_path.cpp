// Where an output path leads: its folder opened as a descriptor, and the name in it.
#include "common/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "common/run_error.h"

namespace tavik {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() { close(); }

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(release());
    return result == 0 ? 0 : errno;
}

namespace {

constexpr int kMostLinks = 40;  // as the system allows on one path

struct Split {
    std::string_view folder;  // empty: the starting folder itself
    std::string_view name;
};

Split splitLast(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Opens the folder `folder` names, relative to `base` (or to the root, when
// it starts with "/"), one component at a time. Returns -errno on failure.
int openFolder(int base, std::string_view folder) {
    int fd = ::openat(folder.starts_with('/') ? AT_FDCWD : base, folder.starts_with('/') ? "/" : ".",
                      O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    std::size_t at = 0;
    while (at < folder.size()) {
        const std::size_t end = std::min(folder.find('/', at), folder.size());
        const std::string component(folder.substr(at, end - at));
        at = end + 1;
        if (component.empty() || component == ".") continue;
        const int next = ::openat(fd, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        if (next < 0) return -error;
        fd = next;
    }
    return fd;
}

[[noreturn]] void refuse(const std::string& path, int errorNumber) {
    throw RunError::fromErrno(path,
                              errorNumber == ENOENT ? "cannot create the output file" : "cannot write the output file",
                              errorNumber);
}

}  // namespace

OutputPlace resolveOutputPath(const std::string& path) {
    if (path.empty()) refuse(path, ENOENT);
    OutputPlace place;
    std::string current = path;
    int base = AT_FDCWD;
    for (int links = 0;; ++links) {
        const Split split = splitLast(current);
        if (split.name.empty() || split.name == "." || split.name == "..") refuse(path, EISDIR);
        const int folder = openFolder(base, split.folder);
        if (folder < 0) refuse(path, -folder);
        place.folder = FileDescriptor(folder);
        place.name = std::string(split.name);

        struct stat info {};
        if (::fstatat(folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return place;  // a new file
            refuse(path, errno);
        }
        if (!S_ISLNK(info.st_mode)) {
            if (S_ISDIR(info.st_mode)) refuse(path, EISDIR);
            return place;
        }
        if (links == kMostLinks) refuse(path, ELOOP);
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlinkat(folder, place.name.c_str(), target.data(), target.size());
        if (length < 0) refuse(path, errno);
        current.assign(target.data(), static_cast<std::size_t>(length));
        base = folder;  // a relative link is read from the link's folder
        // `place.folder` stays open while `base` is used: it is replaced next round.
        if (current.empty()) refuse(path, ENOENT);
    }
}

}  // namespace tavik
