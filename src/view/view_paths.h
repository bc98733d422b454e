// Paths as the viewer keeps them: the system's bytes, decoded for Qt only where Qt can name them.
#pragma once

#include <string>

#include <QString>

namespace tavik {

/// The path decoded for Qt's own file functions (exact only for names that are UTF-8).
QString qtPath(const std::string& path);
/// The system's bytes of a path Qt names.
std::string nativePathOf(const QString& path);
/// True when Qt's decoding of the path gives back its bytes.
bool qtCanName(const std::string& path);
/// The last part of a path ("b.hex" of "a/b.hex").
std::string fileNameOf(const std::string& path);
/// The path made absolute and normal.
std::string absolutePath(const std::string& path);
/// The folder of an absolute path ("/" for a file at the root).
std::string folderOf(const std::string& absolutePath);
/// True when something is there (a file, a folder ...).
bool pathExists(const std::string& path);

}  // namespace tavik
