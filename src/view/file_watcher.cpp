// FileWatcher: tells when the open file changes on disk, once for a burst of changes.
#include "view/file_watcher.h"

#include "view/view_paths.h"

namespace tavik {

namespace {
constexpr int kSettleMilliseconds = 200;  // an editor's save is often a few writes, or a remove and a rename
}

FileWatcher::FileWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &FileWatcher::changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!path_.empty() && !watcher_.files().contains(qtPath(path_)) && pathExists(path_)) settle_.start();
    });
}

void FileWatcher::watch(const std::string& path) {
    if (!path_.empty() && path_ != path) unwatch();
    path_ = path;
    rewatch();
}

void FileWatcher::rewatch() {
    if (path_.empty()) return;
    const QString file = qtPath(path_);
    if (qtCanName(path_) && !watcher_.files().contains(file) && pathExists(path_)) watcher_.addPath(file);
    const std::string folder = folderOf(absolutePath(path_));
    if (qtCanName(folder) && !watcher_.directories().contains(qtPath(folder))) watcher_.addPath(qtPath(folder));
}

void FileWatcher::unwatch() {
    watcher_.removePath(qtPath(path_));
    watcher_.removePath(qtPath(folderOf(absolutePath(path_))));
}

}  // namespace tavik
