// LabelsPanel: the labels of the listing, subroutines apart, with a filter and their callers.
#pragma once

#include <vector>

#include <QWidget>

#include "view/view_document.h"

class QLineEdit;
class QListWidget;

namespace tavik {

/// For each program address, how many words branch to it (CALL, GOTO or BRA
/// with a known target): the callers of a subroutine, the jumps to a label.
std::vector<int> callerCounts(const Analysis& analysis);

/// The labels of the listing: subroutines (CALL targets) first, then the
/// other labels, each in address order under a heading with its count, each
/// with its number of callers. A filter box keeps the labels holding its text
/// (in any case); a click on a label asks to go there.
class LabelsPanel final : public QWidget {
    Q_OBJECT
public:
    /// Data role of a label's row: its number of callers (int).
    static constexpr int CallersRole = Qt::UserRole + 1;
    /// Data role of a heading's row: true.
    static constexpr int HeadingRole = Qt::UserRole + 2;

    explicit LabelsPanel(QWidget* parent = nullptr);

    void fill(const ViewDocument& document);
    /// Keeps the labels holding `text` (in any case); all for "".
    void setFilter(const QString& text);

signals:
    void addressChosen(int address);

private:
    void updateHeadings();

    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace tavik
