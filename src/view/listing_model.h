// ListingModel: the analysed listing as a Qt table model, one row per program word the file sets.
#pragma once

#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>

#include "listing/listing_row.h"
#include "view/view_document.h"

namespace tavik {

/// Address, word, label, instruction and comment of each set program word,
/// named as `tavik-cli list` names them, and a gap row where the program
/// jumps over words the file does not set (an ORG). Rows are filled when the
/// view asks for them, so a model of 8K words costs a vector of addresses.
class ListingModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { AddressColumn, WordColumn, LabelColumn, InstructionColumn, CommentColumn, ColumnCount };
    /// Data role: the CALL/GOTO target address of the row (int), or invalid.
    static constexpr int TargetRole = Qt::UserRole + 1;
    /// Data role: the row's program address (int).
    static constexpr int AddressRole = Qt::UserRole + 2;
    /// Data role: true on a gap row.
    static constexpr int GapRole = Qt::UserRole + 3;

    explicit ListingModel(QObject* parent = nullptr);

    /// Shows `document` (null: nothing).
    void setDocument(std::shared_ptr<const ViewDocument> document);
    const ViewDocument* document() const { return document_.get(); }
    /// Shows `document`, which has the rows of the one shown and other names
    /// or comments: every row is told it changed, nothing else moves.
    void replaceDocument(std::shared_ptr<const ViewDocument> document);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The program address of a row, or -1 (a gap row has none).
    int addressOf(int row) const;
    /// The row of a program address (or of the next set word), or -1.
    int rowOf(int address) const;
    /// The document's row (ViewDocument::rows) of a row; for a gap row, the
    /// word's before it. -1 when there is none.
    int documentRowOf(int row) const;
    /// True for a gap row.
    bool isGap(int row) const;
    /// The CALL/GOTO target of a row, or -1.
    int targetOf(int row) const;
    /// The row as one line of text: address, word, label, instruction and comment.
    QString rowText(int row) const;
    /// The rows as lines of aligned columns, each padded to the widest of its
    /// cells among them (a column empty in all is left out), each line ending
    /// in a line end.
    QString rowsText(std::vector<int> rows) const;

private:
    const ListingRow& filled(int row) const;
    QVariant gapData(int row, int column, int role) const;

    std::shared_ptr<const ViewDocument> document_;
    // Each row: a document row (>= 0), or ~r for the gap before document row r.
    std::vector<int> rows_;
    QFont linkFont_;
    mutable ListingRow row_;
    mutable int filledRow_ = -1;
};

}  // namespace tavik
