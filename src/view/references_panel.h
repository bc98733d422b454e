// ReferencesPanel: what reaches the current line's label and what reads and writes its register operand, each a click away.
#pragma once

#include <QWidget>

#include "view/view_document.h"

class QLabel;
class QTreeWidget;

namespace tavik {

/// For the current program word: the places that reach its label and, for a
/// CALL or GOTO, its target's (CALL, GOTO, table entry, computed jump), and
/// for its register or RAM operand the words that read and write that cell,
/// with those whose bank is open and which may reach it ("maybe"); for an
/// operand whose bank is open there, the same for each cell it may reach.
/// One group each, one line per word: address, how, instruction. A click
/// (or Enter) on a line asks to go there.
class ReferencesPanel final : public QWidget {
    Q_OBJECT
public:
    /// Lines a group lists at most; a last line says how many more there are.
    static constexpr int kMaxShown = 500;
    /// Data role of a line: the program address it stands for (int); none on a group.
    static constexpr int AddressRole = Qt::UserRole + 1;

    explicit ReferencesPanel(QWidget* parent = nullptr);

    /// Shows the references of program word `address` of `document` (null, or -1: none).
    void showFor(const ViewDocument* document, int address);
    QTreeWidget* tree() const { return tree_; }

signals:
    void addressChosen(int address);

private:
    QLabel* title_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace tavik
