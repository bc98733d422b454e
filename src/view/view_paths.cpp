// Paths as the viewer keeps them: the system's bytes, decoded for Qt only where Qt can name them.
#include "view/view_paths.h"

#include <sys/stat.h>

#include <filesystem>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace tavik {

// Converts paths between the system's bytes and Qt's text, and completes or cuts them. Paths are
// kept as bytes because decoding can lose one that is no valid text; qtCanName finds out by
// decoding and encoding back. absolutePath goes through Qt only when that round trip holds,
// otherwise through the standard library, and gives the path unchanged if that fails.
QString qtPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string nativePathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool qtCanName(const std::string& path) { return nativePathOf(qtPath(path)) == path; }

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolutePath(const std::string& path) {
    if (qtCanName(path)) return nativePathOf(QFileInfo(qtPath(path)).absoluteFilePath());
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

std::string folderOf(const std::string& absolutePath) {
    const std::size_t slash = absolutePath.rfind('/');
    // For "/b.hex" the slash is at 0, and cutting there would leave an empty folder.
    return slash == 0 || slash == std::string::npos ? std::string("/") : absolutePath.substr(0, slash);
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace tavik
