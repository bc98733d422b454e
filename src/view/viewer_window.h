// ViewerWindow: tavik-view's main window, the analysed listing of a firmware file with its memory map and panels.
#pragma once

#include <memory>
#include <string>

#include <QMainWindow>
#include <QTimer>

#include "parts/part.h"
#include "parts/parts.h"
#include "view/navigation_history.h"
#include "view/view_document.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace tavik {

class BackgroundTask;
class ConfigPanel;
class DiagnosticsPanel;
class EepromView;
class ExportMenu;
class FileWatcher;
class LabelsPanel;
class ListingModel;
class ListingView;
class MemoryMap;
class NamesEditor;
class ReferencesPanel;
class SearchBar;
class WarningBar;

/// The viewer: a listing to read and move about in (jumps along CALL and
/// GOTO, Back and Forward, Go to address, Find, a list of labels), a map of
/// the part's memories, the configuration word's fields and the loader's
/// diagnostics, the references of the current line; names and comments kept
/// in FILE.tavik.json (N, ;, Undo, Redo); export in every listing format.
/// Errors show in the status area; the window never closes on its own.
///
/// Files are read, analysed and written on threads of their own, never on the
/// window's: the status bar shows how far a long read has got, with a button
/// to stop it, and the document shown stays until the next one is ready.
/// Only regular files are read or written (a pipe or a device is refused).
/// Paths are kept as the system's bytes, so any name opens; names are shown
/// quoted where they hold line ends or bytes that are not UTF-8.
///
/// The window assembles parts that each do one job: the listing view, the
/// panels (labels, configuration, diagnostics, EEPROM, references, warning
/// bar), the names editor, the memory map, the search bar, the export menu,
/// the file watcher and the settings.
class ViewerWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    /// Starts reading `path` (the system's bytes), analysed for `part` (null:
    /// the part last used for that file, else the last one chosen, else the
    /// default part); loadFinished() tells the outcome. An explicit part is
    /// remembered for the file. When nothing can be shown the reason goes to
    /// the status area and the document shown stays. A read under way for
    /// another file is dropped.
    void openFile(const std::string& path, const Part* part = nullptr);
    void openFile(const QString& path, const Part* part = nullptr);
    /// Reads the open file again, keeping the place in the listing.
    void reload();
    /// Analyses the open file for another part (and remembers it for the file).
    void setPart(const Part& part);
    /// Stops the read or export under way; what is shown stays, no file changes.
    void cancelWork();
    /// True while a file is being read.
    bool isLoading() const { return loadTask_ != nullptr; }
    /// True while an export is being written.
    bool isExporting() const { return exportTask_ != nullptr; }

    /// Moves to the row of `address` (or the next word the file sets);
    /// `remember` lets Back return to where this started.
    bool goTo(int address, bool remember = true);
    /// Follows the CALL or GOTO of the current row; false when it has no known target.
    bool followTarget();
    bool goBack();
    bool goForward();
    /// Moves to the next (or previous) row that `text` finds (label,
    /// instruction, comment, word, or a hex word pattern such as "30?? 0086"),
    /// and says which match it is of how many.
    bool findNext(const QString& text, bool forward = true);
    /// Starts writing the listing in `format` (text, source, json, csv) to
    /// `path`, put in place when complete; exportFinished() tells the outcome.
    void exportTo(const QString& format, const std::string& path);
    void exportTo(const QString& format, const QString& path);

    /// The program address of the current row, or -1.
    int currentAddress() const;
    const ViewDocument* document() const { return document_.get(); }
    /// Renaming, commenting, Undo and Redo (the Edit menu, N and ;).
    NamesEditor* namesEditor() const { return namesEditor_; }
    /// The open file's path as given (decoded for Qt; nativePath() has its bytes).
    QString filePath() const;
    const std::string& nativePath() const { return path_; }
    /// The error last shown in the status area ("" when the last action succeeded).
    QString errorText() const;

signals:
    /// A read ended: true when its document is now shown, false when it
    /// failed (the reason in the status area) or was stopped.
    void loadFinished(bool shown);
    /// An export ended: the problem, empty when the file was written.
    void exportFinished(const QString& problem);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class LoadKind { Open, Reload, Part };
    struct LoadRequest {
        LoadKind kind = LoadKind::Open;
        std::string path;
        const Part* part = nullptr;
        bool explicitPart = false;
    };

    void startLoad(LoadRequest request);
    void finishLoad(const LoadRequest& request, LoadResult loaded);
    void finishExport(const std::string& path, const ExportResult& result);
    void updateProgress();
    void buildMenus();
    void buildPanels();
    void buildStatusBar();
    void showDocument(std::shared_ptr<const ViewDocument> document, int keepAddress);
    void fillPanels();
    /// Shows the document a rename or comment made: the same rows, other names.
    void showNames(std::shared_ptr<const ViewDocument> document);
    void showError(const QString& message);
    void clearError();
    void updateTitle();
    void updateNavigation();
    void currentRowChanged();
    void fillRecentMenu();
    /// Shows the EEPROM tab with cell `cell` selected.
    void showEepromCell(int cell);
    void openWithDialog();
    void goToTyped();
    void selectWords(int first, int last);
    /// On a small screen the panels under the listing give way (down to
    /// closed) so that it keeps kMinListingRows rows in view.
    void keepListingRows();
    /// Shows a panel's tab, opening the panels if they were closed.
    void showPanel(QWidget* panel);
    const Part* partFor(const std::string& path);
    /// The part of that key, built in or read from gputils' files (kept for
    /// the window's lifetime once read); null when there is none.
    const Part* partNamed(const std::string& key);
    QString shownName() const;

    std::shared_ptr<const ViewDocument> document_;
    std::vector<PartHandle> readParts_;  // parts read from gputils' files
    std::string path_;  // the shown file, the system's bytes
    LoadRequest loading_;
    std::unique_ptr<BackgroundTask> loadTask_;
    std::unique_ptr<BackgroundTask> exportTask_;
    QTimer progressTimer_;
    NavigationHistory history_;
    FileWatcher* watcher_ = nullptr;

    ListingModel* model_ = nullptr;
    ListingView* listingView_ = nullptr;
    LabelsPanel* labelsPanel_ = nullptr;
    ReferencesPanel* referencesPanel_ = nullptr;
    NamesEditor* namesEditor_ = nullptr;
    MemoryMap* memoryMap_ = nullptr;
    QTabWidget* panelTabs_ = nullptr;
    QSplitter* centre_ = nullptr;
    ConfigPanel* configPanel_ = nullptr;
    DiagnosticsPanel* diagnosticsPanel_ = nullptr;
    EepromView* eepromView_ = nullptr;
    WarningBar* warningBar_ = nullptr;
    SearchBar* searchBar_ = nullptr;
    ExportMenu* exportMenu_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QLabel* busyLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
    QAction* reloadAction_ = nullptr;
};

}  // namespace tavik
