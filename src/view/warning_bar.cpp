// WarningBar: the bar above the listing of a damaged file.
#include "view/warning_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "view/view_text.h"

namespace tavik {

WarningBar::WarningBar(QWidget* parent) : QFrame(parent) {
    setObjectName("warningBar");
    setStyleSheet("#warningBar { background: #fdf0c8; border: 1px solid #e5a50a; }");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    text_ = new QLabel;
    text_->setObjectName("warningText");
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    auto* button = new QPushButton(tr("Show diagnostics"));
    button->setObjectName("warningButton");
    connect(button, &QPushButton::clicked, this, &WarningBar::diagnosticsWanted);
    auto* close = new QToolButton;
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Hide this bar"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    layout->addWidget(text_, 1);
    layout->addWidget(button);
    layout->addWidget(close);
    hide();
}

void WarningBar::showFor(const ViewDocument& document) {
    if (!document.hasErrors) {
        hide();
        return;
    }
    const Diagnostic* first = nullptr;
    std::size_t errors = 0;
    for (const Diagnostic& d : document.diagnostics) {
        if (d.severity() != Severity::Error) continue;
        ++errors;
        if (first == nullptr) first = &d;
    }
    QString text = document.diagnosticCount > document.diagnostics.size()
                       ? tr("This file is damaged: %1 diagnostics, %2 errors among the first %3.")
                             .arg(document.diagnosticCount)
                             .arg(errors)
                             .arg(document.diagnostics.size())
                       : errors == 1 ? tr("This file is damaged: 1 error.")
                                     : tr("This file is damaged: %1 errors.").arg(errors);
    if (first != nullptr) {
        text += u' ' + tr("First, line %1, column %2: %3.").arg(first->line).arg(first->column).arg(fromBytes(first->message));
    }
    text += u' ' + tr("What could not be read is left out of the listing.");
    text_->setText(text);
    show();
}

}  // namespace tavik
