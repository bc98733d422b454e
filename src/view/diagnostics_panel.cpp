// DiagnosticsPanel: the loader's diagnostics, and the line of the file the chosen one is about.
#include "view/diagnostics_panel.h"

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
}  // namespace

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
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showLine(row); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    layout->addWidget(lineView_);
}

DiagnosticsPanel::~DiagnosticsPanel() = default;

void DiagnosticsPanel::stop() { lineTask_.reset(); }

void DiagnosticsPanel::fill(std::shared_ptr<const ViewDocument> document, const QString& shownName,
                            const std::string& path) {
    document_ = std::move(document);
    path_ = path;
    list_->clear();
    lineView_->clear();
    for (const Diagnostic& d : document_->diagnostics) {
        const bool error = d.severity() == Severity::Error;
        auto* item = new QListWidgetItem(QStringLiteral("%1:%2:%3: %4: %5")
                                             .arg(shownName)
                                             .arg(d.line)
                                             .arg(d.column)
                                             .arg(error ? QStringLiteral("error") : QStringLiteral("warning"),
                                                  fromBytes(d.message)),
                                         list_);
        item->setForeground(error ? QColor(0xc0, 0x1c, 0x28) : QColor(0x9c, 0x6e, 0x03));
    }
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
    // Off the window's thread: the line may lie far into a large file. Only a
    // bounded piece of it, around the column, is read and shown.
    lineTask_ = std::make_unique<BackgroundTask>(
        this,
        [path = path_, line = d.line, column = d.column](WorkControl& control) {
            return readFileLine(path, line, column, kLineExcerptBytes, &control);
        },
        [this, line = d.line](const LineExcerpt& excerpt) {
            lineTask_.reset();
            if (!excerpt.found) {
                lineView_->setPlainText(tr("Line %1 can no longer be read from the file").arg(line));
                return;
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
