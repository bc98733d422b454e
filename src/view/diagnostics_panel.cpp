// DiagnosticsPanel: the loader's diagnostics, and the line of the file the chosen one is about.
#include "view/diagnostics_panel.h"

#include <algorithm>

#include <QFontDatabase>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "view/background_task.h"
#include "view/view_text.h"

namespace tavik {

namespace {
constexpr std::size_t kLineExcerptBytes = 512;
constexpr int kLineViewLines = 5;
constexpr std::size_t kRecordHeader = 9;  // ":LLAAAATT"
}  // namespace

std::optional<std::pair<int, int>> wordsOfDiagnostic(const ViewDocument& document, const Diagnostic& diagnostic,
                                                     std::string_view lineText) {
    std::optional<std::pair<int, int>> found;
    // The smaller of the two sizes, so that each address tried is valid both in the analysis and
    // in the loaded program.
    const int words = std::min(document.analysis.size(), static_cast<int>(document.firmware.program.size()));
    for (int a = 0; a < words; ++a) {
        if (document.firmware.program[static_cast<std::size_t>(a)].line != diagnostic.line) continue;
        // The first hit sets both ends and later hits move only the last one. Hits at 5, 6 and 9
        // give 5 to 9, including words between them that other lines set.
        found = found ? std::pair{found->first, a} : std::pair{a, a};
    }
    if (found) return found;
    while (!lineText.empty() && (lineText.front() == ' ' || lineText.front() == '\t')) lineText.remove_prefix(1);
    // The length is tested first, which keeps the index and the substr calls inside the text. Only
    // type "00" records carry data for an address; others name no words.
    if (lineText.size() < kRecordHeader || lineText[0] != ':' || lineText.substr(7, 2) != "00") return std::nullopt;
    const std::optional<int> length = parseHexNumber(lineText.substr(1, 2));
    const std::optional<int> byteAddress = parseHexNumber(lineText.substr(3, 4));
    // An empty record is turned away because its last byte would lie before its first.
    if (!length || !byteAddress || *length == 0) return std::nullopt;
    // Record addresses count bytes and a program word takes two. ":04000A00" starts at byte 10 and
    // ends at byte 13, which gives words 5 and 6.
    const int first = *byteAddress / 2;
    const int last = (*byteAddress + *length - 1) / 2;
    if (first >= document.analysis.size()) return std::nullopt;
    // A record that runs past the end of program memory is cut to the last word there; one that
    // starts beyond it has already been turned away.
    return std::pair{first, std::min(last, document.analysis.size() - 1)};
}

DiagnosticsPanel::DiagnosticsPanel(QWidget* parent) : QWidget(parent) {
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list_ = new QListWidget;
    list_->setObjectName("diagnosticList");
    list_->setWordWrap(true);
    lineView_ = new QPlainTextEdit;
    lineView_->setObjectName("fileLineView");
    lineView_->setReadOnly(true);
    lineView_->setFont(mono);
    lineView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lineView_->setPlaceholderText(tr("Click a diagnostic to see its line of the file"));
    lineView_->setMaximumHeight(QFontMetrics(mono).height() * kLineViewLines);
    // The row is -1 when nothing is current, which showLine ignores.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showLine(row); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list and the line view are created without a parent; adding them to the layout makes the
    // panel their owner.
    layout->addWidget(list_);
    layout->addWidget(lineView_);
}

// Defined here, where BackgroundTask is a complete type: the header only declares it, and the
// unique_ptr needs the whole type to delete it.
DiagnosticsPanel::~DiagnosticsPanel() = default;

// Destroying the task cancels it and waits for its thread, so this returns only once the reading
// has ended.
void DiagnosticsPanel::stop() { lineTask_.reset(); }

void DiagnosticsPanel::fill(std::shared_ptr<const ViewDocument> document, const QString& shownName,
                            const std::string& path) {
    document_ = std::move(document);
    path_ = path;
    list_->clear();
    lineView_->clear();
    // Rows are added in the order of the diagnostics, because showLine uses the row number as the
    // index into them.
    for (const Diagnostic& d : document_->diagnostics) {
        const bool error = d.severity() == Severity::Error;
        auto* item = new QListWidgetItem(shownName + u':' + fromBytes(diagnosticText(d)), list_);
        item->setForeground(error ? QColor(0xc0, 0x1c, 0x28) : QColor(0x9c, 0x6e, 0x03));
    }
    // The count can be larger than the number of diagnostics kept. The extra row lies past the end
    // of the kept ones, so choosing it shows no line.
    if (document_->diagnosticCount > document_->diagnostics.size()) {
        new QListWidgetItem(tr("… and %1 more").arg(document_->diagnosticCount - document_->diagnostics.size()), list_);
    }
    if (document_->diagnosticCount == 0) list_->addItem(tr("The file reads without a fault."));
}

QString DiagnosticsPanel::title() const {
    const auto count = document_ ? document_->diagnosticCount : 0;
    return count == 0 ? tr("Diagnostics") : tr("Diagnostics (%1)").arg(count);
}

void DiagnosticsPanel::showLine(int index) {
    if (!document_ || index < 0 || index >= static_cast<int>(document_->diagnostics.size())) return;
    const Diagnostic& d = document_->diagnostics[static_cast<std::size_t>(index)];
    lineView_->setPlainText(tr("Reading line %1 of the file…").arg(d.line));
    const std::optional<std::pair<int, int>> words = wordsOfDiagnostic(*document_, d);
    // Words the file did set are known without reading it, so they are announced before the line
    // arrives.
    if (words) emit wordsConcerned(words->first, words->second);
    // Off the window's thread: the line may lie far into a large file. Only a
    // bounded piece of it, around the column, is read and shown.
    lineTask_ = std::make_unique<BackgroundTask>(
        this,
        [path = path_, line = d.line, column = d.column](WorkControl& control) {
            // Works on copies of the path and position, so the thread does not touch the panel's
            // members. `control` lets the read stop early when another row is chosen.
            return readFileLine(path, line, column, kLineExcerptBytes, &control);
        },
        [this, d, known = words.has_value()](const LineExcerpt& excerpt) {
            // This callback is held by the queued call, not by the task, so it can go on after the
            // task is destroyed.
            lineTask_.reset();
            const std::uint64_t line = d.line;
            if (!excerpt.found) {
                lineView_->setPlainText(tr("Line %1 can no longer be read from the file").arg(line));
                return;
            }
            // A record the reader refused sets no word: its header says where it was meant to go.
            if (!known && !excerpt.cutBefore) {
                // The header can be read only from the start of the line, hence the test that
                // nothing was cut before the excerpt.
                if (const auto meant = wordsOfDiagnostic(*document_, d, excerpt.text)) emit wordsConcerned(meant->first, meant->second);
            }
            const QString prefix = QStringLiteral("%1 | ").arg(line);
            const QString before = excerpt.cutBefore ? QStringLiteral("…") : QString();
            const QString text = QString::fromLatin1(excerpt.text);  // a byte a character: the caret stays under its column
            lineView_->setPlainText(prefix + before + text + (excerpt.cutAfter ? QStringLiteral("…") : QString()) + u'\n' +
                                    QString(prefix.size() + before.size() + static_cast<qsizetype>(excerpt.caret), u' ') +
                                    u'^');
        });
}

}  // namespace tavik
