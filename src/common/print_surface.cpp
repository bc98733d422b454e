// PrintSurface: where runs echo their lines; the plain-text and silent surfaces.
#include "common/print_surface.h"

#include <utility>

namespace tavik {

namespace {

// Counts characters, not bytes: UTF-8 continuation bytes do not start one.
int columnsOf(std::string_view text) {
    int columns = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

}  // namespace

void printNumber(PrintSurface& surface, long number) {
    std::string item(1, ' ');
    item += std::to_string(number);
    item += ' ';
    surface.printItem(item);
}

void ZoneLine::append(std::string_view text) {
    text_.append(text);
    columns_ += columnsOf(text);
}

void ZoneLine::nextZone() {
    const int target = (columns_ / PrintSurface::kZoneColumns + 1) * PrintSurface::kZoneColumns;
    text_.append(static_cast<std::size_t>(target - columns_), ' ');
    columns_ = target;
}

std::string ZoneLine::take() {
    columns_ = 0;
    return std::exchange(text_, {});
}

void TextSurface::printItem(std::string_view text) { line_.append(text); }

void TextSurface::nextZone() { line_.nextZone(); }

void TextSurface::endLine() { lineDone(line_.take()); }

}  // namespace tavik
