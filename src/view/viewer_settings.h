// ViewerSettings: what tavik-view remembers between runs, read and written in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

namespace tavik {

/// The part a file is read for when nothing else says which.
inline constexpr std::string_view kDefaultViewerPart = "16f877";
/// How many files Open Recent lists.
inline constexpr int kMaxRecentFiles = 10;

/// The keys of the viewer's settings.
namespace settings_key {
inline constexpr char kPartsByFile[] = "partsByFile";  // absolute path -> part key
inline constexpr char kLastPart[] = "lastPart";        // the part last chosen or shown
inline constexpr char kRecentFiles[] = "recentFiles";  // absolute paths, the newest first
inline constexpr char kGeometry[] = "geometry";        // the window's place and size
}  // namespace settings_key

/// The viewer's settings (QSettings of organisation "tavik", application
/// "tavik-view"). Paths are kept as text when Qt can name them, else as their bytes.
class ViewerSettings {
public:
    /// The part keys to try for `path`, best first: the one remembered for
    /// the file, the last one chosen, the default part (empty ones left out).
    static std::vector<std::string> partKeysFor(const std::string& path);
    /// Whether a part was ever chosen for `path`.
    static bool remembersPart(const std::string& path);
    static void rememberPart(const std::string& path, std::string_view partKey);
    static void setLastPart(std::string_view partKey);

    /// The recent files, the newest first.
    static std::vector<std::string> recentFiles();
    /// Puts `path` (made absolute) first among the recent files.
    static void rememberRecent(const std::string& path);

    static QByteArray geometry();
    static void setGeometry(const QByteArray& geometry);
};

}  // namespace tavik
