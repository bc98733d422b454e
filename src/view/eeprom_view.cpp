// EepromView: the data EEPROM as hex and text, 16 bytes a line.
#include "view/eeprom_view.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>

#include "view/view_text.h"

namespace tavik {

namespace {
constexpr int kBytesPerLine = 16;
constexpr int kFirstByteColumn = 6;  // after "2100  "
constexpr int kByteColumns = 3;      // "48 "
}  // namespace

EepromView::EepromView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("eepromView");
    setReadOnly(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    title_ = tr("EEPROM");
}

void EepromView::fill(const ViewDocument& document) {
    const Firmware& firmware = document.firmware;
    const int bytes = document.part->eepromBytes;
    QStringList lines;
    for (int line = 0; line < bytes; line += kBytesPerLine) {
        QString hexPart;
        QString textPart;
        // The last line stops at the part's last byte and may be shorter than the others.
        for (int i = line; i < line + kBytesPerLine && i < bytes; ++i) {
            const FirmwareCell& cell = firmware.eeprom[static_cast<std::size_t>(i)];
            // Set or not, a cell takes three characters. selectCell counts on that to find its
            // column.
            hexPart += cell.isSet() ? hexText(cell.value, 2) + u' ' : QStringLiteral("-- ");
            // Only printable ASCII, 0x20 to 0x7E, is shown as itself. Other values and unset cells
            // become a dot, so the text keeps one character a byte.
            textPart += cell.isSet() && cell.value >= 0x20 && cell.value < 0x7F ? QChar(cell.value) : QChar(u'.');
        }
        lines << hexText(kEepromFirstAddress + line) + QStringLiteral("  ") + hexPart + u'|' + textPart + u'|';
    }
    setPlainText(bytes == 0 ? tr("This part has no EEPROM.") : lines.join(u'\n'));
    title_ = bytes == 0 ? tr("EEPROM") : tr("EEPROM (%1 of %2 set)").arg(firmware.eepromCount()).arg(bytes);
}

void EepromView::selectCell(int cell) {
    // Each line of 16 cells is one text block. Cell 35 is in block 2, and its digits start at
    // column 6 + 3 * 3 = 15.
    const QTextBlock block = document()->findBlockByNumber(cell / kBytesPerLine);
    // There is no such block when the cell lies beyond the lines shown; the selection then stays
    // as it was.
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, kFirstByteColumn + (cell % kBytesPerLine) * kByteColumns);
    // Keeping the anchor while moving two characters selects the two digits and leaves out the
    // blank after them.
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
    setTextCursor(cursor);
    centerCursor();
}

}  // namespace tavik
