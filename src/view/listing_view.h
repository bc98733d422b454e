// ListingView: the table of the listing, with its clicks, keys and column widths.
#pragma once

#include <QHeaderView>
#include <QTableView>

#include "view/listing_model.h"

namespace tavik {

/// Shows a ListingModel: fixed row heights and column widths (the view never
/// measures all rows), the comment taking the remaining width, a tooltip with
/// the whole text of every cut cell. A plain click on a CALL/GOTO target's
/// text, or Enter, asks to follow it; a click with Shift or Ctrl, or beside
/// the text, only selects. Ctrl+C copies the selected rows as aligned columns.
class ListingView final : public QTableView {
    Q_OBJECT
public:
    explicit ListingView(ListingModel* model, QWidget* parent = nullptr);

    ListingModel* listingModel() const { return model_; }
    /// The label and instruction columns as wide as this document's widest (within bounds).
    void fitColumns(const ViewDocument& document);
    /// Makes `row` current and selected, in the middle of the view.
    void showRow(int row);
    /// The height of a row: the font's and a little air, or just the font's when compact.
    int rowHeight(bool compact) const;
    /// Compact rows keep more of them in view on a small screen.
    void setCompact(bool compact) { verticalHeader()->setDefaultSectionSize(rowHeight(compact)); }
    /// Makes rows `first` to `last` the selection, `first` current and in view.
    void selectRows(int first, int last);
    /// The selected rows (or the current one) as lines of aligned columns, each ending in a line end.
    QString selectedText() const;
    /// True when `position` (in the viewport) lies on the target text of a CALL or GOTO at `index`.
    bool onTargetText(const QModelIndex& index, QPoint position) const;

signals:
    /// Enter, or a plain click on the target's text.
    void followWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ListingModel* model_;
    // The last mouse release: a click follows a target only on its text and without Shift or Ctrl.
    QPoint releasedAt_;
    Qt::KeyboardModifiers releasedWith_;
};

}  // namespace tavik
