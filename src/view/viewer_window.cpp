// ViewerWindow: tavik-view's main window, the analysed listing of a firmware file with its memory map and panels.
#include "view/viewer_window.h"

#include <filesystem>

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "identify/identify_report.h"
#include "parts/parts.h"
#include "view/background_task.h"
#include "view/config_panel.h"
#include "view/diagnostics_panel.h"
#include "view/eeprom_view.h"
#include "view/export_menu.h"
#include "view/file_watcher.h"
#include "view/labels_panel.h"
#include "view/listing_model.h"
#include "view/listing_view.h"
#include "view/memory_map.h"
#include "view/names_editor.h"
#include "view/references_panel.h"
#include "view/search_bar.h"
#include "view/view_paths.h"
#include "view/view_text.h"
#include "view/viewer_settings.h"
#include "view/warning_bar.h"

namespace tavik {

namespace {
// Runs the main window: it turns a chosen file and part into an analysed document and keeps the
// listing, memory map, panels and menus in step with it. Opening, reloading and changing the part
// all go through startLoad, which reads in a background task, and finishLoad, which alone installs
// the result through showDocument. The window's state stays as it was until a read succeeds.
// Exports run in a second task on their own shared hold of the document. Moves in the listing go
// through goTo, which also feeds the back and forward history.
constexpr int kProgressMilliseconds = 150;  // a read that ends sooner shows no progress at all
constexpr int kMessageMilliseconds = 5000;
constexpr int kDiagnosticsTab = 1;
// keepListingRows turns this into a height and takes it from the panels when the splitter gives
// the listing less.
constexpr int kMinListingRows = 25;  // rows the listing keeps in view, down to a 1024x600 screen
constexpr int kPanelHeight = 190;
}  // namespace

// The order of the build steps matters: buildMenus hands listingView_ and namesEditor_ to the Edit
// menu, so both must exist by then, and updateNavigation needs the actions buildMenus creates.
ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("viewerWindow");
    setAcceptDrops(true);
    buildPanels();
    namesEditor_ = new NamesEditor(this);
    connect(namesEditor_, &NamesEditor::documentChanged, this, [this](auto document) { showNames(std::move(document)); });
    connect(namesEditor_, &NamesEditor::failed, this, [this](const QString& message) { showError(message); });
    connect(namesEditor_, &NamesEditor::saved, this, [this](const QString& message) {
        clearError();
        statusBar()->showMessage(message, kMessageMilliseconds);
    });
    // The names file is read as part of loading the document, so a change to it on disk takes a
    // full reload.
    connect(namesEditor_, &NamesEditor::changedOnDisk, this, [this] { reload(); });
    buildMenus();
    buildStatusBar();
    watcher_ = new FileWatcher(this);
    connect(watcher_, &FileWatcher::changed, this, [this] { reload(); });
    progressTimer_.setInterval(kProgressMilliseconds);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { updateProgress(); });
    updateTitle();
    updateNavigation();
    // This size stands when no geometry was saved; a saved one is applied over it.
    resize(1180, 760);
    const QByteArray geometry = ViewerSettings::geometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// The tasks stop and end before the window's parts go.
ViewerWindow::~ViewerWindow() {
    loadTask_.reset();
    exportTask_.reset();
    // The panel is a child widget, deleted by the base class after this body, so the pointer still
    // holds here.
    diagnosticsPanel_->stop();
}

// --- building ----------------------------------------------------------------

