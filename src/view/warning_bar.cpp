// WarningBar: the bar above the listing of a damaged file, or of one read for a part it does not fit.
#include "view/warning_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "view/view_text.h"

namespace tavik {

// Builds a bar that starts hidden and holds a text, a row for part buttons and a diagnostics
// button; showFor() then decides for each document whether it appears and what it says. Clicks on
// those buttons only emit signals, so acting on them is left to whoever is connected. Closing the
// bar just hides it, and a later showFor() can bring it back.
WarningBar::WarningBar(QWidget* parent) : QFrame(parent) {
    setObjectName("warningBar");
    setStyleSheet("#warningBar { background: #fdf0c8; border: 1px solid #e5a50a; }");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    text_ = new QLabel;
    text_->setObjectName("warningText");
    text_->setWordWrap(true);
    // Keeps Qt from guessing that a message holding markup characters is rich text.
    text_->setTextFormat(Qt::PlainText);
    switches_ = new QHBoxLayout;
    switches_->setSpacing(3);
    diagnostics_ = new QPushButton(tr("Show diagnostics"));
    diagnostics_->setObjectName("warningButton");
    connect(diagnostics_, &QPushButton::clicked, this, &WarningBar::diagnosticsWanted);
    auto* close = new QToolButton;
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Hide this bar"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // The switches go under the text, so that a long text keeps the width.
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(text_);
    column->addLayout(switches_);
    // This stretch stays the last item, so part buttons inserted before it keep to the left.
    switches_->addStretch(1);
    layout->addLayout(column, 1);
    layout->addWidget(diagnostics_);
    layout->addWidget(close);
    hide();
}

void WarningBar::showFor(const ViewDocument& document) {
    // Runs before the early return, so a hidden bar keeps no old buttons. deleteLater() lets a
    // button outlive its own clicked signal if that signal led here; hide() removes it from view
    // at once.
    for (QPushButton* button : partButtons_) {
        switches_->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    partButtons_.clear();
    const PartMisfit& misfit = document.misfit;
    if (!document.hasErrors && misfit.fits()) {
        hide();
        return;
    }
    QString text;
    if (!misfit.fits()) {
        text += tr("The file does not fit the %1: %2.").arg(QString::fromStdString(std::string(document.part->name)),
                                                                fromBytes(misfit.reasons));
    }
    if (document.hasErrors) {
        const Diagnostic* first = nullptr;
        std::size_t errors = 0;
        for (const Diagnostic& d : document.diagnostics) {
            if (d.severity() != Severity::Error) continue;
            ++errors;
            if (first == nullptr) first = &d;
        }
        if (!text.isEmpty()) text += u'\n';
        // The list may hold fewer diagnostics than were counted, and errors are counted in the
        // list only: 500 counted, 100 listed and 7 errors gives "500 diagnostics, 7 errors among
        // the first 100".
        text += document.diagnosticCount > document.diagnostics.size()
                   ? tr("This file is damaged: %1 diagnostics, %2 errors among the first %3.")
                         .arg(document.diagnosticCount)
                         .arg(errors)
                         .arg(document.diagnostics.size())
                   : errors == 1 ? tr("This file is damaged: 1 error.")
                                 : tr("This file is damaged: %1 errors.").arg(errors);
        // Stays null when no listed diagnostic is an error. The message is filled in last, so a
        // "%1" inside it is not replaced.
        if (first != nullptr) {
            text += u' ' + tr("First, line %1, column %2: %3.").arg(first->line).arg(first->column).arg(fromBytes(first->message));
        }
        text += u' ' + tr("What could not be read is left out of the listing.");
    }
    for (const BetterPart& better : misfit.better) {
        auto* button = new QPushButton(tr("Use %1").arg(QString::fromStdString(better.name)));
        button->setObjectName(QStringLiteral("partSwitch%1").arg(partButtons_.size()));
        button->setToolTip(tr("Read the file as %1 (remembered for this file); it stands for %2")
                               .arg(QString::fromStdString(better.name), QString::fromStdString(better.partList)));
        // The lambda owns a copy of the key, as a click can come after the document is gone.
        const QString key = QString::fromStdString(better.key);
        connect(button, &QPushButton::clicked, this, [this, key] { emit partWanted(key); });
        // The size before push_back is the next free index: with two buttons present the third
        // goes to 2, ahead of the stretch.
        switches_->insertWidget(static_cast<int>(partButtons_.size()), button);
        partButtons_.push_back(button);
    }
    diagnostics_->setVisible(document.hasErrors);
    text_->setText(text);
    show();
}

}  // namespace tavik
