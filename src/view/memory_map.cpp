// MemoryMap: a painted picture of a part's memories (program pages, ID, configuration, EEPROM) for the viewer.
#include "view/memory_map.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "common/hex_text.h"

namespace tavik {

namespace {

// The width of a line both in the program_ image, where a word is one pixel, and on the widget,
// where it is a cell of kCell by kCellHeight pixels.
constexpr int kColumns = 64;  // words a line of cells
constexpr int kCell = 4;      // pixels across a word
constexpr int kCellHeight = 3;  // pixels down a word
constexpr int kMargin = 6;
constexpr int kGap = 4;       // between a caption and its cells, and after the cells
constexpr int kBigCell = 9;   // an ID location or the configuration word

const QColor kReached(0x1a, 0x5f, 0xb4);
const QColor kUnreached(0x99, 0xc1, 0xf1);
const QColor kBlank(0xc0, 0xbf, 0xbc);
const QColor kAbsent(0xf6, 0xf5, 0xf4);
const QColor kEeprom(0x26, 0xa2, 0x69);
const QColor kMark(0xe0, 0x1b, 0x24);

QString hex(int value) { return QString::fromStdString(hexSuffixed(static_cast<unsigned>(value))); }
// Pads with zeros but never cuts: 2Ah in width 4 gives "002A", and a value with more digits than
// the width is shown whole.
QString digits(int value, int width) { return QString::number(value, 16).toUpper().rightJustified(width, u'0'); }

}  // namespace

// Where everything stands, in widget pixels. It is worked out anew by layout() whenever needed and
// not stored, and painting, clicks and tooltips all take their places from it, so they agree.
struct MemoryMap::Layout {
    int captionHeight = 0;
    std::vector<QRect> pages;   // the cells of each page
    std::vector<int> pageTops;  // where each page's caption stands
    QRect id;                   // four big cells
    int idTop = 0;
    QRect config;
    QRect eeprom;
    int eepromTop = 0;
    int legendTop = 0;
    int height = 0;
};

MemoryMap::MemoryMap(QWidget* parent) : QWidget(parent) {
    setObjectName("memoryMap");
    setMouseTracking(false);
    setToolTip(tr("Program memory page by page, then ID locations, configuration word and EEPROM.\n"
                  "Dark: reached code; light: not reached; grey: blank 3FFFh; empty: not in the file.\n"
                  "Click a word to go there."));
}

// The image is rebuilt before the repaint is asked for. The size hint depends on the number of
// pages and the size of the EEPROM, so the surrounding layout has to be told as well.
void MemoryMap::setDocument(std::shared_ptr<const ViewDocument> document) {
    document_ = std::move(document);
    rebuildImage();
    updateGeometry();
    update();
}

// The address need not lie in the program: cellRect() gives an empty rectangle for one outside it,
// and then no mark is painted.
void MemoryMap::setCurrent(int address) {
    if (address == current_) return;
    current_ = address;
    update();
}

// Draws the program memory once at one pixel a word, so that a repaint only has to scale the image
// instead of filling a rectangle for each word.
void MemoryMap::rebuildImage() {
    if (!document_) {
        program_ = QImage();
        return;
    }
    const Analysis& analysis = document_->analysis;
    const int lines = (analysis.size() + kColumns - 1) / kColumns;
    // At least one line, because an image of height 0 would be null and could not be filled.
    program_ = QImage(kColumns, std::max(lines, 1), QImage::Format_RGB32);
    // The rows list only words the file sets, so what the loop does not touch keeps this colour
    // and shows as absent.
    program_.fill(kAbsent);
    for (const int a : document_->rows) {
        const AnalysedWord& w = analysis.at(a);
        // Blank is tested first: a word with the blank value is grey even when the code reaches
        // it.
        const QColor& colour = w.word == kMaxWordValue ? kBlank : w.state.reached ? kReached : kUnreached;
        program_.setPixelColor(a % kColumns, a / kColumns, colour);
    }
}

void MemoryMap::setUsedPagesOnly(bool usedOnly) {
    if (usedOnly == usedPagesOnly_) return;
    usedPagesOnly_ = usedOnly;
    updateGeometry();
    update();
}

// Goes down the widget with y, adding the height of each block as it is placed. An unused page
// still gets its caption and an entry of height 0, so the index in pages stays the page number
// that cellRect(), addressAt() and paintEvent() count on.
MemoryMap::Layout MemoryMap::layout() const {
    Layout l;
    l.captionHeight = fontMetrics().height();
    int y = kMargin;
    const int programWords = document_ ? document_->analysis.size() : 0;
    for (int first = 0; first < programWords; first += kPageWords) {
        const int words = std::min(kPageWords, programWords - first);
        l.pageTops.push_back(y);
        y += l.captionHeight + kGap;
        const int row = document_->rowOf(first);
        // The row found for the page's first address may belong to a later page when this one is
        // empty, so its address is checked against the page's own range.
        const bool used = !usedPagesOnly_ || (row >= 0 && document_->rows[static_cast<std::size_t>(row)] >= first &&
                                              document_->rows[static_cast<std::size_t>(row)] < first + words);
        // Rounded up, so a last page of 100 words gets 2 lines.
        const int lines = used ? (words + kColumns - 1) / kColumns : 0;
        l.pages.emplace_back(kMargin, y, kColumns * kCell, lines * kCellHeight);
        y += lines * kCellHeight + kGap * 2;
    }
    l.idTop = y;
    y += l.captionHeight + kGap;
    l.id = QRect(kMargin, y, 4 * (kBigCell + 2), kBigCell);
    // On the same line as the ID cells, with its right edge level with that of the program cells.
    l.config = QRect(kMargin + kColumns * kCell - kBigCell, y, kBigCell, kBigCell);
    y += kBigCell + kGap * 2;
    l.eepromTop = y;
    y += l.captionHeight + kGap;
    // Without a document or a part there are no bytes, and the EEPROM rectangle gets height 0.
    // With 256 bytes it has 4 lines, 12 pixels high.
    const int eepromBytes = document_ && document_->part ? document_->part->eepromBytes : 0;
    l.eeprom = QRect(kMargin, y, kColumns * kCell, ((eepromBytes + kColumns - 1) / kColumns) * kCellHeight);
    y += l.eeprom.height() + kGap * 2;
    l.legendTop = y;
    // Room for two lines of legend; paintEvent() wraps the legend when it does not fit on one.
    y += 2 * l.captionHeight + kMargin;
    l.height = y;
    return l;
}

QSize MemoryMap::sizeHint() const { return {kColumns * kCell + 2 * kMargin, std::max(layout().height, 120)}; }

// Cells have a fixed size in pixels and do not shrink with the widget, so the smallest size is the
// same as the wanted one.
QSize MemoryMap::minimumSizeHint() const { return sizeHint(); }

// The inverse of addressAt(). Word 130 of a page lies 2 cells right and 2 lines down, 8 and 6
// pixels from the page's corner. An empty rectangle means there is no cell to show.
QRect MemoryMap::cellRect(int address) const {
    if (!document_ || address < 0 || address >= document_->analysis.size()) return {};
    const Layout l = layout();
    const QRect& page = l.pages[static_cast<std::size_t>(address / kPageWords)];
    if (page.height() == 0) return {};  // a page the program does not use, drawn without cells
    const int inPage = address % kPageWords;
    return {page.left() + (inPage % kColumns) * kCell, page.top() + (inPage / kColumns) * kCellHeight, kCell, kCellHeight};
}

int MemoryMap::addressAt(QPoint point) const {
    if (!document_) return -1;
    const Layout l = layout();
    for (std::size_t p = 0; p < l.pages.size(); ++p) {
        if (!l.pages[p].contains(point)) continue;
        const int column = (point.x() - l.pages[p].left()) / kCell;
        const int line = (point.y() - l.pages[p].top()) / kCellHeight;
        const int address = static_cast<int>(p) * kPageWords + line * kColumns + column;
        // The rectangle covers whole lines, but the last line of the program may be only partly
        // filled; a point past its last word is no address.
        return address < document_->analysis.size() ? address : -1;
    }
    return -1;
}

QRect MemoryMap::eepromCellRect(int cell) const {
    if (!document_ || cell < 0 || cell >= document_->part->eepromBytes) return {};
    const Layout l = layout();
    return {l.eeprom.left() + (cell % kColumns) * kCell, l.eeprom.top() + (cell / kColumns) * kCellHeight, kCell, kCellHeight};
}

int MemoryMap::eepromCellAt(QPoint point) const {
    if (!document_) return -1;
    const Layout l = layout();
    if (!l.eeprom.contains(point)) return -1;
    const int cell = (point.y() - l.eeprom.top()) / kCellHeight * kColumns + (point.x() - l.eeprom.left()) / kCell;
    return cell < document_->part->eepromBytes ? cell : -1;
}

// Tries program memory, EEPROM, ID locations and the configuration word in turn. An empty result
// means that nothing lies under the point, and event() then hides the tooltip.
QString MemoryMap::describeAt(QPoint point) const {
    if (!document_) return {};
    const auto word = [](int address, const FirmwareCell& cell) {
        return tr("%1h: %2").arg(digits(address, 4), cell.isSet() ? digits(cell.value, 4) : tr("not in the file"));
    };
    const int address = addressAt(point);
    if (address >= 0) {
        // Asks for the row of this very address, not the next set word, so that a hole in the file
        // is described as one.
        const int row = document_->exactRowOf(address);
        return row < 0 ? tr("%1h: not in the file").arg(digits(address, 4))
                       : tr("%1h: %2").arg(digits(address, 4), digits(document_->analysis.at(address).word, 4));
    }
    const Firmware& firmware = document_->firmware;
    const int cell = eepromCellAt(point);
    if (cell >= 0) {
        const FirmwareCell& byte = firmware.eeprom[static_cast<std::size_t>(cell)];
        QString text = tr("%1h (EEPROM %2h): ").arg(digits(document_->part->eepromFirstAddress() + cell, 4), digits(cell, 2));
        if (!byte.isSet()) return text + tr("not in the file");
        text += digits(byte.value, 2) + u'h';
        // Bytes from 20h to 7Eh are also shown as a character: 41h gives "41h 'A'".
        if (byte.value >= 0x20 && byte.value < 0x7F) text += QStringLiteral(" '%1'").arg(QChar(byte.value));
        return text;
    }
    const Layout l = layout();
    for (int i = 0; i < kIdWords; ++i) {
        // The cells stand kBigCell + 2 apart, and the 2 pixels between them belong to none.
        if (QRect(l.id.left() + i * (kBigCell + 2), l.id.top(), kBigCell, kBigCell).contains(point)) {
            return word(document_->part->idFirstAddress() + i, firmware.id[static_cast<std::size_t>(i)]);
        }
    }
    if (l.config.contains(point)) return word(document_->part->configAddress(), firmware.config);
    return {};
}

// Tooltips are answered here because the text depends on the point under the mouse; other events
// go on to the base class.
bool MemoryMap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = describeAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

// Paints from the top down, and the mark of the current word last so that it lies over the cells.
// Each part that changes the pen sets it back, or the next one sets its own, before text is drawn.
void MemoryMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!document_) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, tr("No file"));
        return;
    }
    const Layout l = layout();
    const int ascent = fontMetrics().ascent();
    painter.setPen(palette().color(QPalette::Text));
    const int programWords = document_->analysis.size();
    for (std::size_t p = 0; p < l.pages.size(); ++p) {
        const int first = static_cast<int>(p) * kPageWords;
        const int last = std::min(first + kPageWords, programWords) - 1;
        painter.drawText(kMargin, l.pageTops[p] + ascent, tr("Page %1  %2–%3").arg(p).arg(hex(first), hex(last)));
        const QRect& cells = l.pages[p];
        // This page's part of the image, in words and lines; drawing it into the page's rectangle
        // stretches each pixel to a full cell.
        const QRect source(0, first / kColumns, kColumns, cells.height() / kCellHeight);
        painter.drawImage(cells, program_, source);
        painter.setPen(palette().color(QPalette::Mid));
        // An outline is drawn one pixel beyond its rectangle at the right and bottom. Moving only
        // the top left corner out puts the frame just outside the cells on all four sides, so it
        // covers no word.
        painter.drawRect(cells.adjusted(-1, -1, 0, 0));
        painter.setPen(palette().color(QPalette::Text));
    }

    const Firmware& firmware = document_->firmware;
    painter.drawText(kMargin, l.idTop + ascent, tr("ID 2000h–2003h"));
    painter.drawText(l.config.left() - fontMetrics().horizontalAdvance(tr("Config 2007h ")), l.idTop + ascent,
                     tr("Config 2007h"));
    // Not set is tested before blank, so a cell the file leaves out never shows as blank. The
    // frame is pulled in by one pixel at the right and bottom to stay within the cell.
    auto bigCell = [&](QRect cell, bool set, bool blank) {
        painter.fillRect(cell, !set ? kAbsent : blank ? kBlank : kReached);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    };
    for (int i = 0; i < kIdWords; ++i) {
        const FirmwareCell& cell = firmware.id[static_cast<std::size_t>(i)];
        bigCell(QRect(l.id.left() + i * (kBigCell + 2), l.id.top(), kBigCell, kBigCell), cell.isSet(),
                cell.value == kMaxWordValue);
    }
    // The configuration word is never shown as blank: if the file sets it, it has the colour of
    // code, whatever its value.
    bigCell(l.config, firmware.config.isSet(), false);

    painter.setPen(palette().color(QPalette::Text));
    const int eepromBytes = document_->part->eepromBytes;
    painter.drawText(kMargin, l.eepromTop + ascent,
                     eepromBytes > 0 ? tr("EEPROM %1–%2").arg(hex(document_->part->eepromFirstAddress()),
                                                               hex(document_->part->eepromFirstAddress() + eepromBytes - 1))
                                     : tr("No EEPROM"));
    for (int i = 0; i < eepromBytes; ++i) {
        const FirmwareCell& cell = firmware.eeprom[static_cast<std::size_t>(i)];
        // Absence comes first again, then FFh in the colour of blank words, then the EEPROM's own
        // colour for other values.
        const QColor& colour = !cell.isSet() ? kAbsent : cell.value == 0xFF ? kBlank : kEeprom;
        painter.fillRect(l.eeprom.left() + (i % kColumns) * kCell, l.eeprom.top() + (i / kColumns) * kCellHeight, kCell, kCellHeight,
                         colour);
    }
    if (eepromBytes > 0) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(l.eeprom.adjusted(-1, -1, 0, 0));
    }

    // Legend: a swatch and a word each.
    int x = kMargin;
    int y = l.legendTop;
    const std::pair<QColor, QString> legend[] = {
        {kReached, tr("code")}, {kUnreached, tr("not reached")}, {kBlank, tr("3FFFh")}, {kAbsent, tr("not in file")}};
    for (const auto& [colour, text] : legend) {
        const int width = kBigCell + 3 + fontMetrics().horizontalAdvance(text) + 8;
        // Wraps an entry that would pass the right edge of the cells by more than 4 pixels; the 8
        // pixels of space after its text make that leeway harmless. With texts 50 wide an entry
        // takes 70, so the fourth would end at 286, past 266, and starts a new line. The first
        // entry of a line stays there however wide it is, or an empty line would result.
        if (x + width > kMargin + kColumns * kCell + 4 && x > kMargin) {
            x = kMargin;
            y += l.captionHeight;
        }
        const QRect swatch(x, y + (l.captionHeight - kBigCell) / 2, kBigCell, kBigCell);
        painter.fillRect(swatch, colour);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x + kBigCell + 3, y + ascent, text);
        x += width;
    }

    // The current word: its cell in red, with a line across its page to find it.
    const QRect mark = cellRect(current_);
    // Empty when there is no current word in the program or its page is drawn without cells. Only
    // past this test is the page index known to be in range.
    if (!mark.isEmpty()) {
        const QRect& page = l.pages[static_cast<std::size_t>(current_ / kPageWords)];
        painter.setPen(QPen(kMark, 1));
        painter.drawLine(page.left() - 4, mark.center().y(), page.left() - 1, mark.center().y());
        painter.drawLine(page.right() + 1, mark.center().y(), page.right() + 4, mark.center().y());
        // One pixel larger than the cell on each side, 6 by 5 instead of 4 by 3, so that a single
        // word can be seen among its neighbours.
        painter.fillRect(mark.adjusted(-1, -1, 1, 1), kMark);
    }
}

// The first memory that holds the point takes the click, and one signal at most is sent.
void MemoryMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !document_) return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    const int address = addressAt(point);
    if (address >= 0) {
        emit addressClicked(address);
        return;
    }
    const int cell = eepromCellAt(point);
    if (cell >= 0) {
        emit eepromCellClicked(cell);
        return;
    }
    const Layout l = layout();
    // One box from the ID cells across to the configuration word and down over the EEPROM, so a
    // click on the space between them counts too. EEPROM cells themselves were already answered
    // above.
    const QRect others = QRect(l.id.topLeft(), QPoint(l.config.right(), l.id.bottom())).united(l.eeprom);
    if (others.contains(point)) emit otherMemoryClicked();
}

}  // namespace tavik
