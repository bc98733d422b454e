// EepromView: the data EEPROM as hex and text, 16 bytes a line.
#pragma once

#include <QPlainTextEdit>

#include "view/view_document.h"

namespace tavik {

/// "2100  48 69 21 3C -- … |Hi!<.|" ("--" for a byte the file does not set).
class EepromView final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EepromView(QWidget* parent = nullptr);

    void fill(const ViewDocument& document);
    /// The title of its tab: how many bytes the file sets of how many.
    QString title() const { return title_; }
    /// Selects cell `cell`'s hex digits and scrolls to them.
    void selectCell(int cell);

private:
    QString title_;
};

}  // namespace tavik