void ViewerWindow::buildPanels() {
    model_ = new ListingModel(this);
    listingView_ = new ListingView(model_);
    // A view has a selection model only once it has a model, and setting another model would
    // replace it and lose this connection.
    connect(listingView_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { currentRowChanged(); });
    connect(listingView_, &ListingView::followWanted, this, [this] { followTarget(); });

    labelsPanel_ = new LabelsPanel;
    connect(labelsPanel_, &LabelsPanel::addressChosen, this, [this](int address) { goTo(address); });
    referencesPanel_ = new ReferencesPanel;
    connect(referencesPanel_, &ReferencesPanel::addressChosen, this, [this](int address) { goTo(address); });

    memoryMap_ = new MemoryMap;
    connect(memoryMap_, &MemoryMap::addressClicked, this, [this](int address) { goTo(address); });
    connect(memoryMap_, &MemoryMap::otherMemoryClicked, this, [this] { showPanel(configPanel_); });
    connect(memoryMap_, &MemoryMap::eepromCellClicked, this, [this](int cell) { showEepromCell(cell); });
    auto* mapScroll = new QScrollArea;
    mapScroll->setObjectName("memoryMapArea");
    mapScroll->setWidget(memoryMap_);
    mapScroll->setWidgetResizable(true);
    mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal scroll bar is off, so the area must be at least as wide as the map prefers,
    // or its side would be cut off with no way to reach it.
    mapScroll->setMinimumWidth(memoryMap_->sizeHint().width() + 24);

    configPanel_ = new ConfigPanel;
    diagnosticsPanel_ = new DiagnosticsPanel;
    connect(diagnosticsPanel_, &DiagnosticsPanel::wordsConcerned, this, [this](int first, int last) { selectWords(first, last); });
    eepromView_ = new EepromView;
    panelTabs_ = new QTabWidget;
    panelTabs_->setObjectName("panelTabs");
    panelTabs_->addTab(configPanel_, tr("Configuration"));
    // Lands between Configuration and the tabs added after it. Later code finds tabs by widget,
    // not by number.
    panelTabs_->insertTab(kDiagnosticsTab, diagnosticsPanel_, tr("Diagnostics"));
    panelTabs_->addTab(eepromView_, eepromView_->title());
    panelTabs_->addTab(referencesPanel_, tr("References"));  // the widest place for its columns
    panelTabs_->setCurrentWidget(referencesPanel_);

    warningBar_ = new WarningBar;
    connect(warningBar_, &WarningBar::diagnosticsWanted, this, [this] {
        showPanel(diagnosticsPanel_);
        diagnosticsPanel_->list()->setFocus();
    });
    connect(warningBar_, &WarningBar::partWanted, this, [this](const QString& key) {
        // A key that names no part changes nothing; partNamed has already shown the error if the
        // part's data was faulty.
        if (const Part* part = partNamed(key.toStdString())) setPart(*part);
    });
    auto* listingPanel = new QWidget;
    auto* listingLayout = new QVBoxLayout(listingPanel);
    listingLayout->setContentsMargins(0, 0, 0, 0);
    // keepListingRows adds the same 2 pixels to the warning bar's height; change both together.
    listingLayout->setSpacing(2);
    listingLayout->addWidget(warningBar_);
    listingLayout->addWidget(listingView_);

    // The listing over its panels, between the labels and the memory map.
    auto* centre = new QSplitter(Qt::Vertical);
    centre->setObjectName("centreSplitter");
    centre->addWidget(listingPanel);
    centre->addWidget(panelTabs_);
    // Extra height goes to the listing, while the panels keep theirs.
    centre->setStretchFactor(0, 1);
    centre->setStretchFactor(1, 0);
    centre->setSizes({520, kPanelHeight});
    // The listing cannot be dragged shut but the panels can, which is the zero height showPanel
    // checks for.
    centre->setCollapsible(0, false);
    centre_ = centre;

    const int digit = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont)).horizontalAdvance(u'0');
    auto* main = new QSplitter(Qt::Horizontal);
    main->setObjectName("mainSplitter");
    main->addWidget(labelsPanel_);
    main->addWidget(centre);
    main->addWidget(mapScroll);
    main->setStretchFactor(0, 0);
    main->setStretchFactor(1, 1);
    main->setStretchFactor(2, 0);
    // The labels start 20 digits of the fixed font wide, so their share follows the font size.
    main->setSizes({digit * 20, 700, mapScroll->minimumWidth()});
    setCentralWidget(main);
}

void ViewerWindow::buildStatusBar() {
    errorLabel_ = new QLabel;
    errorLabel_->setObjectName("errorLabel");
    errorLabel_->setStyleSheet("color: #c01c28;");
    errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    positionLabel_ = new QLabel;
    positionLabel_->setObjectName("positionLabel");
    busyLabel_ = new QLabel;
    busyLabel_->setObjectName("busyLabel");
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("progressBar");
    progressBar_->setMaximumWidth(160);
    progressBar_->setMaximumHeight(QFontMetrics(font()).height() + 2);
    cancelButton_ = new QPushButton(tr("Stop"));
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setToolTip(tr("Stop reading or writing; what is shown stays, no file changes"));
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelWork(); });
    busyLabel_->hide();
    progressBar_->hide();
    cancelButton_->hide();
    // An ordinary status bar widget is hidden while showMessage shows a text; the permanent ones
    // added below stay visible, so progress and position are not covered by messages.
    statusBar()->addWidget(errorLabel_, 1);
    statusBar()->addPermanentWidget(busyLabel_);
    statusBar()->addPermanentWidget(progressBar_);
    statusBar()->addPermanentWidget(cancelButton_);
    statusBar()->addPermanentWidget(positionLabel_);
}

void ViewerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open…"), this, [this] { openWithDialog(); });
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setObjectName("recentMenu");
    // recentMenu_ must be set first, as this fills it from the settings; finishLoad fills it again
    // after each file opened.
    fillRecentMenu();
    reloadAction_ = file->addAction(tr("Re&load"), this, [this] { reload(); });
    reloadAction_->setShortcut(QKeySequence::Refresh);
    exportMenu_ = new ExportMenu(file->addMenu(tr("&Export")), this);
    connect(exportMenu_, &ExportMenu::exportWanted, this,
            [this](const QString& format, const QString& path) { exportTo(format, path); });
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, [this] { close(); });
    quit->setShortcut(QKeySequence::Quit);

    // The two functions are asked when an action needs them, so the editor works on the row and
    // column current at that moment, not on those at start-up.
    namesEditor_->addActions(
        menuBar()->addMenu(tr("&Edit")), listingView_, [this] { return currentAddress(); },
        [this] { return listingView_->currentIndex().column() == ListingModel::InstructionColumn; });

    QMenu* go = menuBar()->addMenu(tr("&Go"));
    backAction_ = go->addAction(tr("&Back"), this, [this] { goBack(); });
    backAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    forwardAction_ = go->addAction(tr("&Forward"), this, [this] { goForward(); });
    forwardAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    QAction* follow = go->addAction(tr("Follow &CALL/GOTO"), this, [this] { followTarget(); });
    follow->setShortcut(QKeySequence(Qt::Key_Return));
    follow->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the listing handles the key itself
    go->addSeparator();
    // searchBar_ is created further down; these actions read the member only when triggered, when
    // it is set.
    QAction* goToAddress = go->addAction(tr("&Go to Address…"), this, [this] { searchBar_->focusGoTo(); });
    goToAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* find = go->addAction(tr("&Find…"), this, [this] { searchBar_->focusFind(); });
    find->setShortcut(QKeySequence::Find);
    QAction* findNextAction = go->addAction(tr("Find &Next"), this, [this] { findNext(searchBar_->findText(), true); });
    findNextAction->setShortcut(QKeySequence::FindNext);
    QAction* findPrevious = go->addAction(tr("Find &Previous"), this, [this] { findNext(searchBar_->findText(), false); });
    findPrevious->setShortcut(QKeySequence::FindPrevious);

    // The tool bar shares the menu's back and forward actions, so these must exist already, and
    // updateNavigation enables or disables both places at once.
    searchBar_ = new SearchBar(backAction_, forwardAction_);
    addToolBar(searchBar_);
    connect(searchBar_, &SearchBar::partChosen, this, [this](const QString& key) {
        if (const Part* part = partNamed(key.toStdString())) setPart(*part);
    });
    connect(searchBar_, &SearchBar::goToWanted, this, [this] { goToTyped(); });
    connect(searchBar_, &SearchBar::findWanted, this, [this](const QString& text, bool forward) { findNext(text, forward); });
    connect(searchBar_, &SearchBar::escapePressed, this, [this] { listingView_->setFocus(); });
}

// --- files ---------------------------------------------------------------------

