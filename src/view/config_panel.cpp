// ConfigPanel: the configuration words' fields, the ID locations and a summary of the file.
#include "view/config_panel.h"

#include <QFontDatabase>

#include <optional>

#include "listing/firmware_text.h"
#include "parts/parts.h"
#include "view/view_text.h"

namespace tavik {

namespace {

// "1–0 = 10", "13–12,5–4 = 1111": a field's bit positions (runs joined) and their values, high bit first.
QString fieldBitsText(std::uint16_t mask, std::uint16_t word) {
    QStringList runs;
    QString values;
    // Walks the 14 bits of a configuration word from the highest down, so the values come out high
    // bit first. Bits outside the mask are skipped. With mask 0x0003 and a word ending in binary
    // 10, bit 1 starts the run, bit 0 joins it, and the result is "1–0 = 10".
    for (int bit = 13; bit >= 0; --bit) {
        if ((mask & (1u << bit)) == 0) continue;
        values += (word >> bit) & 1 ? u'1' : u'0';
        // The run reaches down as long as the next lower bit is also in the mask. Each step lowers
        // `low` and adds that bit's digit, so `low` ends on the lowest bit of the run.
        int low = bit;
        while (low > 0 && (mask & (1u << (low - 1))) != 0) values += (word >> --low) & 1 ? u'1' : u'0';
        runs << (low == bit ? QString::number(bit) : QStringLiteral("%1–%2").arg(bit).arg(low));
        // Moves past the bits the run has taken. Without this they would be listed again as
        // shorter runs, with their digits doubled.
        bit = low;
    }
    return runs.join(u',') + QStringLiteral(" = ") + values;
}

}  // namespace

ConfigPanel::ConfigPanel(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("configTree");
    setColumnCount(3);
    setHeaderLabels({tr("Field"), tr("Setting"), tr("Bits")});
    setRootIsDecorated(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

// One configuration word's fields under `parent`: name, setting, the field's bits.
void ConfigPanel::addFields(QTreeWidgetItem* parent, const Part& part, std::uint16_t value, int index) {
    // `index` tells the decoder which configuration word `value` is: 0 for the one at 2007h, 1 for
    // the one at 2008h.
    for (const DecodedField& field : decodeConfig(part, value, index)) {
        const QString bits = fieldBitsText(field.definition->mask, value);
        auto* item = new QTreeWidgetItem(parent, {fromStd(field.field), fromStd(field.setting), bits});
        // A null match means that the field's bits fit none of its known settings. The setting is
        // then red, and its tooltip says so instead of giving a symbol.
        if (field.match == nullptr) item->setForeground(1, QBrush(QColor(0xc0, 0x1c, 0x28)));
        item->setToolTip(1, field.match ? fromStd(field.match->symbol) : tr("no setting has these bits"));
    }
}

void ConfigPanel::fill(const ViewDocument& document) {
    const Firmware& firmware = document.firmware;
    // The document must have a part: the pointer is followed without a check.
    const Part& part = *document.part;
    // Deletes the rows of the document shown before, so the panel can be filled again.
    clear();
    // This row has to stay the first one at the top level, because selectAddress finds the 2007h
    // word by index 0. It is added even when the file does not set the word, only without fields
    // under it.
    auto* config = new QTreeWidgetItem(this, {tr("Configuration word 2007h"),
                                              firmware.config.isSet() ? hexText(firmware.config.value) + u'h'
                                                                      : tr("not in the file")});
    config->setFirstColumnSpanned(false);
    if (firmware.config.isSet()) addFields(config, part, firmware.config.value, 0);
    config->setExpanded(true);
    if (part.configWords > 1) {
        auto* second = new QTreeWidgetItem(this, {tr("Configuration word 2008h"),
                                                  firmware.config2.isSet() ? hexText(firmware.config2.value) + u'h'
                                                                           : tr("not in the file")});
        if (firmware.config2.isSet()) addFields(second, part, firmware.config2.value, 1);
        second->setExpanded(true);
    }
    const Analysis& analysis = document.analysis;
    // A negative position means the part has no calibration word. The range tests come before the
    // reads, so at() is called only with a position inside the analysis. The word must also be a
    // RETLW instruction, whose low byte is the value: 0x3480 passes the mask test and gives 80.
    if (part.calibrationWord >= 0 && part.calibrationWord < analysis.size() && analysis.at(part.calibrationWord).set &&
        (analysis.at(part.calibrationWord).word & 0x3F00) == 0x3400) {
        new QTreeWidgetItem(this, {tr("Oscillator calibration %1h").arg(hexText(part.calibrationWord)),
                                   hexText(analysis.at(part.calibrationWord).word & 0xFFu) + u'h'});
    }
    QStringList ids;
    // A location the file leaves out still takes its place as "----", so the words keep their
    // positions in the list.
    for (const FirmwareCell& cell : firmware.id) ids << (cell.isSet() ? hexText(cell.value) : QStringLiteral("----"));
    QString idText = tr("not in the file");
    // The combined value is shown when the locations yield one. Otherwise the raw words are listed
    // if at least one is set, and failing that the row keeps "not in the file".
    if (const std::optional<unsigned> nibbles = idNibbles(firmware)) {  // as __idlocs writes a value
        idText = tr("%1h (__idlocs 0x%1; words %2)").arg(hexText(static_cast<int>(*nibbles)), ids.join(u' '));
    } else if (firmware.hasId()) {
        idText = ids.join(u' ');
    }
    new QTreeWidgetItem(this, {tr("ID locations 2000h"), idText});
    // The first and last addresses are shown only when the count is above zero.
    const Firmware::Span span = firmware.programSpan();
    new QTreeWidgetItem(this, {tr("Program words"), span.count == 0 ? tr("none")
                                                                    : tr("%1 set, %2h–%3h")
                                                                          .arg(span.count)
                                                                          .arg(hexText(span.first), hexText(span.last))});
    new QTreeWidgetItem(this, {tr("EEPROM bytes"), part.eepromBytes == 0
                                                       ? tr("none on this part")
                                                       : tr("%1 set of %2").arg(firmware.eepromCount()).arg(part.eepromBytes)});
    new QTreeWidgetItem(this, {tr("File format"), fromStd(hexFormatTitle(firmware.format))});
    new QTreeWidgetItem(this, {tr("Part"), fromStd(part.name)});
    // The widths are measured from the rows, so this comes after the last of them is added.
    resizeColumnToContents(0);
    resizeColumnToContents(1);
}

void ConfigPanel::selectAddress(int address) { setCurrentItem(topLevelItem(address == kConfigAddress ? 0 : 1)); }

}  // namespace tavik
