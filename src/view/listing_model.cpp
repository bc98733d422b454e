// ListingModel: the analysed listing as a Qt table model, one row per program word the file sets.
#include "view/listing_model.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>

#include "view/view_text.h"

namespace tavik {

namespace {

QString instructionText(const ListingRow& row) {
    QString text = fromStd(row.mnemonic);
    if (!row.operands.empty()) text += u' ' + fromStd(row.operands);
    return text;
}

}  // namespace

ListingModel::ListingModel(QObject* parent) : QAbstractTableModel(parent) {
    linkFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    linkFont_.setUnderline(true);
}

void ListingModel::setDocument(std::shared_ptr<const ViewDocument> document) {
    beginResetModel();
    document_ = std::move(document);
    filledRow_ = -1;
    endResetModel();
}

int ListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !document_ ? 0 : static_cast<int>(document_->rows.size());
}

int ListingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

int ListingModel::addressOf(int row) const {
    if (!document_ || row < 0 || row >= static_cast<int>(document_->rows.size())) return -1;
    return document_->rows[static_cast<std::size_t>(row)];
}

int ListingModel::rowOf(int address) const { return document_ ? document_->rowOf(address) : -1; }

int ListingModel::targetOf(int row) const {
    const int address = addressOf(row);
    return address < 0 ? -1 : document_->analysis.at(address).target;
}

const ListingRow& ListingModel::filled(int row) const {
    if (filledRow_ != row) {
        fillListingRow(document_->analysis, addressOf(row), row_);
        filledRow_ = row;
    }
    return row_;
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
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

}  // namespace tavik
