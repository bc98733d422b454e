#include "common/print_surface.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(PrintSurface, ZonesAreFourteenCharactersWide) {
    MemorySurface surface;
    printNumber(surface, 8);
    surface.nextZone();
    printNumber(surface, 8);
    surface.endLine();
    surface.printItem("ユーザ");  // three characters, nine bytes
    surface.nextZone();
    surface.printItem(std::string(14, 'x'));  // ends on a zone's edge: a whole zone follows
    surface.nextZone();
    surface.printItem("|");
    surface.endLine();
    EXPECT_EQ(surface.lines, (std::vector<std::string>{
                                 " 8 " + std::string(11, ' ') + " 8 ",
                                 "ユーザ" + std::string(11, ' ') + std::string(14, 'x') + std::string(14, ' ') + "|",
                             }));
}

}  // namespace
}  // namespace tavik
