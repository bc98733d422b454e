// FileWatcher: tells when the open file changes on disk, once for a burst of changes.
#pragma once

#include <string>

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace tavik {

/// Watches one file and its folder: a file removed and written again (an
/// editor's save by rename), or one whose name Qt cannot spell, is seen
/// through its folder. A burst of changes gives one changed().
class FileWatcher final : public QObject {
    Q_OBJECT
public:
    explicit FileWatcher(QObject* parent = nullptr);

    /// Watches `path` (the system's bytes) in place of the file watched before.
    void watch(const std::string& path);
    /// Watches the same file afresh (a file replaced by a rename).
    void rewatch();

signals:
    void changed();

private:
    void unwatch();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::string path_;
};

}  // namespace tavik
