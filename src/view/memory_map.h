// MemoryMap: a painted picture of a part's memories (program pages, ID, configuration, EEPROM) for the viewer.
#pragma once

#include <memory>

#include <QImage>
#include <QWidget>

#include "view/view_document.h"

namespace tavik {

/// Program memory page by page, one small cell a word (set words, blank
/// 3FFFh words, words not in the file, reached or not), then the ID
/// locations, the configuration word and EEPROM; the current word is marked.
/// A click on a program word asks to go there; a click on an EEPROM cell asks
/// for the EEPROM at that cell; a click on the ID or configuration cells asks
/// for the configuration panel. Hovering a cell says its address and value.
class MemoryMap final : public QWidget {
    Q_OBJECT
public:
    explicit MemoryMap(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const ViewDocument> document);
    /// Marks program address `address` (-1: none).
    void setCurrent(int address);
    /// On a small screen only the pages the program uses get cells; the others keep their caption.
    void setUsedPagesOnly(bool usedOnly);
    int current() const { return current_; }

    /// The program address drawn at `point`, or -1.
    int addressAt(QPoint point) const;
    /// Where the cell of program address `address` is drawn (empty when it is not).
    QRect cellRect(int address) const;
    /// Where EEPROM cell `cell` is drawn (empty when it is not).
    QRect eepromCellRect(int cell) const;
    /// The EEPROM cell drawn at `point`, or -1.
    int eepromCellAt(QPoint point) const;
    /// What the cell at `point` holds ("0900h: 1683", "2105h: 3Ch '<'"), or "" off the cells.
    QString describeAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void addressClicked(int address);
    void otherMemoryClicked();
    void eepromCellClicked(int cell);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    void rebuildImage();

    std::shared_ptr<const ViewDocument> document_;
    QImage program_;  // one pixel a word, kColumns wide
    int current_ = -1;
    bool usedPagesOnly_ = false;
};

}  // namespace tavik
