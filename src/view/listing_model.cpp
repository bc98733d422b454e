// ListingModel: the analysed listing as a Qt table model, one row per program word the file sets.
#include "view/listing_model.h"

#include <algorithm>
#include <array>

#include <QBrush>
#include <QColor>
#include <QFontDatabase>

#include "view/view_text.h"

namespace tavik {

namespace {

// The mnemonic and operands are parted by one space, and ListingView::onTargetText() looks for
// that first space to find where the target begins. Without operands there is no trailing space.
QString instructionText(const ListingRow& row) {
    QString text = fromStd(row.mnemonic);
    if (!row.operands.empty()) text += u' ' + fromStd(row.operands);
    return text;
}

}  // namespace

// The model gives this font for instructions with a target, and the view measures with the same
// font to tell whether a click hit the text.
ListingModel::ListingModel(QObject* parent) : QAbstractTableModel(parent) {
    linkFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    linkFont_.setUnderline(true);
}

// Builds rows_ from the document's addresses, with a gap entry wherever two neighbours are not
// consecutive. Addresses 0 to 4 and then 0800h give 0, 1, 2, 3, 4, ~5, 5, seven rows for six
// words. Words left out before the first set word or after the last get no gap row.
void ListingModel::setDocument(std::shared_ptr<const ViewDocument> document) {
    beginResetModel();
    document_ = std::move(document);
    // row_ still holds text from the old document, and the same row number would otherwise be
    // taken as already filled.
    filledRow_ = -1;
    rows_.clear();
    if (document_) {
        const std::vector<int>& words = document_->rows;
        rows_.reserve(words.size());
        for (std::size_t r = 0; r < words.size(); ++r) {
            if (r > 0 && words[r] != words[r - 1] + 1) rows_.push_back(~static_cast<int>(r));
            rows_.push_back(static_cast<int>(r));
        }
    }
    endResetModel();
}

// rows_ is kept as it is, so the new document must set the same addresses as the old one;
// otherwise the entries would point at wrong words. As there is no model reset, the view keeps its
// selection and scroll position. The filled row is forgotten before the signal, because views may
// read the data at once.
void ListingModel::replaceDocument(std::shared_ptr<const ViewDocument> document) {
    document_ = std::move(document);
    filledRow_ = -1;
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int ListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

bool ListingModel::isGap(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<std::size_t>(row)] < 0; }

// A gap entry ~r stands before document row r, so the word before it is r - 1: ~5 gives 4. This
// cannot fall below 0, since setDocument() makes no gap before row 0.
int ListingModel::documentRowOf(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return -1;
    const int entry = rows_[static_cast<std::size_t>(row)];
    return entry >= 0 ? entry : ~entry - 1;
}

int ListingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

int ListingModel::addressOf(int row) const {
    if (!document_ || row < 0 || row >= static_cast<int>(rows_.size()) || isGap(row)) return -1;
    return document_->rows[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)])];
}

// Finds the document row first, then its place among the rows with gaps by binary search, as rows_
// is in order when each gap ~r is taken to stand just before r.
int ListingModel::rowOf(int address) const {
    const int documentRow = document_ ? document_->rowOf(address) : -1;
    if (documentRow < 0) return -1;
    // The rows before it, and one more for each gap before it.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), documentRow, [](int entry, int wanted) {
        // A gap before the wanted row counts as less, so the search stops on the word and not on
        // its gap. In 0, 1, 2, 3, 4, ~5, 5, looking for 5 passes the entry ~5 and gives row 6.
        return (entry >= 0 ? entry : ~entry) < wanted || (entry < 0 && ~entry == wanted);
    });
    return static_cast<int>(at - rows_.begin());
}

// "0005–07FF", "; 2043 words not in the file": the words a gap row stands for.
QVariant ListingModel::gapData(int row, int column, int role) const {
    // The document row after the gap; the one before it exists because no gap precedes row 0. With
    // words at 0004h and 0800h around it, the gap runs from 0005h to 07FFh, which is 2043 words,
    // and the instruction column shows "org 0800h".
    const int after = ~rows_[static_cast<std::size_t>(row)];
    const int first = document_->rows[static_cast<std::size_t>(after) - 1] + 1;
    const int last = document_->rows[static_cast<std::size_t>(after)] - 1;
    switch (role) {
    case Qt::DisplayRole:
        if (column == AddressColumn) return first == last ? hexText(first) : hexText(first) + u'–' + hexText(last);
        if (column == InstructionColumn) return QStringLiteral("org %1h").arg(hexText(last + 1));
        if (column == CommentColumn) {
            return last == first ? tr("; 1 word not in the file") : tr("; %1 words not in the file").arg(last - first + 1);
        }
        return {};
    case Qt::ForegroundRole: return QBrush(QColor(0x86, 0x86, 0x86));
    case Qt::BackgroundRole: return QBrush(QColor(0xe8, 0xe8, 0xe8));
    case Qt::ToolTipRole: return tr("The file sets no word from %1h to %2h; the program goes on at %3h")
                              .arg(hexText(first), hexText(last), hexText(last + 1));
    case GapRole: return true;
    default: return {};
    }
}

