// ExportMenu: one entry for each listing format, and the file dialog that asks where.
#include "view/export_menu.h"

#include <array>
#include <string_view>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

#include "listing/list_writers.h"
#include "view/view_paths.h"
#include "view/view_text.h"

namespace tavik {

namespace {

// Ties a key combination to a listing format by the format's name, so the entry does not depend on
// the order of the format table.
struct ExportShortcut {
    std::string_view format;
    QKeyCombination keys;
};

constexpr std::array<ExportShortcut, 2> kExportShortcuts{{
    {"text", Qt::CTRL | Qt::Key_E},
    {"source", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
}};

}  // namespace

// The menu is the parent, so this object lives as long as the menu does.
ExportMenu::ExportMenu(QMenu* menu, QWidget* dialogParent) : QObject(menu), dialogParent_(dialogParent) {
    for (const ListingFormat& format : kListingFormats) {
        // The ampersand makes the first letter of the title the entry's mnemonic key.
        QAction* action = menu->addAction(u'&' + fromStd(format.title) + QStringLiteral("…"));
        const QString name = fromStd(format.name);
        action->setObjectName(QStringLiteral("export_") + name);
        action->setToolTip(fromStd(format.description));
        for (const ExportShortcut& shortcut : kExportShortcuts) {
            if (shortcut.format == format.name) action->setShortcut(QKeySequence(shortcut.keys));
        }
        // The name is captured by value, since the entry can be triggered long after this loop has
        // ended.
        connect(action, &QAction::triggered, this, [this, name] { askWhere(name); });
        actions_.append(action);
    }
}

void ExportMenu::setEnabled(bool enabled) {
    for (QAction* action : actions_) action->setEnabled(enabled);
}

void ExportMenu::askWhere(const QString& format) {
    const ListingFormat* row = findListingFormat(format.toStdString());
    // A name not in the table borrows the first row's ending and filter, so `row` is not null
    // below.
    if (row == nullptr) row = &kListingFormats.front();
    const QFileInfo info(qtPath(absolutePath(openFile_)));
    // Only the last ending is replaced: "fw.v2.hex" keeps "fw.v2" and gets the format's suffix.
    const QString suggested = info.absolutePath() + u'/' + info.completeBaseName() + u'.' + fromStd(row->suffix);
    const QString filter = fromStd(row->title) + QStringLiteral(" (*.") + fromStd(row->suffix) + u')';
    const QString path = QFileDialog::getSaveFileName(dialogParent_, tr("Export %1").arg(format), suggested, filter);
    // The path is empty when the dialog was cancelled, and then no export is asked for.
    if (!path.isEmpty()) emit exportWanted(format, path);
}

}  // namespace tavik
