// ViewerWindow: tavik-view's main window, the analysed listing of a firmware file with its memory map and panels.
#pragma once

#include <memory>

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QTimer>

#include "parts/part.h"
#include "parts/parts.h"
#include "view/navigation_history.h"
#include "view/view_document.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavik {

class ListingModel;
class MemoryMap;

/// The viewer: a listing to read and move about in (jumps along CALL and
/// GOTO, Back and Forward, Go to address, Find, a list of labels), a map of
/// the part's memories, the configuration word's fields and the loader's
/// diagnostics; export in every listing format. Errors show in the status
/// area; the window never closes on its own.
class ViewerWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    /// Opens `path`, analysed for `part` (null: the part last used for that
    /// file, else the last one chosen, else the PIC16F877). An explicit part is
    /// remembered for the file. False, with the reason in the status area, when
    /// nothing can be shown.
    bool openFile(const QString& path, const Part* part = nullptr);
    /// Reads the open file again, keeping the place in the listing.
    bool reload();
    /// Analyses the open file for another part (and remembers it for the file).
    void setPart(const Part& part);

    /// Moves to the row of `address` (or the next word the file sets);
    /// `remember` lets Back return to where this started.
    bool goTo(int address, bool remember = true);
    /// Follows the CALL or GOTO of the current row; false when it has no known target.
    bool followTarget();
    bool goBack();
    bool goForward();
    /// Moves to the next (or previous) row whose label, instruction or comment holds `text`.
    bool findNext(const QString& text, bool forward = true);
    /// Writes the listing in `format` (text, source, json, csv) to `path`
    /// atomically; returns the error message, empty on success.
    QString exportTo(const QString& format, const QString& path);

    /// The program address of the current row, or -1.
    int currentAddress() const;
    const ViewDocument* document() const { return document_.get(); }
    QString filePath() const { return path_; }
    /// The error last shown in the status area ("" when the last action succeeded).
    QString errorText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildPanels();
    void showDocument(std::shared_ptr<const ViewDocument> document, int keepAddress);
    void fillLabels();
    void fillPanels();
    void showError(const QString& message);
    void clearError();
    void updateTitle();
    void updateNavigation();
    void currentRowChanged();
    void rememberRecent(const QString& path);
    void fillRecentMenu();
    void watch(const QString& path);
    void showDiagnosticLine(int index);
    void exportWithDialog(const QString& format);
    void openWithDialog();
    void goToTyped();
    const Part* partFor(const QString& path);
    void addConfigFields(QTreeWidgetItem* parent, const Part& part, std::uint16_t value, int index);
    /// The part of that key, built in or read from gputils' files (kept for
    /// the window's lifetime once read); null when there is none.
    const Part* partNamed(const std::string& key);

    std::shared_ptr<const ViewDocument> document_;
    std::vector<PartHandle> readParts_;  // parts read from gputils' files
    QString path_;
    NavigationHistory history_;
    QFileSystemWatcher watcher_;
    QTimer reloadTimer_;

    ListingModel* model_ = nullptr;
    QTableView* listingView_ = nullptr;
    QListWidget* labelList_ = nullptr;
    MemoryMap* memoryMap_ = nullptr;
    QTabWidget* panelTabs_ = nullptr;
    QTreeWidget* configTree_ = nullptr;
    QListWidget* diagnosticList_ = nullptr;
    QPlainTextEdit* fileLineView_ = nullptr;
    QComboBox* partBox_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
    QAction* reloadAction_ = nullptr;
    QList<QAction*> exportActions_;
};

}  // namespace tavik
