// ViewerWindow: tavik-view's main window, the analysed listing of a firmware file with its memory map and panels.
#include "view/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/atomic_output.h"
#include "common/run_error.h"
#include "listing/listing_row.h"
#include "parts/parts.h"
#include "view/listing_model.h"
#include "view/memory_map.h"

namespace tavik {

namespace {

constexpr int kMaxRecentFiles = 10;
constexpr const char* kDefaultPart = "16f877";

QString hex(int value, int digits = 4) { return QString::number(value, 16).toUpper().rightJustified(digits, u'0'); }

QString fromStd(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "1–0 = 10", "13–12,5–4 = 1111": a field's bit positions (runs joined) and their values, high bit first.
QString fieldBitsText(std::uint16_t mask, std::uint16_t word) {
    QStringList runs;
    QString values;
    for (int bit = 13; bit >= 0; --bit) {
        if ((mask & (1u << bit)) == 0) continue;
        values += (word >> bit) & 1 ? u'1' : u'0';
        int low = bit;
        while (low > 0 && (mask & (1u << (low - 1))) != 0) values += (word >> --low) & 1 ? u'1' : u'0';
        runs << (low == bit ? QString::number(bit) : QStringLiteral("%1–%2").arg(bit).arg(low));
        bit = low;
    }
    return runs.join(u',') + QStringLiteral(" = ") + values;
}

QSettings settings() { return QSettings(QStringLiteral("tavik"), QStringLiteral("tavik-view")); }

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

struct ExportKind {
    const char* format;
    const char* menuText;
    const char* suffix;
    const char* filter;
};

constexpr ExportKind kExports[] = {
    {"text", "&Text listing…", "lst", "Listing (*.lst *.txt)"},
    {"source", "&Source (assembles back)…", "asm", "Assembly source (*.asm)"},
    {"json", "&JSON…", "json", "JSON (*.json)"},
    {"csv", "&CSV…", "csv", "CSV (*.csv)"},
};

}  // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("viewerWindow");
    setAcceptDrops(true);
    buildPanels();
    buildMenus();
    reloadTimer_.setSingleShot(true);
    reloadTimer_.setInterval(200);  // an editor's save is often a few writes, or a remove and a rename
    connect(&reloadTimer_, &QTimer::timeout, this, [this] { reload(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { reloadTimer_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!path_.isEmpty() && !watcher_.files().contains(path_) && QFileInfo::exists(path_)) reloadTimer_.start();
    });
    updateTitle();
    updateNavigation();
    resize(1180, 760);
    const QByteArray geometry = settings().value("geometry").toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

ViewerWindow::~ViewerWindow() = default;

// --- building ----------------------------------------------------------------

void ViewerWindow::buildPanels() {
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    model_ = new ListingModel(this);
    listingView_ = new QTableView;
    listingView_->setObjectName("listingView");
    listingView_->setModel(model_);
    listingView_->setFont(mono);
    listingView_->setShowGrid(false);
    listingView_->setWordWrap(false);
    listingView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listingView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listingView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listingView_->setAlternatingRowColors(true);
    listingView_->verticalHeader()->hide();
    // Fixed row heights and column widths: the view never measures all rows.
    const int rowHeight = QFontMetrics(mono).height() + 4;
    listingView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listingView_->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int digit = QFontMetrics(mono).horizontalAdvance(u'0');
    QHeaderView* header = listingView_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(ListingModel::AddressColumn, digit * 9);
    header->resizeSection(ListingModel::WordColumn, digit * 8);
    header->resizeSection(ListingModel::LabelColumn, digit * 20);
    header->resizeSection(ListingModel::InstructionColumn, digit * 28);
    header->setStretchLastSection(true);
    listingView_->installEventFilter(this);
    connect(listingView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { currentRowChanged(); });
    connect(listingView_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == ListingModel::InstructionColumn && model_->targetOf(index.row()) >= 0) followTarget();
    });

