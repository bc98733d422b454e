// ListingView: the table of the listing, with its clicks, keys and column widths.
#include "view/listing_view.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace tavik {

namespace {

// Widths in digits of the listing's font.
constexpr int kAddressDigits = 11;  // a gap row's "0005–07FF" too
constexpr int kWordDigits = 8;
// The label and instruction widths here hold only until fitColumns() sets them from a document;
// the address and word columns keep theirs.
constexpr int kLabelDigits = 20;
constexpr int kInstructionDigits = 28;
// The bounds fitColumns() keeps to, in characters, so that one very long name cannot push the
// comments out of view and a short program does not get cramped columns.
constexpr std::size_t kNarrowestLabel = 8;
constexpr std::size_t kWidestLabel = 24;
constexpr std::size_t kNarrowestInstruction = 14;
constexpr std::size_t kWidestInstruction = 30;

// The space a cell's text leaves on each side, as the item views draw it.
int textMargin(const QWidget* widget) {
    // The delegate, fitColumns() and onTargetText() share this margin; if it differed from what is
    // drawn, cut cells would be missed and clicks would be judged beside the text.
    return widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Cells of the listing whose text the column cuts ("…") show all of it in
// their tooltip, with what the model says of the cell after it.
class ListingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Handles only the tooltip of a cut cell. For a cell that fits, the base class shows the
    // model's tooltip by itself.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            QStyleOptionViewItem item = option;
            // The option handed in does not yet carry the cell's text or its own font. Filling it
            // from the index makes the measurement below use the text and font that are drawn,
            // underlined targets included.
            initStyleOption(&item, index);
            // The text needs its width and a margin on both sides: 100 pixels of text with a
            // margin of 3 needs 106, so it counts as cut in a cell 105 wide.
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

ListingView::ListingView(ListingModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setObjectName("listingView");
    setModel(model_);
    // The font is set before the row heights below, because rowHeight() measures the view's own
    // font.
    setFont(mono);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Fixed row heights and column widths: the view never measures all rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The lowest height allowed is the compact one, so that setCompact() can go down to it.
    verticalHeader()->setMinimumSectionSize(rowHeight(true));
    verticalHeader()->setDefaultSectionSize(rowHeight(false));
    const int digit = QFontMetrics(mono).horizontalAdvance(u'0');
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(ListingModel::AddressColumn, digit * kAddressDigits);
    header->resizeSection(ListingModel::WordColumn, digit * kWordDigits);
    header->resizeSection(ListingModel::LabelColumn, digit * kLabelDigits);
    header->resizeSection(ListingModel::InstructionColumn, digit * kInstructionDigits);
    header->setStretchLastSection(true);
    setItemDelegate(new ListingDelegate(this));
    // The clicked signal brings only the index, so the place and the modifier keys come from the
    // release that mouseReleaseEvent() has just stored.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (releasedWith_ == Qt::NoModifier && onTargetText(index, releasedAt_)) emit followWanted();
    });
}

int ListingView::rowHeight(bool compact) const { return QFontMetrics(font()).height() + (compact ? 0 : 4); }

// The comment takes the rest of the width.
void ListingView::fitColumns(const ViewDocument& document) {
    // Starting from the narrowest widths makes them the lower bound; the upper one is applied when
    // the sections are resized. The longest label of 12 characters gives 13 with its colon, while
    // one of 30 gives 31 and is held to 24.
    std::size_t label = kNarrowestLabel;
    std::size_t instruction = kNarrowestInstruction;
    ListingRow row;
    for (const int address : document.rows) {
        fillListingRow(document.analysis, address, row);
        // One more character for the colon the model puts after a label; in the next line, one for
        // the space between mnemonic and operands.
        label = std::max(label, row.label.size() + 1);
        instruction = std::max(instruction, row.mnemonic.size() + 1 + row.operands.size());
    }
    const QFontMetrics metrics(font());
    const int digit = metrics.horizontalAdvance(u'0');
    // Both sides of the cell, and one digit of air before the next column.
    const int margin = 2 * textMargin(this) + digit;
    QHeaderView* header = horizontalHeader();
    header->resizeSection(ListingModel::LabelColumn, digit * static_cast<int>(std::min(label, kWidestLabel)) + margin);
    header->resizeSection(ListingModel::InstructionColumn,
                          digit * static_cast<int>(std::min(instruction, kWidestInstruction)) + margin);
}

// Keeps the column the user is in. With no current cell the column is -1, which would make an
// invalid index, so 0 is used instead.
void ListingView::showRow(int row) {
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index = model_->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// showRow() must come first: it makes the first row current, scrolls to it and selects it alone.
// The selection after it widens to the whole range and leaves the current row where it is; the
// other way round, only one row would stay selected.
void ListingView::selectRows(int first, int last) {
    showRow(first);
    selectionModel()->select(QItemSelection(model_->index(first, 0), model_->index(last, ListingModel::ColumnCount - 1)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The selection model may give the rows in any order, and rowsText() sorts them. With neither a
// selection nor a current row the result is empty.
QString ListingView::selectedText() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    if (rows.empty() && currentIndex().isValid()) rows.push_back(currentIndex().row());
    return model_->rowsText(std::move(rows));
}

bool ListingView::onTargetText(const QModelIndex& index, QPoint position) const {
    if (!index.isValid() || index.column() != ListingModel::InstructionColumn || model_->targetOf(index.row()) < 0) {
        return false;
    }
    // "CALL sub_0900": the target is the text after the mnemonic.
    const QString text = index.data().toString();
    // Past the test above the row has a target, and for such a cell the model always gives its
    // link font, so the value read here is never a default font.
    const QFontMetrics metrics(index.data(Qt::FontRole).value<QFont>());
    const int left = visualRect(index).left() + textMargin(this);
    const int mnemonic = static_cast<int>(text.indexOf(u' '));
    // The space belongs to the mnemonic's side. If "CALL sub_0900" starts at 100 with characters 8
    // wide, the target runs from 140 up to, but not including, 204. A text without a space counts
    // as target from its start.
    const int from = left + (mnemonic < 0 ? 0 : metrics.horizontalAdvance(text.left(mnemonic + 1)));
    const int to = left + metrics.horizontalAdvance(text);
    return position.x() >= from && position.x() < to;
}

void ListingView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        emit followWanted();
        return;
    }
    // Taken before the base class sees it, since an item view's own copy puts only the current
    // cell on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedText());
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
    // Stored before the base class handles the release, because it emits clicked from inside that
    // call, and the handler reads both values.
    releasedAt_ = event->position().toPoint();
    // Only these four keys stop a click from following a target; other modifier flags are masked
    // off so that they do not make the comparison with NoModifier fail.
    releasedWith_ = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QTableView::mouseReleaseEvent(event);
}

}  // namespace tavik