namespace {

// Identification reads the whole file before the window does; a hex file
// of the largest memories, however spaced, is far below this, so a larger
// file is opened with the part remembered or the default at once, and read
// beside the window as any file.
constexpr std::uintmax_t kMaxIdentifiedBytes = std::uintmax_t{4} << 20;

// The key of the part identification decides for the file; "" when it does
// not decide, the part is one the viewer cannot show yet, or the file cannot
// be read (opening it says why).
std::string identifiedPartKey(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The limit is 4,194,304 bytes: a file of exactly that size is still identified, one a byte
    // longer is not. The error code form keeps a missing file from throwing here.
    if (error || size > kMaxIdentifiedBytes) return "";
    try {
        PartCatalogueOnce catalogue;
        const PartChoice choice = choosePart(path, nullptr, "tavik-view", catalogue);
        if (!choice.identified) return "";
        return std::string(choice.part->key);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace

// Tries findPart, then the parts already read, then lookupPart, whose result is kept in
// readParts_. Documents and load requests hold the raw pointer returned, so a handle must not be
// dropped from readParts_ while one of them uses its part. Returns null when the key names no part
// or its data is faulty; the latter also shows an error.
const Part* ViewerWindow::partNamed(const std::string& key) {
    if (const Part* part = findPart(key)) return part;
    for (const PartHandle& part : readParts_) {
        // The key goes through partKey before comparing, so that a part read earlier is found
        // again rather than read and kept twice.
        if (part->key == partKey(key)) return part.get();
    }
    try {
        if (PartHandle part = lookupPart(key)) {
            return readParts_.emplace_back(std::move(part)).get();
        }
    } catch (const PartDataError& error) {
        showError(QString::fromStdString(error.what()));
    }
    return nullptr;
}

// Decides the part when the caller gives none. Identification is tried only for a file without a
// remembered part, so it cannot override a person's choice. When it decides nothing, or names a
// part that cannot be had, the keys of partKeysFor are tried in order and the first that names a
// part wins.
const Part* ViewerWindow::partFor(const std::string& path) {
    // A file never given a part: the part the evidence decides, said on the status bar.
    if (!ViewerSettings::remembersPart(path)) {
        if (const std::string identified = identifiedPartKey(path); !identified.empty()) {
            if (const Part* part = partNamed(identified)) {
                statusBar()->showMessage(QString::fromStdString(std::string(part->name) + " " + std::string(kIdentifiedNote)));
                return part;
            }
        }
    }
    for (const std::string& key : ViewerSettings::partKeysFor(path)) {
        if (const Part* part = partNamed(key)) return part;
    }
    return findPart(kDefaultViewerPart);
}

void ViewerWindow::openFile(const QString& path, const Part* part) { openFile(nativePathOf(path), part); }

void ViewerWindow::openFile(const std::string& path, const Part* part) {
    // Noted before partFor fills in a part: finishLoad remembers the part for the file only when
    // the caller named it, so a guessed part is worked out afresh next time.
    const bool explicitPart = part != nullptr;
    startLoad({LoadKind::Open, path, part != nullptr ? part : partFor(path), explicitPart});
}

// Reads the shown file again for the same part. The menu, the file watcher and the names editor
// all come here, so it may be called with nothing open or in the middle of a read.
void ViewerWindow::reload() {
    if (loadTask_) {
        // The file changed again while it was being read: read it afresh.
        if (loading_.path == path_) startLoad(loading_);
        return;
    }
    if (!document_) return;
    watcher_->rewatch();  // a file replaced by a rename is watched afresh
    startLoad({LoadKind::Reload, path_, document_->part, false});
}

void ViewerWindow::setPart(const Part& part) {
    // Kept even with no file open, so the choice becomes the first key after a file's own
    // remembered part.
    ViewerSettings::setLastPart(part.key);
    if (!document_) return;
    startLoad({LoadKind::Part, path_, &part, true});
}

// Starts reading in the background and returns at once. Only one read runs at a time: a new
// request replaces the one under way. The shown document stays in use until finishLoad gets a new
// one.
void ViewerWindow::startLoad(LoadRequest request) {
    loadTask_.reset();  // a read under way is dropped
    // reload and cancelWork use this copy to tell which file is being read; finishLoad gets its
    // own copy of the request.
    loading_ = request;
    const Part* part = request.part;
    loadTask_ = std::make_unique<BackgroundTask>(
        this, [path = request.path, part](WorkControl& control) { return loadDocument(path, *part, &control); },
        [this, request](LoadResult loaded) { finishLoad(request, std::move(loaded)); });
    busyLabel_->setText(tr("Reading %1").arg(shownPath(fileNameOf(request.path))));
    // With a document open the part box goes on showing that document's part until the new one is
    // ready.
    if (!document_) searchBar_->showPart(part->key);
    // The first tick comes only after the interval, and a read that has ended by then has already
    // stopped the timer through updateProgress.
    progressTimer_.start();
}

// Takes the result of a read. On failure it leaves path_, the history and the document alone, so
// the earlier file stays usable. loadFinished is emitted last, when the window already shows the
// outcome.
void ViewerWindow::finishLoad(const LoadRequest& request, LoadResult loaded) {
    // Must come before updateProgress, which takes a set loadTask_ as a read still running. A
    // running export keeps the progress display alive.
    loadTask_.reset();
    updateProgress();
    if (!loaded.document) {
        showError(fromBytes(loaded.error));
        // The user may have picked another part for the failed read, so the box goes back to the
        // one shown.
        if (document_) searchBar_->showPart(document_->part->key);
        emit loadFinished(false);
        return;
    }
    switch (request.kind) {
        case LoadKind::Open:
            // Set before showDocument, which passes path_ to the export menu, the diagnostics and
            // the title.
            path_ = request.path;
            // The addresses remembered belong to the previous file. A reload or a change of part
            // keeps the history, as the file is the same.
            history_.clear();
            showDocument(std::move(loaded.document), -1);
            listingView_->fitColumns(*document_);
            watcher_->watch(path_);
            ViewerSettings::rememberRecent(path_);
            fillRecentMenu();
            if (request.explicitPart) ViewerSettings::rememberPart(path_, request.part->key);
            break;
        case LoadKind::Reload:
            // currentAddress is evaluated before showDocument replaces the model, so it is still
            // the old place. An address is kept rather than a row number because rows shift when
            // the file gains or loses words.
            showDocument(std::move(loaded.document), currentAddress());
            statusBar()->showMessage(tr("Reloaded %1").arg(shownName()), 3000);
            break;
        case LoadKind::Part:
            ViewerSettings::rememberPart(path_, request.part->key);
            showDocument(std::move(loaded.document), currentAddress());
            break;
    }
    emit loadFinished(true);
}

// Stops the read and the export, whichever are running; both can be at once. Each one's finished
// signal is emitted here, so a listener learns that it has ended.
void ViewerWindow::cancelWork() {
    if (loadTask_) {
        loadTask_.reset();
        statusBar()->showMessage(tr("Stopped reading %1; what was shown stays").arg(shownPath(fileNameOf(loading_.path))),
                                 kMessageMilliseconds);
        emit loadFinished(false);
    }
    if (exportTask_) {
        exportTask_.reset();
        const QString problem = tr("Export stopped; no file was written");
        showError(problem);
        emit exportFinished(problem);
    }
    updateProgress();
}

// Called by the timer and whenever a task ends. With no task left it stops the timer and hides the
// display; with both running it shows the read, the one that can be measured.
void ViewerWindow::updateProgress() {
    if (!loadTask_ && !exportTask_) {
        progressTimer_.stop();
        busyLabel_->hide();
        progressBar_->hide();
        cancelButton_->hide();
        return;
    }
    if (loadTask_) {
        const WorkControl& control = loadTask_->control();
        const std::uint64_t total = control.total;
        // The two counters are separate atomics read one after the other, so the bytes done are
        // held to the total to keep the bar within its range.
        const std::uint64_t done = std::min<std::uint64_t>(control.done, total);
        progressBar_->setRange(0, 1000);
        // Scaled to thousandths so that a large byte count still fits the bar's int: 1024 of 4096
        // bytes gives 250. A total of 0, before the size is known, must not be divided by.
        progressBar_->setValue(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
        progressBar_->setToolTip(tr("%1 of %2 bytes read").arg(done).arg(total));
    } else {
        progressBar_->setRange(0, 0);  // the writers say nothing of how far they are
    }
    busyLabel_->show();
    progressBar_->show();
    cancelButton_->show();
}

// Makes a newly read document the shown one. `keepAddress` is the program address to stay at, or
// negative to start at the first row. Every view is given the new document before goTo moves the
// current row, because that move makes panels look words up in it.
void ViewerWindow::showDocument(std::shared_ptr<const ViewDocument> document, int keepAddress) {
    clearError();
    document_ = std::move(document);
    model_->setDocument(document_);
    memoryMap_->setDocument(document_);
    searchBar_->showPart(document_->part->key);
    exportMenu_->setOpenFile(path_);
    ViewerSettings::setLastPart(document_->part->key);
    labelsPanel_->fill(*document_);
    namesEditor_->setDocument(document_);
    fillPanels();
    warningBar_->showFor(*document_);
    // Put off until the event loop runs again, when the warning bar's new visibility has reached
    // the layout that the heights are taken from.
    QTimer::singleShot(0, this, [this] { keepListingRows(); });
    updateTitle();
    if (!document_->rows.empty()) {
        // Not remembered: being put back in place after a load is no jump of the user's.
        goTo(keepAddress >= 0 ? keepAddress : document_->rows.front(), false);
    } else {
        // With no rows there is nothing to go to, so the position, references and map mark are
        // cleared directly.
        currentRowChanged();
    }
    updateNavigation();
}

// Swaps in a document that differs in its names only. History, panels and warnings are left alone,
// and currentRowChanged is called by hand because the row stays the same while the names shown for
// it may not.
void ViewerWindow::showNames(std::shared_ptr<const ViewDocument> document) {
    document_ = std::move(document);
    model_->replaceDocument(document_);  // the memory map shows no names: it keeps the document it has
    labelsPanel_->fill(*document_);
    currentRowChanged();
}

void ViewerWindow::fillPanels() {
    configPanel_->fill(*document_);
    eepromView_->fill(*document_);
    // The title is asked again after each fill, as it can depend on the document.
    panelTabs_->setTabText(panelTabs_->indexOf(eepromView_), eepromView_->title());
    diagnosticsPanel_->fill(document_, shownName(), path_);
    panelTabs_->setTabText(panelTabs_->indexOf(diagnosticsPanel_), diagnosticsPanel_->title());
}

void ViewerWindow::fillRecentMenu() {
    recentMenu_->clear();
    const std::vector<std::string> recent = ViewerSettings::recentFiles();
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const std::string& path = recent[i];
        // The digit is the menu's access key: the first file gets 1, the ninth 9 and the tenth 0,
        // since 10 % 10 is 0. This fits the limit of ten files.
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(shownPath(path)));
        // The path is captured by copy, since `recent` ends with this function.
        connect(action, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    recentMenu_->setEnabled(!recent.empty());
}

void ViewerWindow::openWithDialog() {
    // An empty folder leaves the starting place to the dialog. Otherwise the path is made absolute
    // first, as folderOf expects.
    const QString folder = path_.empty() ? QString() : qtPath(folderOf(absolutePath(path_)));
    const QString path = QFileDialog::getOpenFileName(this, tr("Open firmware"), folder,
                                                      tr("Intel HEX (*.hex *.ihx *.obj);;All files (*)"));
    if (!path.isEmpty()) openFile(path);
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dropped files is looked at, by the same test as in dragEnterEvent.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    // The path's bytes from the URL's own percent-encoding: a name that is not UTF-8 stays what it is.
    openFile(QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    ViewerSettings::setGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    QTimer::singleShot(0, this, [this] { keepListingRows(); });  // once the splitter has its new size
}

// Shares the height between listing and panels so that kMinListingRows rows stay in view. With 526
// wanted and a panel minimum of 100, a split of 500 and 210 becomes 526 and 184; a split of 400
// and 200 becomes 600 and 0, since the 74 left would be too little for the panels.
void ViewerWindow::keepListingRows() {
    // What the listing's side of the splitter needs besides rows: the header, the frame above and
    // below, and the warning bar with the layout's spacing when it is shown.
    const int chrome = listingView_->horizontalHeader()->height() + 2 * listingView_->frameWidth() +
                       (warningBar_->isVisible() ? warningBar_->height() + 2 : 0);
    const int wanted = kMinListingRows * listingView_->rowHeight(false) + chrome;
    const QList<int> sizes = centre_->sizes();
    const int total = sizes[0] + sizes[1];
    // Before the first layout the splitter has no height to share.
    if (total <= 0) return;
    // Rows with less air before the panels close; the panels stay open with tighter rows when they can.
    const bool small = total < wanted + panelTabs_->minimumSizeHint().height();
    // Set before the early return below, so that growing the window also brings the roomier
    // display back when the listing is already tall enough.
    listingView_->setCompact(small);
    memoryMap_->setUsedPagesOnly(small);
    if (sizes[0] >= wanted) return;
    const int panels = total - wanted;
    centre_->setSizes(panels >= panelTabs_->minimumSizeHint().height() ? QList<int>{wanted, panels} : QList<int>{total, 0});
}

void ViewerWindow::showPanel(QWidget* panel) {
    panelTabs_->setCurrentWidget(panel);
    const QList<int> sizes = centre_->sizes();
    // Selecting a tab shows nothing while the panels are closed, so they are opened first: 700 and
    // 0 becomes 510 and 190. A later resize may close them again through keepListingRows.
    if (sizes[1] == 0) centre_->setSizes({std::max(sizes[0] - kPanelHeight, 0), kPanelHeight});
}

// --- export ----------------------------------------------------------------------

void ViewerWindow::exportTo(const QString& format, const QString& path) { exportTo(format, nativePathOf(path)); }

// Starts writing in the background. One export runs at a time: a second is refused, not queued,
// and the refusal is reported through exportFinished like any other failure.
void ViewerWindow::exportTo(const QString& format, const std::string& path) {
    QString problem;
    if (!document_) problem = tr("No file is open");
    if (exportTask_) problem = tr("An export is still being written; stop it or wait for it");
    if (!problem.isEmpty()) {
        showError(problem);
        emit exportFinished(problem);
        return;
    }
    exportTask_ = std::make_unique<BackgroundTask>(
        this,
        [document = document_, format = format.toStdString(), path](WorkControl& control) {
            return exportDocument(*document, format, path, &control);
        },
        [this, path](const ExportResult& result) { finishExport(path, result); });
    busyLabel_->setText(tr("Writing %1").arg(shownPath(fileNameOf(path))));
    progressTimer_.start();
}

void ViewerWindow::finishExport(const std::string& path, const ExportResult& result) {
    exportTask_.reset();
    updateProgress();
    if (!result.error.empty()) {
        const QString problem = fromBytes(result.error);
        showError(problem);
        emit exportFinished(problem);
        return;
    }
    statusBar()->showMessage(tr("Wrote %1").arg(shownPath(path)), kMessageMilliseconds);
    // Clears an earlier error before the report, if there is one, takes its place.
    clearError();
    if (!result.report.empty()) {
        // Each line is converted by itself because fromBytes spells out control characters, line
        // ends included. "a\n\nb" gives the two lines a and b.
        QStringList lines;
        std::string_view report = result.report;
        while (!report.empty()) {
            // A last line without a line end makes find return npos, which is cut down to the
            // text's size.
            const std::size_t end = std::min(report.find('\n'), report.size());
            if (end > 0) lines << fromBytes(report.substr(0, end));
            // Skips the line end too, but not past the end of the text when the last line has
            // none.
            report.remove_prefix(std::min(end + 1, report.size()));
        }
        showError(lines.join(u'\n'));
    }
    emit exportFinished({});
}

// --- navigation ----------------------------------------------------------------

int ViewerWindow::currentAddress() const { return model_->addressOf(listingView_->currentIndex().row()); }

// Shows the row of a program address, or the one rowOf picks when the file does not set that word,
// and then says so. Returns false only when there is no row. `remember` is false for moves that
// are not jumps: going back or forward, and showing a document.
bool ViewerWindow::goTo(int address, bool remember) {
    const int row = model_->rowOf(address);
    if (row < 0) return false;
    const int from = currentAddress();
    // Compares with the address of the row reached, not the one asked for, so a request that ends
    // on the current row adds nothing to the history.
    if (remember && from >= 0 && from != model_->addressOf(row)) history_.jumped(from);
    listingView_->showRow(row);
    if (model_->addressOf(row) != address) {
        statusBar()->showMessage(tr("%1h is not in the file; the next word it sets is shown").arg(hexText(address)),
                                 kMessageMilliseconds);
    }
    updateNavigation();
    return true;
}

// The rows of program words `first` to `last`: the set ones, or the gap row
// that stands for them when the file sets none.
void ViewerWindow::selectWords(int first, int last) {
    int from = model_->rowOf(first);
    if (from < 0) return;
    // The row found lies outside the range, so the file sets none of its words. For 0100h to 010Fh
    // with the next set word at 0200h, the row before that word is taken if it is a gap.
    if (model_->addressOf(from) > last || model_->addressOf(from) < first) {
        if (from > 0 && model_->isGap(from - 1)) --from;
        listingView_->selectRows(from, from);
        return;
    }
    int to = model_->rowOf(last);
    while (to > from && (model_->addressOf(to) < 0 || model_->addressOf(to) > last)) --to;
    listingView_->selectRows(from, to);
}

bool ViewerWindow::followTarget() {
    const int target = model_->targetOf(listingView_->currentIndex().row());
    // The row has no target to follow, so the caller is told that nothing moved.
    if (target < 0) return false;
    return goTo(target);
}

bool ViewerWindow::goBack() {
    // The current address is handed over with the request, and goTo is told not to remember the
    // move, as walking the history is no new jump.
    const std::optional<int> to = history_.back(currentAddress());
    if (!to) return false;
    return goTo(*to, false);
}

bool ViewerWindow::goForward() {
    const std::optional<int> to = history_.forward(currentAddress());
    if (!to) return false;
    return goTo(*to, false);
}

// The other memories open in their panels: ID locations and configuration in
// the configuration tree, EEPROM at its cell.
void ViewerWindow::goToTyped() {
    if (!document_) return;
    const QString typed = searchBar_->goToText();
    const std::optional<GoToPlace> place = resolveGoTo(typed.toStdString(), *document_);
    if (!place) {
        showError(tr("'%1' is no program address (0000h–%2h) or label of this file")
                      .arg(typed, hexText(document_->analysis.size() - 1)));
        return;
    }
    clearError();
    switch (place->kind) {
        case GoToPlace::Kind::Program:
            goTo(place->value);
            listingView_->setFocus();
            break;
        case GoToPlace::Kind::Configuration:
        case GoToPlace::Kind::IdLocations:
            showPanel(configPanel_);
            configPanel_->selectAddress(place->value);
            break;
        case GoToPlace::Kind::Eeprom: showEepromCell(place->value); break;
    }
}

// Opens the EEPROM panel at a cell and gives both its number in the memory and its address in the
// file's numbering, which is kEepromFirstAddress plus the cell.
void ViewerWindow::showEepromCell(int cell) {
    showPanel(eepromView_);
    eepromView_->selectCell(cell);
    statusBar()->showMessage(tr("EEPROM cell %1h, at %2h").arg(hexText(cell, 2), hexText(kEepromFirstAddress + cell)),
                             kMessageMilliseconds);
}

bool ViewerWindow::findNext(const QString& text, bool forward) {
    if (!document_ || text.isEmpty()) return false;
    const std::string wanted = text.toStdString();
    // The view has gap rows that the document does not count, so its row is converted before the
    // search. The result goes back through the address, which both sides share.
    const int row = findRow(*document_, wanted, model_->documentRowOf(listingView_->currentIndex().row()), forward);
    if (row < 0) {
        showError(tr("'%1' is not in the listing").arg(text));
        return false;
    }
    clearError();
    goTo(document_->rows[static_cast<std::size_t>(row)]);
    const std::vector<int> all = matchingRows(*document_, wanted);
    // The matches are ascending and follow the same rule as findRow, so the row found is among
    // them: row 9 in 4, 9, 20 is at index 1 and shown as match 2 of 3.
    const auto at = std::lower_bound(all.begin(), all.end(), row);
    statusBar()->showMessage(all.size() == 1 ? tr("The only match")
                                             : tr("Match %1 of %2").arg(at - all.begin() + 1).arg(all.size()));
    return true;
}

// To be called after the history or the document changes; the enabled states are not kept up to
// date by themselves.
void ViewerWindow::updateNavigation() {
    backAction_->setEnabled(history_.canGoBack());
    forwardAction_->setEnabled(history_.canGoForward());
    reloadAction_->setEnabled(document_ != nullptr);
    exportMenu_->setEnabled(document_ != nullptr);
}

// Brings the map, the references and the position text in line with the current row. It runs on
// each change of row, and is called directly when the row stays but what it shows may differ.
void ViewerWindow::currentRowChanged() {
    const int address = currentAddress();
    memoryMap_->setCurrent(address);
    referencesPanel_->showFor(document_.get(), address);
    if (address < 0 || !document_) {
        positionLabel_->clear();
        return;
    }
    const AnalysedWord& word = document_->analysis.at(address);
    QString text = tr("%1h  page %2").arg(hexText(address)).arg(address / kPageWords);
    if (document_->analysis.part->enhanced()) {
        // The bank is shown only when the analysis knows all five low bits of BSR at this word;
        // one unknown bit would make the number a guess. A BSR of 23h shows as 3.
        if (word.state.reached && (word.state.bsrKnown & 0x1F) == 0x1F) text += tr("  BSR %1").arg(word.state.bsr & 0x1F);
    } else if (word.state.reached && (word.state.statusKnown & kBankBits & ~kIrp) == (kRp0 | kRp1)) {
        text += tr("  bank %1").arg(statusBank(word.state.status));
    }
    if (!word.state.reached) text += tr("  not reached");
    positionLabel_->setText(text);
}

// --- status ------------------------------------------------------------------------

void ViewerWindow::showError(const QString& message) {
    errorLabel_->setText(message);
    // The same text as tooltip, so a message too long for the status bar can still be read whole.
    errorLabel_->setToolTip(message);
}

void ViewerWindow::clearError() { errorLabel_->clear(); }

QString ViewerWindow::errorText() const { return errorLabel_->text(); }

QString ViewerWindow::filePath() const { return qtPath(path_); }

QString ViewerWindow::shownName() const { return shownPath(fileNameOf(path_)); }

void ViewerWindow::updateTitle() {
    if (path_.empty()) {
        setWindowTitle(QStringLiteral("tavik-view"));
    } else {
        setWindowTitle(shownName() + QStringLiteral(" — tavik-view"));
        // The window's file path is text, so it is set only when Qt can name the file; the title
        // above uses the printable form and works for any name.
        if (qtCanName(path_)) setWindowFilePath(qtPath(absolutePath(path_)));
    }
}

}  // namespace tavik
