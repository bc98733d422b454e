// ViewerWindow: tavik-view's main window, the analysed listing of a firmware file with its memory map and panels.
#include "view/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <filesystem>

#include "listing/listing_row.h"
#include "identify/identify_report.h"
#include "parts/parts.h"
#include "view/background_task.h"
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

// Text from a file or from a message naming one: bytes that are not UTF-8 and
// control characters are spelled out.
QString fromBytes(std::string_view text) { return fromStd(printableText(text)); }

// A path as the viewer shows it: quoted when it holds line ends or bytes that
// are not UTF-8.
QString shown(std::string_view path) { return fromStd(printableName(path)); }

// Paths are kept as the system's bytes; Qt's own file functions get them
// decoded, which is exact only for names that are UTF-8.
QString qtPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string nativePathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }
bool qtCanName(const std::string& path) { return nativePathOf(qtPath(path)) == path; }

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolute(const std::string& path) {
    if (qtCanName(path)) return nativePathOf(QFileInfo(qtPath(path)).absoluteFilePath());
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

std::string folderOf(const std::string& absolutePath) {
    const std::size_t slash = absolutePath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : absolutePath.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

QSettings settings() { return QSettings(QStringLiteral("tavik"), QStringLiteral("tavik-view")); }

// A path in the settings: text when Qt can name it, else its bytes.
QVariant settingOf(const std::string& path) {
    return qtCanName(path) ? QVariant(qtPath(path)) : QVariant(QByteArray::fromStdString(path));
}
std::string pathOfSetting(const QVariant& value) {
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray().toStdString() : nativePathOf(value.toString());
}
// The key of a file among the remembered parts; "%" and its bytes
// percent-encoded when Qt cannot name it (no absolute path starts with "%").
QString settingsKey(const std::string& path) {
    const std::string full = absolute(path);
    if (qtCanName(full)) return qtPath(full);
    return u'%' + QString::fromLatin1(QByteArray::fromStdString(full).toPercentEncoding("/"));
}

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

// The space a cell's text leaves on each side, as the item views draw it.
int textMargin(const QWidget* widget) {
    return widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Cells of the listing whose text the column cuts ("…") show all of it in
// their tooltip, with what the model says of the cell after it.
class ListingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            QStyleOptionViewItem item = option;
            initStyleOption(&item, index);
            const bool cut = item.fontMetrics.horizontalAdvance(item.text) + 2 * textMargin(view) > item.rect.width();
            if (cut && !item.text.isEmpty()) {
                const QString more = index.data(Qt::ToolTipRole).toString();
                QToolTip::showText(event->globalPos(), more.isEmpty() ? item.text : item.text + u'\n' + more,
                                   view->viewport(), option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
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
        if (!path_.empty() && !watcher_.files().contains(qtPath(path_)) && exists(path_)) reloadTimer_.start();
    });
    progressTimer_.setInterval(150);  // a read that ends sooner shows no progress at all
    connect(&progressTimer_, &QTimer::timeout, this, [this] { updateProgress(); });
    updateTitle();
    updateNavigation();
    resize(1180, 760);
    const QByteArray geometry = settings().value("geometry").toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// The tasks stop and end before the window's parts go.
ViewerWindow::~ViewerWindow() {
    loadTask_.reset();
    exportTask_.reset();
    lineTask_.reset();
}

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
    listingView_->setItemDelegate(new ListingDelegate(listingView_));
    listingView_->installEventFilter(this);
    listingView_->viewport()->installEventFilter(this);
    connect(listingView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { currentRowChanged(); });
    // A click follows a CALL or GOTO only on its target's text and without
    // Shift or Ctrl (which select); a click beside the text only selects.
    connect(listingView_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (releasedWith_ == Qt::NoModifier && onTargetText(index, releasedAt_)) followTarget();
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
    connect(memoryMap_, &MemoryMap::eepromCellClicked, this, [this](int cell) { showEepromCell(cell); });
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
    eepromView_ = new QPlainTextEdit;
    eepromView_->setObjectName("eepromView");
    eepromView_->setReadOnly(true);
    eepromView_->setFont(mono);
    eepromView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    panelTabs_->addTab(eepromView_, tr("EEPROM"));

    // Above the listing, for a file with errors: how many, the first, and the way to the rest.
    warningBar_ = new QFrame;
    warningBar_->setObjectName("warningBar");
    warningBar_->setStyleSheet("#warningBar { background: #fdf0c8; border: 1px solid #e5a50a; }");
    auto* warningLayout = new QHBoxLayout(warningBar_);
    warningLayout->setContentsMargins(6, 3, 3, 3);
    warningText_ = new QLabel;
    warningText_->setObjectName("warningText");
    warningText_->setWordWrap(true);
    warningText_->setTextFormat(Qt::PlainText);
    auto* warningButton = new QPushButton(tr("Show diagnostics"));
    warningButton->setObjectName("warningButton");
    connect(warningButton, &QPushButton::clicked, this, [this] {
        panelTabs_->setCurrentIndex(1);
        diagnosticList_->setFocus();
    });
    auto* warningClose = new QToolButton;
    warningClose->setText(QStringLiteral("✕"));
    warningClose->setToolTip(tr("Hide this bar"));
    warningClose->setAutoRaise(true);
    connect(warningClose, &QToolButton::clicked, warningBar_, &QWidget::hide);
    warningLayout->addWidget(warningText_, 1);
    warningLayout->addWidget(warningButton);
    warningLayout->addWidget(warningClose);
    warningBar_->hide();
    auto* listingPanel = new QWidget;
    auto* listingLayout = new QVBoxLayout(listingPanel);
    listingLayout->setContentsMargins(0, 0, 0, 0);
    listingLayout->setSpacing(2);
    listingLayout->addWidget(warningBar_);
    listingLayout->addWidget(listingView_);

    // The listing over its panels, between the labels and the memory map.
    auto* centre = new QSplitter(Qt::Vertical);
    centre->addWidget(listingPanel);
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
    findEdit_->setPlaceholderText(tr("text or hex words, 30?? 0086 (Ctrl+F)"));
    findEdit_->setMaximumWidth(260);
    findEdit_->setClearButtonEnabled(true);
    findEdit_->installEventFilter(this);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { findNext(findEdit_->text(), true); });
    bar->addWidget(findEdit_);
}

// --- files ---------------------------------------------------------------------

namespace {

// The key of the part identification decides for the file; "" when it does
// not decide, the part is one the viewer cannot show yet, or the file cannot
// be read (opening it says why).
std::string identifiedPartKey(const std::string& path) {
    try {
        PartCatalogueOnce catalogue;
        const PartChoice choice = choosePart(path, "", "tavik-view", catalogue);
        if (!choice.identified || !partCoreProblem(*choice.part, "tavik-view").empty()) return "";
        return std::string(choice.part->key);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace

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

const Part* ViewerWindow::partFor(const std::string& path) {
    QSettings s = settings();
    const QVariantMap remembered = s.value("partsByFile").toMap();
    // A file never given a part: the part the evidence decides, said on the status bar.
    if (const std::string identified = identifiedPartKey(path); !remembered.contains(settingsKey(path)) && !identified.empty()) {
        if (const Part* part = partNamed(identified)) {
            statusBar()->showMessage(QString::fromStdString(std::string(part->name) + " " + std::string(kIdentifiedNote)));
            return part;
        }
    }
    for (const QString& key : {remembered.value(settingsKey(path)).toString(), s.value("lastPart").toString(),
                               QString(kDefaultPart)}) {
        if (const Part* part = key.isEmpty() ? nullptr : partNamed(key.toStdString())) return part;
    }
    return findPart(kDefaultPart);
}

void ViewerWindow::rememberPart(const std::string& path, const Part& part) {
    QSettings s = settings();
    QVariantMap remembered = s.value("partsByFile").toMap();
    remembered.insert(settingsKey(path), fromStd(part.key));
    s.setValue("partsByFile", remembered);
}

void ViewerWindow::openFile(const QString& path, const Part* part) { openFile(nativePathOf(path), part); }

void ViewerWindow::openFile(const std::string& path, const Part* part) {
    const bool explicitPart = part != nullptr;
    startLoad({LoadKind::Open, path, part != nullptr ? part : partFor(path), explicitPart});
}

void ViewerWindow::reload() {
    if (loadTask_) {
        // The file changed again while it was being read: read it afresh.
        if (loading_.path == path_) startLoad(loading_);
        return;
    }
    if (!document_) return;
    watch(path_);  // a file replaced by a rename is watched afresh
    startLoad({LoadKind::Reload, path_, document_->part, false});
}

void ViewerWindow::setPart(const Part& part) {
    settings().setValue("lastPart", fromStd(part.key));
    if (!document_) return;
    startLoad({LoadKind::Part, path_, &part, true});
}

void ViewerWindow::startLoad(LoadRequest request) {
    loadTask_.reset();  // a read under way is dropped
    loading_ = request;
    const Part* part = request.part;
    loadTask_ = std::make_unique<BackgroundTask>(
        this, [path = request.path, part](WorkControl& control) { return loadDocument(path, *part, &control); },
        [this, request](LoadResult loaded) { finishLoad(request, std::move(loaded)); });
    busyLabel_->setText(tr("Reading %1").arg(shown(fileNameOf(request.path))));
    if (!document_) {
        const QSignalBlocker blocker(partBox_);
        partBox_->setCurrentIndex(partBox_->findData(fromStd(part->key)));
    }
    progressTimer_.start();
}

void ViewerWindow::finishLoad(const LoadRequest& request, LoadResult loaded) {
    loadTask_.reset();
    updateProgress();
    if (!loaded.document) {
        showError(fromBytes(loaded.error));
        if (document_) {
            const QSignalBlocker blocker(partBox_);
            partBox_->setCurrentIndex(partBox_->findData(fromStd(document_->part->key)));
        }
        emit loadFinished(false);
        return;
    }
    switch (request.kind) {
        case LoadKind::Open:
            if (!path_.empty() && path_ != request.path) unwatch(path_);
            path_ = request.path;
            history_.clear();
            showDocument(std::move(loaded.document), -1);
            fitColumns();
            watch(path_);
            rememberRecent(path_);
            if (request.explicitPart) rememberPart(path_, *request.part);
            break;
        case LoadKind::Reload:
            showDocument(std::move(loaded.document), currentAddress());
            statusBar()->showMessage(tr("Reloaded %1").arg(shownName()), 3000);
            break;
        case LoadKind::Part:
            rememberPart(path_, *request.part);
            showDocument(std::move(loaded.document), currentAddress());
            break;
    }
    emit loadFinished(true);
}

void ViewerWindow::cancelWork() {
    if (loadTask_) {
        loadTask_.reset();
        statusBar()->showMessage(tr("Stopped reading %1; what was shown stays").arg(shown(fileNameOf(loading_.path))),
                                 5000);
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
        const std::uint64_t done = std::min<std::uint64_t>(control.done, total);
        progressBar_->setRange(0, 1000);
        progressBar_->setValue(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
        progressBar_->setToolTip(tr("%1 of %2 bytes read").arg(done).arg(total));
    } else {
        progressBar_->setRange(0, 0);  // the writers say nothing of how far they are
    }
    busyLabel_->show();
    progressBar_->show();
    cancelButton_->show();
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
    showWarningBar();
    updateTitle();
    if (!document_->rows.empty()) {
        goTo(keepAddress >= 0 ? keepAddress : document_->rows.front(), false);
    } else {
        currentRowChanged();
    }
    updateNavigation();
}

void ViewerWindow::watch(const std::string& path) {
    const QString file = qtPath(path);
    if (qtCanName(path) && !watcher_.files().contains(file) && exists(path)) watcher_.addPath(file);
    // The folder too: a file removed and written again later is no longer watched itself
    // (and a name Qt cannot spell is only seen through its folder).
    const std::string folder = folderOf(absolute(path));
    if (qtCanName(folder) && !watcher_.directories().contains(qtPath(folder))) watcher_.addPath(qtPath(folder));
}

void ViewerWindow::unwatch(const std::string& path) {
    watcher_.removePath(qtPath(path));
    watcher_.removePath(qtPath(folderOf(absolute(path))));
}

void ViewerWindow::rememberRecent(const std::string& path) {
    QSettings s = settings();
    const std::string full = absolute(path);
    QVariantList recent = s.value("recentFiles").toList();
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const QVariant& entry) { return pathOfSetting(entry) == full; }),
                 recent.end());
    recent.prepend(settingOf(full));
    while (recent.size() > kMaxRecentFiles) recent.removeLast();
    s.setValue("recentFiles", recent);
    fillRecentMenu();
}

void ViewerWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QVariantList recent = settings().value("recentFiles").toList();
    for (int i = 0; i < recent.size(); ++i) {
        const std::string path = pathOfSetting(recent[i]);
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(shown(path)));
        connect(action, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void ViewerWindow::openWithDialog() {
    const QString folder = path_.empty() ? QString() : qtPath(folderOf(absolute(path_)));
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
    // The path's bytes from the URL's own percent-encoding: a name that is not UTF-8 stays what it is.
    openFile(QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    settings().setValue("geometry", saveGeometry());
    QMainWindow::closeEvent(event);
}

// --- export ----------------------------------------------------------------------

void ViewerWindow::exportTo(const QString& format, const QString& path) { exportTo(format, nativePathOf(path)); }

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
    busyLabel_->setText(tr("Writing %1").arg(shown(fileNameOf(path))));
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
    statusBar()->showMessage(tr("Wrote %1").arg(shown(path)), 5000);
    clearError();
    if (!result.report.empty()) {
        QStringList lines;
        std::string_view report = result.report;
        while (!report.empty()) {
            const std::size_t end = std::min(report.find('\n'), report.size());
            if (end > 0) lines << fromBytes(report.substr(0, end));
            report.remove_prefix(std::min(end + 1, report.size()));
        }
        showError(lines.join(u'\n'));
    }
    emit exportFinished({});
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
    const QFileInfo info(qtPath(absolute(path_)));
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
    const std::string typed = addressEdit_->text().toStdString();
    const std::optional<int> address = parseAddress(typed, *document_);
    // The other memories: ID locations and configuration in their panel, EEPROM
    // at its cell (2100h on, or F000h on as some tools number it).
    const std::optional<int> number = address ? std::nullopt : parseHexNumber(typed);
    const int eepromBytes = document_->part->eepromBytes;
    if (number && ((*number >= kIdFirstAddress && *number < kIdFirstAddress + kIdWords) || *number == kConfigAddress)) {
        clearError();
        panelTabs_->setCurrentWidget(configTree_);
        configTree_->setCurrentItem(configTree_->topLevelItem(*number == kConfigAddress ? 0 : 1));
        return;
    }
    for (const int first : {kEepromFirstAddress, 0xF000}) {
        if (number && *number >= first && *number < first + eepromBytes) {
            clearError();
            showEepromCell(*number - first);
            return;
        }
    }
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
    const std::string wanted = text.toStdString();
    const int row = findRow(*document_, wanted, listingView_->currentIndex().row(), forward);
    if (row < 0) {
        showError(tr("'%1' is not in the listing").arg(text));
        return false;
    }
    clearError();
    goTo(model_->addressOf(row));
    const std::vector<int> all = matchingRows(*document_, wanted);
    const auto at = std::lower_bound(all.begin(), all.end(), row);
    statusBar()->showMessage(all.size() == 1 ? tr("The only match")
                                             : tr("Match %1 of %2").arg(at - all.begin() + 1).arg(all.size()));
    return true;
}

bool ViewerWindow::onTargetText(const QModelIndex& index, QPoint position) const {
    if (!index.isValid() || index.column() != ListingModel::InstructionColumn || model_->targetOf(index.row()) < 0) {
        return false;
    }
    // "CALL sub_0900": the target is the text after the mnemonic.
    const QString text = index.data().toString();
    const QFontMetrics metrics(index.data(Qt::FontRole).value<QFont>());
    const int left = listingView_->visualRect(index).left() + textMargin(listingView_);
    const int mnemonic = static_cast<int>(text.indexOf(u' '));
    const int from = left + (mnemonic < 0 ? 0 : metrics.horizontalAdvance(text.left(mnemonic + 1)));
    const int to = left + metrics.horizontalAdvance(text);
    return position.x() >= from && position.x() < to;
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listingView_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        releasedAt_ = mouse->position().toPoint();
        releasedWith_ = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    }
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

// The label and instruction columns as wide as this file's widest (within
// bounds); the comment takes the rest of the width.
void ViewerWindow::fitColumns() {
    std::size_t label = 8;
    std::size_t instruction = 14;
    ListingRow row;
    for (const int address : document_->rows) {
        fillListingRow(document_->analysis, address, row);
        label = std::max(label, row.label.size() + 1);
        instruction = std::max(instruction, row.mnemonic.size() + 1 + row.operands.size());
    }
    const QFontMetrics metrics(listingView_->font());
    const int digit = metrics.horizontalAdvance(u'0');
    const int margin = 2 * textMargin(listingView_) + digit;
    QHeaderView* header = listingView_->horizontalHeader();
    header->resizeSection(ListingModel::LabelColumn, digit * static_cast<int>(std::min<std::size_t>(label, 24)) + margin);
    header->resizeSection(ListingModel::InstructionColumn,
                          digit * static_cast<int>(std::min<std::size_t>(instruction, 30)) + margin);
}

void ViewerWindow::showWarningBar() {
    if (!document_->hasErrors) {
        warningBar_->hide();
        return;
    }
    const Diagnostic* first = nullptr;
    std::size_t errors = 0;
    for (const Diagnostic& d : document_->diagnostics) {
        if (d.severity() != Severity::Error) continue;
        ++errors;
        if (first == nullptr) first = &d;
    }
    QString text = document_->diagnosticCount > document_->diagnostics.size()
                       ? tr("This file is damaged: %1 diagnostics, %2 errors among the first %3.")
                             .arg(document_->diagnosticCount)
                             .arg(errors)
                             .arg(document_->diagnostics.size())
                       : errors == 1 ? tr("This file is damaged: 1 error.")
                                     : tr("This file is damaged: %1 errors.").arg(errors);
    if (first != nullptr) {
        text += u' ' + tr("First, line %1, column %2: %3.").arg(first->line).arg(first->column).arg(fromBytes(first->message));
    }
    text += u' ' + tr("What could not be read is left out of the listing.");
    warningText_->setText(text);
    warningBar_->show();
}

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
    bool nibbles = true;  // as __idlocs writes a value: a hex digit in each word's low bits
    for (const FirmwareCell& cell : firmware.id) {
        ids << (cell.isSet() ? hex(cell.value) : QStringLiteral("----"));
        nibbles = nibbles && cell.isSet() && cell.value <= 0xF;
    }
    QString idText = tr("not in the file");
    if (nibbles) {
        QString value;
        for (const FirmwareCell& cell : firmware.id) value += QString::number(cell.value, 16).toUpper();
        idText = tr("%1h (__idlocs 0x%1; words %2)").arg(value, ids.join(u' '));
    } else if (firmware.hasId()) {
        idText = ids.join(u' ');
    }
    new QTreeWidgetItem(configTree_, {tr("ID locations 2000h"), idText});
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

    fillEeprom();
    diagnosticList_->clear();
    fileLineView_->clear();
    const QString name = shownName();
    for (const Diagnostic& d : document_->diagnostics) {
        const bool error = d.severity() == Severity::Error;
        auto* item = new QListWidgetItem(QStringLiteral("%1:%2:%3: %4: %5")
                                             .arg(name)
                                             .arg(d.line)
                                             .arg(d.column)
                                             .arg(error ? QStringLiteral("error") : QStringLiteral("warning"),
                                                  fromBytes(d.message)),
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

// The EEPROM as hex and text, 16 bytes a line: "2100  48 69 21 3C -- … |Hi!<.|"
// ("--" for a byte the file does not set).
void ViewerWindow::fillEeprom() {
    const Firmware& firmware = document_->firmware;
    const int bytes = document_->part->eepromBytes;
    QStringList lines;
    for (int line = 0; line < bytes; line += 16) {
        QString hexPart;
        QString textPart;
        for (int i = line; i < line + 16 && i < bytes; ++i) {
            const FirmwareCell& cell = firmware.eeprom[static_cast<std::size_t>(i)];
            hexPart += cell.isSet() ? hex(cell.value, 2) + u' ' : QStringLiteral("-- ");
            textPart += cell.isSet() && cell.value >= 0x20 && cell.value < 0x7F ? QChar(cell.value) : QChar(u'.');
        }
        lines << hex(kEepromFirstAddress + line) + QStringLiteral("  ") + hexPart + u'|' + textPart + u'|';
    }
    eepromView_->setPlainText(bytes == 0 ? tr("This part has no EEPROM.") : lines.join(u'\n'));
    panelTabs_->setTabText(panelTabs_->indexOf(eepromView_),
                           bytes == 0 ? tr("EEPROM") : tr("EEPROM (%1 of %2 set)").arg(firmware.eepromCount()).arg(bytes));
}

void ViewerWindow::showEepromCell(int cell) {
    panelTabs_->setCurrentWidget(eepromView_);
    const QTextBlock block = eepromView_->document()->findBlockByNumber(cell / 16);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 6 + (cell % 16) * 3);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
    eepromView_->setTextCursor(cursor);
    eepromView_->centerCursor();
    statusBar()->showMessage(tr("EEPROM cell %1h, at %2h").arg(hex(cell, 2), hex(kEepromFirstAddress + cell)), 5000);
}

void ViewerWindow::showDiagnosticLine(int index) {
    if (!document_ || index < 0 || index >= static_cast<int>(document_->diagnostics.size())) return;
    const Diagnostic& d = document_->diagnostics[static_cast<std::size_t>(index)];
    fileLineView_->setPlainText(tr("Reading line %1 of the file…").arg(d.line));
    // Off the window's thread: the line may lie far into a large file. Only a
    // bounded piece of it, around the column, is read and shown.
    lineTask_ = std::make_unique<BackgroundTask>(
        this,
        [path = path_, line = d.line, column = d.column](WorkControl& control) {
            return readFileLine(path, line, column, 512, &control);
        },
        [this, line = d.line](const LineExcerpt& excerpt) {
            lineTask_.reset();
            if (!excerpt.found) {
                fileLineView_->setPlainText(tr("Line %1 can no longer be read from the file").arg(line));
                return;
            }
            const QString prefix = QStringLiteral("%1 | ").arg(line);
            const QString before = excerpt.cutBefore ? QStringLiteral("…") : QString();
            const QString text = QString::fromLatin1(excerpt.text);  // a byte a character: the caret stays under its column
            fileLineView_->setPlainText(prefix + before + text + (excerpt.cutAfter ? QStringLiteral("…") : QString()) +
                                        u'\n' +
                                        QString(prefix.size() + before.size() + static_cast<qsizetype>(excerpt.caret), u' ') +
                                        u'^');
        });
}

// --- status ------------------------------------------------------------------------

void ViewerWindow::showError(const QString& message) {
    errorLabel_->setText(message);
    errorLabel_->setToolTip(message);
}

void ViewerWindow::clearError() { errorLabel_->clear(); }

QString ViewerWindow::errorText() const { return errorLabel_->text(); }

QString ViewerWindow::filePath() const { return qtPath(path_); }

QString ViewerWindow::shownName() const { return shown(fileNameOf(path_)); }

void ViewerWindow::updateTitle() {
    if (path_.empty()) {
        setWindowTitle(QStringLiteral("tavik-view"));
    } else {
        setWindowTitle(shownName() + QStringLiteral(" — tavik-view"));
        if (qtCanName(path_)) setWindowFilePath(qtPath(absolute(path_)));
    }
}

}  // namespace tavik