int ListingModel::targetOf(int row) const {
    const int address = addressOf(row);
    return address < 0 ? -1 : document_->analysis.at(address).target;
}

// Keeps the last row asked for, since a view reads several columns of a row in turn and filling is
// the costly part. The row must be a word row, not a gap. The reference points at the shared row_,
// so it has to be used before another row is filled.
const ListingRow& ListingModel::filled(int row) const {
    if (filledRow_ != row) {
        fillListingRow(document_->analysis, addressOf(row), row_);
        // Names work on the row as it was filled, so they come second; the note on a missing
        // target is added last, after any comment the names bring.
        if (document_->names) applyNames(*document_->names, document_->analysis, row_);
        // A damaged file: the branch leads to a word the file does not set.
        if (row_.target >= 0 && !document_->analysis.at(row_.target).set) {
            row_.comment += row_.comment.empty() ? "" : "; ";
            row_.comment += "the file does not set " + hexText(row_.target).toStdString() + "h";
        }
        filledRow_ = row;
    }
    return row_;
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    // Gap rows are answered first: addressOf() gives -1 for them, and the test below would leave
    // them empty.
    if (index.isValid() && isGap(index.row())) return gapData(index.row(), index.column(), role);
    const int address = addressOf(index.row());
    if (!index.isValid() || address < 0) return {};
    switch (role) {
    case Qt::DisplayRole: {
        const ListingRow& row = filled(index.row());
        switch (index.column()) {
        case AddressColumn: return hexText(address, 4);
        case WordColumn: return hexText(row.word, 4);
        case LabelColumn: return row.label.empty() ? QString() : fromStd(row.label) + u':';
        case InstructionColumn: return instructionText(row);
        case CommentColumn: return row.comment.empty() ? QString() : QStringLiteral("; ") + fromStd(row.comment);
        default: return {};
        }
    }
    case Qt::ForegroundRole:
        // The first match wins. A target keeps its link colour even in code no path reaches,
        // comments keep their own, and labels are left in the default colour so that they stay
        // readable among grey words.
        if (index.column() == InstructionColumn && targetOf(index.row()) >= 0) return QBrush(QColor(0x1a, 0x5f, 0xb4));
        if (index.column() == CommentColumn) return QBrush(QColor(0x5e, 0x5c, 0x64));
        if (!document_->analysis.at(address).state.reached && index.column() != LabelColumn) return QBrush(QColor(0x86, 0x86, 0x86));
        return {};
    case Qt::FontRole:
        if (index.column() == InstructionColumn && targetOf(index.row()) >= 0) return linkFont_;
        return {};
    case Qt::ToolTipRole:
        if (index.column() == InstructionColumn && targetOf(index.row()) >= 0) {
            return tr("Click or press Enter to go to %1h").arg(hexText(targetOf(index.row()), 4));
        }
        if (!document_->analysis.at(address).state.reached) return tr("No path from the vectors reaches this word");
        return {};
    case TargetRole: {
        const int target = targetOf(index.row());
        // An invalid value, not -1, stands for no target; address 0 is a valid target and still
        // comes out as a value.
        return target >= 0 ? QVariant(target) : QVariant();
    }
    case AddressRole: return address;
    default: return {};
    }
}

QVariant ListingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case AddressColumn: return tr("Address");
    case WordColumn: return tr("Word");
    case LabelColumn: return tr("Label");
    case InstructionColumn: return tr("Instruction");
    case CommentColumn: return tr("Comment");
    default: return {};
    }
}

QString ListingModel::rowText(int row) const {
    QStringList fields;
    for (int column = 0; column < ColumnCount; ++column) fields << data(index(row, column)).toString();
    return fields.join(u"  ").trimmed();
}

// Takes the rows by value because it sorts them, so the text follows the listing whatever order
// they were selected in. One pass finds the widest cell of each column, and a second writes the
// padded lines.
QString ListingModel::rowsText(std::vector<int> rows) const {
    std::sort(rows.begin(), rows.end());
    std::array<qsizetype, ColumnCount> widths{};
    for (const int row : rows) {
        for (int column = 0; column < ColumnCount; ++column) {
            widths[static_cast<std::size_t>(column)] =
                std::max(widths[static_cast<std::size_t>(column)], data(index(row, column)).toString().size());
        }
    }
    QString text;
    for (const int row : rows) {
        QString line;
        for (int column = 0; column < ColumnCount; ++column) {
            // A column empty in all the rows has width 0 and gets no separator either, so it
            // leaves no hole in the lines. The last column is padded like the others, and the loop
            // below takes those spaces off the end.
            if (column > 0 && widths[static_cast<std::size_t>(column)] > 0) line += QStringLiteral("  ");
            line += data(index(row, column)).toString().leftJustified(widths[static_cast<std::size_t>(column)]);
        }
        while (line.endsWith(u' ')) line.chop(1);
        text += line + u'\n';
    }
    return text;
}

}  // namespace tavik
