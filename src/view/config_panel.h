// ConfigPanel: the configuration words' fields, the ID locations and a summary of the file.
#pragma once

#include <cstdint>

#include <QTreeWidget>

#include "view/view_document.h"

namespace tavik {

/// A tree: each configuration word with its fields (name, setting, the
/// field's bits), the oscillator calibration, the ID locations as the value an
/// assembler wrote, then the program words, EEPROM, file format and part.
class ConfigPanel final : public QTreeWidget {
    Q_OBJECT
public:
    explicit ConfigPanel(QWidget* parent = nullptr);

    void fill(const ViewDocument& document);
    /// Selects the row of the configuration word (2007h) or of the ID locations (2000h on).
    void selectAddress(int address);

private:
    void addFields(QTreeWidgetItem* parent, const Part& part, std::uint16_t value, int index);
};

}  // namespace tavik
