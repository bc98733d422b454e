// ViewerSettings: what tavik-view remembers between runs, read and written in one place.
#include "view/viewer_settings.h"

#include <algorithm>

#include <QSettings>
#include <QVariant>

#include "view/view_paths.h"

namespace tavik {

namespace {

// Keeps the viewer's choices in QSettings: a part for each file, the last part, the recent files
// and the window geometry. Each public method builds its own settings object here, so nothing is
// cached between calls. Files are identified by absolute path; one that Qt cannot name is stored
// as bytes in the recent list and percent-encoded as a map key. The map and the list are single
// values, so a change reads the whole value, edits it and writes it back.
QSettings settings() { return QSettings(QStringLiteral("tavik"), QStringLiteral("tavik-view")); }

// A path in the settings: text when Qt can name it, else its bytes.
QVariant settingOf(const std::string& path) {
    return qtCanName(path) ? QVariant(qtPath(path)) : QVariant(QByteArray::fromStdString(path));
}

std::string pathOfSetting(const QVariant& value) {
    // The stored type tells which form settingOf chose, so the bytes come back exactly either way.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray().toStdString() : nativePathOf(value.toString());
}

// The key of a file among the remembered parts; "%" and its bytes
// percent-encoded when Qt cannot name it (no absolute path starts with "%").
QString fileKey(const std::string& path) {
    const std::string full = absolutePath(path);
    if (qtCanName(full)) return qtPath(full);
    // Map keys must be text, so the bytes of "/a/" followed by byte E9 and ".hex" become
    // "%/a/%E9.hex"; the slashes stay readable.
    return u'%' + QString::fromLatin1(QByteArray::fromStdString(full).toPercentEncoding("/"));
}

QString keyText(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

}  // namespace

std::vector<std::string> ViewerSettings::partKeysFor(const std::string& path) {
    QSettings s = settings();
    const QVariantMap remembered = s.value(settings_key::kPartsByFile).toMap();
    std::vector<std::string> keys;
    // The order is the preference. With nothing remembered and no last part, only "16f877" is
    // left; a key may appear twice, which costs a caller that stops at the first usable one
    // nothing.
    for (const QString& key : {remembered.value(fileKey(path)).toString(), s.value(settings_key::kLastPart).toString(),
                               keyText(kDefaultViewerPart)}) {
        if (!key.isEmpty()) keys.push_back(key.toStdString());
    }
    return keys;
}

bool ViewerSettings::remembersPart(const std::string& path) {
    // Looks only at the map by file, so setLastPart alone does not make a file count as
    // remembered.
    return settings().value(settings_key::kPartsByFile).toMap().contains(fileKey(path));
}

void ViewerSettings::rememberPart(const std::string& path, std::string_view partKey) {
    QSettings s = settings();
    QVariantMap remembered = s.value(settings_key::kPartsByFile).toMap();
    remembered.insert(fileKey(path), keyText(partKey));
    s.setValue(settings_key::kPartsByFile, remembered);
}

void ViewerSettings::setLastPart(std::string_view partKey) { settings().setValue(settings_key::kLastPart, keyText(partKey)); }

std::vector<std::string> ViewerSettings::recentFiles() {
    std::vector<std::string> paths;
    for (const QVariant& entry : settings().value(settings_key::kRecentFiles).toList()) paths.push_back(pathOfSetting(entry));
    return paths;
}

void ViewerSettings::rememberRecent(const std::string& path) {
    QSettings s = settings();
    const std::string full = absolutePath(path);
    QVariantList recent = s.value(settings_key::kRecentFiles).toList();
    // The old entry goes before the new one is put in front, so [a, b, c] becomes [c, a, b] when c
    // is opened again. Entries are compared as bytes, since they may be stored as text or as
    // bytes.
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const QVariant& entry) { return pathOfSetting(entry) == full; }),
                 recent.end());
    recent.prepend(settingOf(full));
    while (recent.size() > kMaxRecentFiles) recent.removeLast();
    s.setValue(settings_key::kRecentFiles, recent);
}

QByteArray ViewerSettings::geometry() { return settings().value(settings_key::kGeometry).toByteArray(); }

void ViewerSettings::setGeometry(const QByteArray& geometry) { settings().setValue(settings_key::kGeometry, geometry); }

}  // namespace tavik