    labelList_ = new QListWidget;
    labelList_->setObjectName("labelList");
    labelList_->setFont(mono);
    labelList_->setToolTip(tr("Labels of the listing; click one to go there"));
    connect(labelList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goTo(item->data(Qt::UserRole).toInt()); });
    connect(labelList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { goTo(item->data(Qt::UserRole).toInt()); });
    auto* labelPanel = new QWidget;
    auto* labelLayout = new QVBoxLayout(labelPanel);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->setSpacing(2);
    labelLayout->addWidget(new QLabel(tr("Labels")));
    labelLayout->addWidget(labelList_);

    memoryMap_ = new MemoryMap;
    connect(memoryMap_, &MemoryMap::addressClicked, this, [this](int address) { goTo(address); });
    connect(memoryMap_, &MemoryMap::otherMemoryClicked, this, [this] { panelTabs_->setCurrentWidget(configTree_); });
    auto* mapScroll = new QScrollArea;
    mapScroll->setObjectName("memoryMapArea");
    mapScroll->setWidget(memoryMap_);
    mapScroll->setWidgetResizable(true);
    mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapScroll->setMinimumWidth(memoryMap_->sizeHint().width() + 24);

    configTree_ = new QTreeWidget;
    configTree_->setObjectName("configTree");
    configTree_->setColumnCount(3);
    configTree_->setHeaderLabels({tr("Field"), tr("Setting"), tr("Bits")});
    configTree_->setRootIsDecorated(true);
    configTree_->setFont(mono);

    diagnosticList_ = new QListWidget;
    diagnosticList_->setObjectName("diagnosticList");
    diagnosticList_->setWordWrap(true);
    fileLineView_ = new QPlainTextEdit;
    fileLineView_->setObjectName("fileLineView");
    fileLineView_->setReadOnly(true);
    fileLineView_->setFont(mono);
    fileLineView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    fileLineView_->setPlaceholderText(tr("Click a diagnostic to see its line of the file"));
    fileLineView_->setMaximumHeight(QFontMetrics(mono).height() * 5);
    connect(diagnosticList_, &QListWidget::currentRowChanged, this, [this](int row) { showDiagnosticLine(row); });
    auto* diagnosticPanel = new QWidget;
    auto* diagnosticLayout = new QVBoxLayout(diagnosticPanel);
    diagnosticLayout->setContentsMargins(0, 0, 0, 0);
    diagnosticLayout->addWidget(diagnosticList_);
    diagnosticLayout->addWidget(fileLineView_);

    panelTabs_ = new QTabWidget;
    panelTabs_->setObjectName("panelTabs");
    panelTabs_->addTab(configTree_, tr("Configuration"));
    panelTabs_->addTab(diagnosticPanel, tr("Diagnostics"));

    // The listing over its panels, between the labels and the memory map.
    auto* centre = new QSplitter(Qt::Vertical);
    centre->addWidget(listingView_);
    centre->addWidget(panelTabs_);
    centre->setStretchFactor(0, 1);
    centre->setStretchFactor(1, 0);
    centre->setSizes({520, 190});

    auto* main = new QSplitter(Qt::Horizontal);
    main->setObjectName("mainSplitter");
    main->addWidget(labelPanel);
    main->addWidget(centre);
    main->addWidget(mapScroll);
    main->setStretchFactor(0, 0);
    main->setStretchFactor(1, 1);
    main->setStretchFactor(2, 0);
    main->setSizes({digit * 20, 700, mapScroll->minimumWidth()});
    setCentralWidget(main);

    errorLabel_ = new QLabel;
    errorLabel_->setObjectName("errorLabel");
    errorLabel_->setStyleSheet("color: #c01c28;");
    errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    positionLabel_ = new QLabel;
    positionLabel_->setObjectName("positionLabel");
    statusBar()->addWidget(errorLabel_, 1);
    statusBar()->addPermanentWidget(positionLabel_);
}

void ViewerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open…"), this, [this] { openWithDialog(); });
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setObjectName("recentMenu");
    fillRecentMenu();
    reloadAction_ = file->addAction(tr("Re&load"), this, [this] { reload(); });
    reloadAction_->setShortcut(QKeySequence::Refresh);
    QMenu* exportMenu = file->addMenu(tr("&Export"));
    for (const ExportKind& kind : kExports) {
        QAction* action = exportMenu->addAction(tr(kind.menuText));
        action->setObjectName(QStringLiteral("export_") + kind.format);
        const QString format = kind.format;
        connect(action, &QAction::triggered, this, [this, format] { exportWithDialog(format); });
        exportActions_.append(action);
    }
    exportActions_[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));  // source
    exportActions_[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));             // text
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, [this] { close(); });
    quit->setShortcut(QKeySequence::Quit);

    QMenu* go = menuBar()->addMenu(tr("&Go"));
    backAction_ = go->addAction(tr("&Back"), this, [this] { goBack(); });
    backAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    forwardAction_ = go->addAction(tr("&Forward"), this, [this] { goForward(); });
    forwardAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    QAction* follow = go->addAction(tr("Follow &CALL/GOTO"), this, [this] { followTarget(); });
    follow->setShortcut(QKeySequence(Qt::Key_Return));
    follow->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the listing handles the key itself
    go->addSeparator();
    QAction* goToAddress = go->addAction(tr("&Go to Address…"), this, [this] {
        addressEdit_->setFocus();
        addressEdit_->selectAll();
    });
    goToAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* find = go->addAction(tr("&Find…"), this, [this] {
        findEdit_->setFocus();
        findEdit_->selectAll();
    });
    find->setShortcut(QKeySequence::Find);
    QAction* findNextAction = go->addAction(tr("Find &Next"), this, [this] { findNext(findEdit_->text(), true); });
    findNextAction->setShortcut(QKeySequence::FindNext);
    QAction* findPrevious = go->addAction(tr("Find &Previous"), this, [this] { findNext(findEdit_->text(), false); });
    findPrevious->setShortcut(QKeySequence::FindPrevious);

    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setObjectName("navigationBar");
    bar->setMovable(false);
    bar->addAction(backAction_);
    bar->addAction(forwardAction_);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr(" Part ")));
    partBox_ = new QComboBox;
    partBox_->setObjectName("partBox");
    for (const Part* part : kParts) partBox_->addItem(fromStd(part->name), fromStd(part->key));
    for (const std::string& key : gputilsPartKeys(gputilsFolders())) {
        if (findPart(key) == nullptr) partBox_->addItem(fromStd(partDisplayName(key)), fromStd(key));
    }
    partBox_->setToolTip(tr("The part the file is for; remembered for each file"));
    connect(partBox_, &QComboBox::activated, this, [this](int index) {
        if (const Part* part = partNamed(partBox_->itemData(index).toString().toStdString())) setPart(*part);
    });
    bar->addWidget(partBox_);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr(" Go to ")));
    addressEdit_ = new QLineEdit;
    addressEdit_->setObjectName("addressEdit");
    addressEdit_->setPlaceholderText(tr("address or label (Ctrl+G)"));
    addressEdit_->setMaximumWidth(200);
    addressEdit_->installEventFilter(this);
    connect(addressEdit_, &QLineEdit::returnPressed, this, [this] { goToTyped(); });
    bar->addWidget(addressEdit_);
    bar->addWidget(new QLabel(tr(" Find ")));
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName("findEdit");
    findEdit_->setPlaceholderText(tr("label, instruction, comment (Ctrl+F)"));
    findEdit_->setMaximumWidth(260);
    findEdit_->setClearButtonEnabled(true);
    findEdit_->installEventFilter(this);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { findNext(findEdit_->text(), true); });
    bar->addWidget(findEdit_);
}

// --- files ---------------------------------------------------------------------

