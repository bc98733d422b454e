// Counting what a Firmware holds.
#include "firmware/firmware.h"

namespace tavik {

// Counts and finds set cells by scanning them on each call, with nothing cached; when no program
// word is set, the count is 0 and both ends stay -1, so look at the count first.
Firmware::Span Firmware::programSpan() const {
    Span span;
    for (int address = 0; address < static_cast<int>(program.size()); ++address) {
        if (!program[static_cast<std::size_t>(address)].isSet()) continue;
        if (span.count++ == 0) span.first = address;
        span.last = address;
    }
    return span;
}

int Firmware::eepromCount() const {
    int count = 0;
    for (const FirmwareCell& cell : eeprom) count += cell.isSet() ? 1 : 0;
    return count;
}

bool Firmware::hasId() const {
    for (const FirmwareCell& cell : id) {
        if (cell.isSet()) return true;
    }
    return false;
}

}  // namespace tavik
