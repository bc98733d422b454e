// LabelsPanel: the labels of the listing, to go to one.
#include "view/labels_panel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "view/view_text.h"

namespace tavik {

LabelsPanel::LabelsPanel(QWidget* parent) : QWidget(parent) {
    list_ = new QListWidget;
    list_->setObjectName("labelList");
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setToolTip(tr("Labels of the listing; click one to go there"));
    const auto chosen = [this](QListWidgetItem* item) { emit addressChosen(item->data(Qt::UserRole).toInt()); };
    connect(list_, &QListWidget::itemActivated, this, chosen);
    connect(list_, &QListWidget::itemClicked, this, chosen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(tr("Labels")));
    layout->addWidget(list_);
}

void LabelsPanel::fill(const ViewDocument& document) {
    list_->clear();
    for (const int address : document.rows) {
        const AnalysedWord& word = document.analysis.at(address);
        if (word.labels == 0) continue;
        auto* item = new QListWidgetItem(fromStd(labelName(word, address)), list_);
        item->setData(Qt::UserRole, address);
        item->setToolTip(hexText(address) + u'h');
    }
}

}  // namespace tavik
