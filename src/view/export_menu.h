// ExportMenu: one entry for each listing format, and the file dialog that asks where.
#pragma once

#include <string>

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace tavik {

/// Fills a menu with an entry for each row of the listing format table, in
/// its order (objectName "export_" and the format's name), with a shortcut for
/// the formats that have one. An entry asks where to write, next to the open
/// file by default, then asks for the export.
class ExportMenu final : public QObject {
    Q_OBJECT
public:
    ExportMenu(QMenu* menu, QWidget* dialogParent);

    /// Enables the entries (while a file is open).
    void setEnabled(bool enabled);
    /// Asks where to write `format` (suggesting the open file's base name with
    /// the format's ending), then emits exportWanted().
    void askWhere(const QString& format);
    /// The file shown is this one (the system's bytes), for the dialog's suggestion.
    void setOpenFile(const std::string& path) { openFile_ = path; }

signals:
    void exportWanted(const QString& format, const QString& path);

private:
    QWidget* dialogParent_;
    QList<QAction*> actions_;
    std::string openFile_;
};

}  // namespace tavik