const Part* ViewerWindow::partNamed(const std::string& key) {
    if (const Part* part = findPart(key)) return part;
    for (const PartHandle& part : readParts_) {
        if (part->key == partKey(key)) return part.get();
    }
    try {
        if (PartHandle part = lookupPart(key)) {
            if (const std::string problem = partCoreProblem(*part, "tavik-view"); !problem.empty()) {
                showError(QString::fromStdString(problem));
                return nullptr;
            }
            return readParts_.emplace_back(std::move(part)).get();
        }
    } catch (const PartDataError& error) {
        showError(QString::fromStdString(error.what()));
    }
    return nullptr;
}

const Part* ViewerWindow::partFor(const QString& path) {
    QSettings s = settings();
    const QVariantMap remembered = s.value("partsByFile").toMap();
    for (const QString& key : {remembered.value(absolute(path)).toString(), s.value("lastPart").toString(),
                               QString(kDefaultPart)}) {
        if (const Part* part = key.isEmpty() ? nullptr : partNamed(key.toStdString())) return part;
    }
    return findPart(kDefaultPart);
}

bool ViewerWindow::openFile(const QString& path, const Part* part) {
    const bool explicitPart = part != nullptr;
    if (part == nullptr) part = partFor(path);
    LoadResult loaded = loadDocument(path.toStdString(), *part);
    if (!loaded.document) {
        showError(QString::fromStdString(loaded.error));
        return false;
    }
    if (!path_.isEmpty() && path_ != path) {
        watcher_.removePath(path_);
        watcher_.removePath(QFileInfo(path_).absolutePath());
    }
    path_ = path;
    history_.clear();
    showDocument(std::move(loaded.document), -1);
    watch(path);
    rememberRecent(path);
    if (explicitPart) {
        QSettings s = settings();
        QVariantMap remembered = s.value("partsByFile").toMap();
        remembered.insert(absolute(path), fromStd(part->key));
        s.setValue("partsByFile", remembered);
    }
    return true;
}

bool ViewerWindow::reload() {
    if (!document_) return false;
    LoadResult loaded = loadDocument(path_.toStdString(), *document_->part);
    watch(path_);  // a file replaced by a rename is watched afresh
    if (!loaded.document) {
        showError(QString::fromStdString(loaded.error));
        return false;
    }
    showDocument(std::move(loaded.document), currentAddress());
    statusBar()->showMessage(tr("Reloaded %1").arg(QFileInfo(path_).fileName()), 3000);
    return true;
}

void ViewerWindow::setPart(const Part& part) {
    QSettings s = settings();
    s.setValue("lastPart", fromStd(part.key));
    if (!document_) return;
    LoadResult loaded = loadDocument(path_.toStdString(), part);
    if (!loaded.document) {
        showError(QString::fromStdString(loaded.error));
        return;
    }
    QVariantMap remembered = s.value("partsByFile").toMap();
    remembered.insert(absolute(path_), fromStd(part.key));
    s.setValue("partsByFile", remembered);
    showDocument(std::move(loaded.document), currentAddress());
}

void ViewerWindow::showDocument(std::shared_ptr<const ViewDocument> document, int keepAddress) {
    clearError();
    document_ = std::move(document);
    model_->setDocument(document_);
    memoryMap_->setDocument(document_);
    {
        const QSignalBlocker blocker(partBox_);
        partBox_->setCurrentIndex(partBox_->findData(fromStd(document_->part->key)));
    }
    settings().setValue("lastPart", fromStd(document_->part->key));
    fillLabels();
    fillPanels();
    updateTitle();
    if (!document_->rows.empty()) {
        goTo(keepAddress >= 0 ? keepAddress : document_->rows.front(), false);
    } else {
        currentRowChanged();
    }
    updateNavigation();
}

void ViewerWindow::watch(const QString& path) {
    if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
    // The folder too: a file removed and written again later is no longer watched itself.
    const QString folder = QFileInfo(path).absolutePath();
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
}

void ViewerWindow::rememberRecent(const QString& path) {
    QSettings s = settings();
    QStringList recent = s.value("recentFiles").toStringList();
    recent.removeAll(absolute(path));
    recent.prepend(absolute(path));
    while (recent.size() > kMaxRecentFiles) recent.removeLast();
    s.setValue("recentFiles", recent);
    fillRecentMenu();
}

void ViewerWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = settings().value("recentFiles").toStringList();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(path));
        connect(action, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void ViewerWindow::openWithDialog() {
    const QString folder = path_.isEmpty() ? QString() : QFileInfo(path_).absolutePath();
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
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    openFile(urls.front().toLocalFile());
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    settings().setValue("geometry", saveGeometry());
    QMainWindow::closeEvent(event);
}

// --- export ----------------------------------------------------------------------

QString ViewerWindow::exportTo(const QString& format, const QString& path) {
    if (!document_) return tr("No file is open");
    QString problem;
    try {
        StringSink report;
        AtomicOutput out(path.toStdString());
        writeDocument(*document_, format.toStdString(), out, &report);
        out.commit();
        statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
        clearError();
        if (!report.text.empty()) showError(QString::fromStdString(report.text).trimmed());
        return {};
    } catch (const RunError& error) {
        problem = QString::fromStdString(error.what());
    }
    showError(problem);
    return problem;
}

void ViewerWindow::exportWithDialog(const QString& format) {
    if (!document_) {
        showError(tr("No file is open"));
        return;
    }
    const ExportKind* kind = &kExports[0];
    for (const ExportKind& k : kExports) {
        if (format == QLatin1String(k.format)) kind = &k;
    }
    const QFileInfo info(path_);
    const QString suggested = info.absolutePath() + u'/' + info.completeBaseName() + u'.' + kind->suffix;
    const QString path = QFileDialog::getSaveFileName(this, tr("Export %1").arg(format), suggested, tr(kind->filter));
    if (!path.isEmpty()) exportTo(format, path);
}

// --- navigation ----------------------------------------------------------------

int ViewerWindow::currentAddress() const { return model_->addressOf(listingView_->currentIndex().row()); }

bool ViewerWindow::goTo(int address, bool remember) {
    const int row = model_->rowOf(address);
    if (row < 0) return false;
    const int from = currentAddress();
    if (remember && from >= 0 && from != model_->addressOf(row)) history_.jumped(from);
    const int column = std::max(listingView_->currentIndex().column(), 0);
    const QModelIndex index = model_->index(row, column);
    listingView_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    listingView_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    if (model_->addressOf(row) != address) {
        statusBar()->showMessage(tr("%1h is not in the file; the next word it sets is shown").arg(hex(address)), 5000);
    }
    updateNavigation();
    return true;
}

bool ViewerWindow::followTarget() {
    const int target = model_->targetOf(listingView_->currentIndex().row());
    if (target < 0) return false;
    return goTo(target);
}

bool ViewerWindow::goBack() {
    const std::optional<int> to = history_.back(currentAddress());
    if (!to) return false;
    return goTo(*to, false);
}

bool ViewerWindow::goForward() {
    const std::optional<int> to = history_.forward(currentAddress());
    if (!to) return false;
    return goTo(*to, false);
}

void ViewerWindow::goToTyped() {
    if (!document_) return;
    const std::optional<int> address = parseAddress(addressEdit_->text().toStdString(), *document_);
    if (!address) {
        showError(tr("'%1' is no program address (0000h–%2h) or label of this file")
                      .arg(addressEdit_->text(), hex(document_->analysis.size() - 1)));
        return;
    }
    clearError();
    goTo(*address);
    listingView_->setFocus();
}

bool ViewerWindow::findNext(const QString& text, bool forward) {
    if (!document_ || text.isEmpty()) return false;
    const int row = findRow(*document_, text.toStdString(), listingView_->currentIndex().row(), forward);
    if (row < 0) {
        showError(tr("'%1' is not in the listing").arg(text));
        return false;
    }
    clearError();
    goTo(model_->addressOf(row));
    return true;
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == listingView_) {
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                followTarget();
                return true;
            }
            if (key->matches(QKeySequence::Copy)) {
                QStringList lines;
                QModelIndexList rows = listingView_->selectionModel()->selectedRows();
                std::sort(rows.begin(), rows.end());
                for (const QModelIndex& index : rows) lines << model_->rowText(index.row());
                if (lines.isEmpty() && listingView_->currentIndex().isValid()) {
                    lines << model_->rowText(listingView_->currentIndex().row());
                }
                QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
                return true;
            }
        } else if ((watched == addressEdit_ || watched == findEdit_) && key->key() == Qt::Key_Escape) {
            listingView_->setFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void ViewerWindow::updateNavigation() {
    backAction_->setEnabled(history_.canGoBack());
    forwardAction_->setEnabled(history_.canGoForward());
    reloadAction_->setEnabled(document_ != nullptr);
    for (QAction* action : exportActions_) action->setEnabled(document_ != nullptr);
}

void ViewerWindow::currentRowChanged() {
    const int address = currentAddress();
    memoryMap_->setCurrent(address);
    if (address < 0 || !document_) {
        positionLabel_->clear();
        return;
    }
    const AnalysedWord& word = document_->analysis.at(address);
    QString text = tr("%1h  page %2").arg(hex(address)).arg(address / kPageWords);
    if (word.state.reached && (word.state.statusKnown & kBankBits & ~kIrp) == (kRp0 | kRp1)) {
        text += tr("  bank %1").arg((word.state.status >> 5) & 3);
    }
    if (!word.state.reached) text += tr("  not reached");
    positionLabel_->setText(text);
}

// --- panels ----------------------------------------------------------------------

void ViewerWindow::fillLabels() {
    labelList_->clear();
    for (const int address : document_->rows) {
        const AnalysedWord& word = document_->analysis.at(address);
        if (word.labels == 0) continue;
        auto* item = new QListWidgetItem(fromStd(labelName(word, address)), labelList_);
        item->setData(Qt::UserRole, address);
        item->setToolTip(hex(address) + u'h');
    }
}

// One configuration word's fields under `parent`: name, setting, the field's bits.
void ViewerWindow::addConfigFields(QTreeWidgetItem* parent, const Part& part, std::uint16_t value, int index) {
    for (const DecodedField& field : decodeConfig(part, value, index)) {
        std::uint16_t mask = 0;
        for (const ConfigField& f : part.configFields) {
            if (f.word == index && f.name == field.field) mask = f.mask;
        }
        const QString bits = fieldBitsText(mask, value);
        auto* item = new QTreeWidgetItem(parent, {fromStd(field.field), fromStd(field.setting), bits});
        if (field.match == nullptr) item->setForeground(1, QBrush(QColor(0xc0, 0x1c, 0x28)));
        item->setToolTip(1, field.match ? fromStd(field.match->symbol) : tr("no setting has these bits"));
    }
}

void ViewerWindow::fillPanels() {
    const Firmware& firmware = document_->firmware;
    const Part& part = *document_->part;
    configTree_->clear();
    auto* config = new QTreeWidgetItem(configTree_, {tr("Configuration word 2007h"),
                                                     firmware.config.isSet() ? hex(firmware.config.value) + u'h'
                                                                             : tr("not in the file")});
    config->setFirstColumnSpanned(false);
    if (firmware.config.isSet()) {
        addConfigFields(config, part, firmware.config.value, 0);
    }
    config->setExpanded(true);
    if (part.configWords > 1) {
        auto* second = new QTreeWidgetItem(configTree_, {tr("Configuration word 2008h"),
                                                         firmware.config2.isSet() ? hex(firmware.config2.value) + u'h'
                                                                                  : tr("not in the file")});
        if (firmware.config2.isSet()) addConfigFields(second, part, firmware.config2.value, 1);
        second->setExpanded(true);
    }
    if (part.calibrationWord >= 0 && part.calibrationWord < document_->analysis.size() &&
        document_->analysis.at(part.calibrationWord).set && (document_->analysis.at(part.calibrationWord).word & 0x3F00) == 0x3400) {
        new QTreeWidgetItem(configTree_, {tr("Oscillator calibration %1h").arg(hex(part.calibrationWord)),
                                          hex(document_->analysis.at(part.calibrationWord).word & 0xFFu) + u'h'});
    }
    QStringList ids;
    for (const FirmwareCell& cell : firmware.id) ids << (cell.isSet() ? hex(cell.value) : QStringLiteral("----"));
    new QTreeWidgetItem(configTree_, {tr("ID locations 2000h"), firmware.hasId() ? ids.join(u' ') : tr("not in the file")});
    const Firmware::Span span = firmware.programSpan();
    new QTreeWidgetItem(configTree_, {tr("Program words"),
                                      span.count == 0 ? tr("none")
                                                      : tr("%1 set, %2h–%3h").arg(span.count).arg(hex(span.first), hex(span.last))});
    new QTreeWidgetItem(configTree_, {tr("EEPROM bytes"), part.eepromBytes == 0 ? tr("none on this part")
                                                                                : tr("%1 set of %2").arg(firmware.eepromCount()).arg(part.eepromBytes)});
    new QTreeWidgetItem(configTree_, {tr("File format"), fromStd(firmware.format == HexFormat::Inhx32 ? "INHX32" : "INHX8M")});
    new QTreeWidgetItem(configTree_, {tr("Part"), fromStd(part.name)});
    configTree_->resizeColumnToContents(0);
    configTree_->resizeColumnToContents(1);

    diagnosticList_->clear();
    fileLineView_->clear();
    const QString name = QFileInfo(path_).fileName();
    for (const Diagnostic& d : document_->diagnostics) {
        const bool error = d.severity() == Severity::Error;
        auto* item = new QListWidgetItem(QStringLiteral("%1:%2:%3: %4: %5")
                                             .arg(name)
                                             .arg(d.line)
                                             .arg(d.column)
                                             .arg(error ? QStringLiteral("error") : QStringLiteral("warning"),
                                                  QString::fromStdString(d.message)),
                                         diagnosticList_);
        item->setForeground(error ? QColor(0xc0, 0x1c, 0x28) : QColor(0x9c, 0x6e, 0x03));
    }
    if (document_->diagnosticCount > document_->diagnostics.size()) {
        new QListWidgetItem(tr("… and %1 more").arg(document_->diagnosticCount - document_->diagnostics.size()),
                            diagnosticList_);
    }
    const int count = static_cast<int>(document_->diagnosticCount);
    panelTabs_->setTabText(1, count == 0 ? tr("Diagnostics") : tr("Diagnostics (%1)").arg(count));
    if (count == 0) diagnosticList_->addItem(tr("The file reads without a fault."));
}

void ViewerWindow::showDiagnosticLine(int index) {
    if (!document_ || index < 0 || index >= static_cast<int>(document_->diagnostics.size())) return;
    const Diagnostic& d = document_->diagnostics[static_cast<std::size_t>(index)];
    const QString line = QString::fromLatin1(readFileLine(path_.toStdString(), d.line));
    const QString prefix = QStringLiteral("%1 | ").arg(d.line);
    fileLineView_->setPlainText(prefix + line + u'\n' +
                                QString(prefix.size() + static_cast<int>(d.column) - 1, u' ') + u'^');
}

// --- status ------------------------------------------------------------------------

void ViewerWindow::showError(const QString& message) {
    errorLabel_->setText(message);
    errorLabel_->setToolTip(message);
}

void ViewerWindow::clearError() { errorLabel_->clear(); }

QString ViewerWindow::errorText() const { return errorLabel_->text(); }

void ViewerWindow::updateTitle() {
    if (path_.isEmpty()) {
        setWindowTitle(QStringLiteral("tavik-view"));
    } else {
        setWindowTitle(QFileInfo(path_).fileName() + QStringLiteral(" — tavik-view"));
        setWindowFilePath(absolute(path_));
    }
}

}  // namespace tavik
