// ListingModel: the analysed listing as a Qt table model, one row per program word the file sets.
#pragma once

#include <memory>

#include <QAbstractTableModel>
#include <QFont>

#include "listing/listing_row.h"
#include "view/view_document.h"

namespace tavik {

/// Address, word, label, instruction and comment of each set program word,
/// named as `tavik-cli list` names them. Rows are filled when the view asks
/// for them, so a model of 8K words costs a vector of addresses.
class ListingModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { AddressColumn, WordColumn, LabelColumn, InstructionColumn, CommentColumn, ColumnCount };
    /// Data role: the CALL/GOTO target address of the row (int), or invalid.
    static constexpr int TargetRole = Qt::UserRole + 1;
    /// Data role: the row's program address (int).
    static constexpr int AddressRole = Qt::UserRole + 2;

    explicit ListingModel(QObject* parent = nullptr);

    /// Shows `document` (null: nothing).
    void setDocument(std::shared_ptr<const ViewDocument> document);
    const ViewDocument* document() const { return document_.get(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The program address of a row, or -1.
    int addressOf(int row) const;
    /// The row of a program address (or of the next set word), or -1.
    int rowOf(int address) const;
    /// The CALL/GOTO target of a row, or -1.
    int targetOf(int row) const;
    /// The row as one line of text: address, word, label, instruction and comment.
    QString rowText(int row) const;

private:
    const ListingRow& filled(int row) const;

    std::shared_ptr<const ViewDocument> document_;
    QFont linkFont_;
    mutable ListingRow row_;
    mutable int filledRow_ = -1;
};

}  // namespace tavik
