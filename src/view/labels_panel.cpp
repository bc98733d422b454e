// LabelsPanel: the labels of the listing, subroutines apart, with a filter and their callers.
#include "view/labels_panel.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "listing/listing_names.h"
#include "view/view_text.h"

namespace tavik {

namespace {

// The position of the subroutine heading among the list's headings. It must match the order of the
// two passes in fill(), which adds subroutines first; updateHeadings() tells the headings apart by
// counting them, not by anything stored in the row.
constexpr int kSubroutineHeading = 0;
constexpr QColor kCountColour{0x86, 0x86, 0x86};

// A label's row with its number of callers at the right.
class LabelDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the row first and the count goes over it. A heading carries no
    // CallersRole, so its value is invalid and nothing is added; a label with no callers shows no
    // number rather than a 0.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant callers = index.data(LabelsPanel::CallersRole);
        if (!callers.isValid() || callers.toInt() == 0) return;
        // The view uses one painter for its rows, so the pen set here is put back before the next
        // one is drawn.
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color() : kCountColour);
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(callers.toInt()));
        painter->restore();
    }
};

// Appends a heading row without text; updateHeadings() writes its title once the labels under it
// are counted. With ItemIsEnabled as its only flag, the row cannot be selected.
QListWidgetItem* heading(QListWidget* list) {
    auto* item = new QListWidgetItem(list);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(LabelsPanel::HeadingRole, true);
    QFont bold = list->font();
    bold.setBold(true);
    item->setFont(bold);
    return item;
}

}  // namespace

// The result is indexed by address and has one entry for each word of the analysis, set or not.
// The range test on the target keeps the index inside the vector, and a target that is not surely
// known is not counted.
std::vector<int> callerCounts(const Analysis& analysis) {
    std::vector<int> counts(static_cast<std::size_t>(analysis.size()), 0);
    for (const AnalysedWord& w : analysis.words) {
        if (w.set && w.target >= 0 && w.target < analysis.size() && w.targetKnowledge == TargetKnowledge::Known) {
            ++counts[static_cast<std::size_t>(w.target)];
        }
    }
    return counts;
}

LabelsPanel::LabelsPanel(QWidget* parent) : QWidget(parent) {
    filter_ = new QLineEdit;
    filter_->setObjectName("labelFilter");
    filter_->setPlaceholderText(tr("Filter labels"));
    filter_->setClearButtonEnabled(true);
    connect(filter_, &QLineEdit::textChanged, this, &LabelsPanel::setFilter);
    list_ = new QListWidget;
    list_->setObjectName("labelList");
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setUniformItemSizes(true);  // a list of 800 labels is laid out without measuring each
    list_->setItemDelegate(new LabelDelegate(list_));
    list_->setToolTip(tr("Labels of the listing and how many words branch to each; click one to go there"));
    // A heading holds no address, and toInt() on its missing value would give 0, a real program
    // address, so headings are turned away first.
    const auto chosen = [this](QListWidgetItem* item) {
        if (!item->data(HeadingRole).toBool()) emit addressChosen(item->data(Qt::UserRole).toInt());
    };
    connect(list_, &QListWidget::itemActivated, this, chosen);
    connect(list_, &QListWidget::itemClicked, this, chosen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(filter_);
    layout->addWidget(list_);
}

// Goes over the document's rows twice, once for each heading, so address order holds within both
// groups. A word that is both called and jumped to has kLabelCall set and is listed under the
// subroutines only.
void LabelsPanel::fill(const ViewDocument& document) {
    list_->setUpdatesEnabled(false);
    list_->clear();
    const std::vector<int> callers = callerCounts(document.analysis);
    const ListingNames* names = document.names ? &*document.names : nullptr;  // a person's names, and labels of their own
    for (const bool subroutines : {true, false}) {
        heading(list_);
        for (const int address : document.rows) {
            const AnalysedWord& word = document.analysis.at(address);
            if (((word.labels & kLabelCall) != 0) != subroutines) continue;
            const std::string label = shownLabel(names, document.analysis, address);
            if (label.empty()) continue;
            const int count = callers[static_cast<std::size_t>(address)];
            auto* item = new QListWidgetItem(fromStd(label), list_);
            item->setData(Qt::UserRole, address);
            item->setData(CallersRole, count);
            item->setToolTip(subroutines ? tr("%1h, called from %n place(s)", nullptr, count).arg(hexText(address))
                                         : tr("%1h, reached by %n branch(es)", nullptr, count).arg(hexText(address)));
        }
    }
    // The new rows start out visible and the headings without text. Running the filter again
    // applies what is still in the box to them, and through updateHeadings() writes the titles.
    setFilter(filter_->text());
    list_->setUpdatesEnabled(true);
}

// Rows are hidden, not removed, so a shorter text brings them back without another fill().
// Headings are passed over here, since whether they show depends on the count made afterwards.
void LabelsPanel::setFilter(const QString& text) {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        if (!item->data(HeadingRole).toBool()) item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
    updateHeadings();
}

// "Subroutines (12)", "Labels (30)": how many of each the filter keeps; a heading without labels is hidden.
void LabelsPanel::updateHeadings() {
    QListWidgetItem* current = nullptr;
    int shown = 0;
    int headings = 0;
    // Finishes the heading whose labels were just counted. For a heading, two labels with one
    // hidden, a heading and one label, the second heading closes the first as "Subroutines (1)"
    // and the call after the loop closes the last as "Labels (1)".
    const auto close = [&] {
        if (current == nullptr) return;
        current->setText(headings == kSubroutineHeading + 1 ? tr("Subroutines (%1)").arg(shown) : tr("Labels (%1)").arg(shown));
        current->setHidden(shown == 0);
    };
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        if (item->data(HeadingRole).toBool()) {
            // The close comes before headings goes up: at this point the counter still names the
            // heading being finished, not the one just met.
            close();
            current = item;
            shown = 0;
            ++headings;
        } else if (!item->isHidden()) {
            ++shown;
        }
    }
    close();
}

}  // namespace tavik
