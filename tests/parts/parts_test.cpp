// The parts layer: names in three spellings, close names, and the register map read at full addresses.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parts/parts.h"

namespace tavik {
namespace {

// A spelling is the bare key or the key after "pic", in either case or a mix of both, and each one
// must lead to the same entry.
TEST(Parts, FoundByEachSpelling) {
    for (const char* name : {"16f877a", "pic16f877a", "PIC16F877A", "Pic16F877a"}) {
        ASSERT_NE(findPart(name), nullptr) << name;
        EXPECT_EQ(findPart(name)->name, "PIC16F877A");
    }
    // A miss is a null result. No nearest match is substituted, and "pic" with no key after it
    // names nothing.
    EXPECT_EQ(findPart("16f88"), nullptr);
    EXPECT_EQ(findPart(""), nullptr);
    EXPECT_EQ(findPart("pic"), nullptr);
}

// An empty string means the name is known; otherwise the message quotes the name as it was typed.
TEST(Parts, UnknownNamesListTheCloseOnes) {
    EXPECT_EQ(partNameProblem("16f877"), "");
    // The order of the close names is checked too: 16f877 stands before 16f877a, though it is two
    // deletions away and 16f877a only one.
    EXPECT_EQ(partNameProblem("16f8777a"), "unknown part '16f8777a'; close names: 16f877, 16f877a, 16f873a, 16f874a, 16f876a");
    EXPECT_EQ(partNameProblem("PIC16F62"),
              "unknown part 'PIC16F62'; close names: 16f627, 16f628, 16f627a, 16f628a, 16f84");
    const std::string far = partNameProblem("18f4550");
    // rfind with position 0 tests only the start of the message, so the tail of the known parts
    // list is left free.
    EXPECT_EQ(far.rfind("unknown part '18f4550'; known parts: 16f84, 16f84a, 16f627", 0), 0u) << far;
}

TEST(Parts, MemoriesOfEveryPart) {
    struct Row {
        const char* key;
        int words, pages, eeprom, banks, ram;
    };
    const Row rows[] = {
        {"16f84", 1024, 1, 64, 2, 68},     {"16f84a", 1024, 1, 64, 2, 68},    {"16f627", 1024, 1, 128, 4, 224},
        {"16f628", 2048, 1, 128, 4, 224},  {"16f627a", 1024, 1, 128, 4, 224}, {"16f628a", 2048, 1, 128, 4, 224},
        {"16f648a", 4096, 2, 256, 4, 256}, {"16f873", 4096, 2, 128, 4, 192},  {"16f874", 4096, 2, 128, 4, 192},
        {"16f876", 8192, 4, 256, 4, 368},  {"16f877", 8192, 4, 256, 4, 368},  {"16f873a", 4096, 2, 128, 4, 192},
        {"16f874a", 4096, 2, 128, 4, 192}, {"16f876a", 8192, 4, 256, 4, 368}, {"16f877a", 8192, 4, 256, 4, 368},
    };
    // The loop goes over the part table, not the rows, so a part added to kParts fails here until
    // it gets a row.
    for (const Part* part : kParts) {
        const Row* row = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return part->key == r.key; });
        ASSERT_NE(row, std::end(rows)) << part->key << " has no row here";
        int ram = 0;
        // Both ends of a range are inclusive, hence the + 1: 0x0C to 0x4F would count 68 bytes.
        for (const RamRange& range : part->generalRam) ram += range.last - range.first + 1;
        EXPECT_EQ(part->programWords, row->words) << row->key;
        EXPECT_EQ(part->pages(), row->pages) << row->key;
        EXPECT_EQ(part->eepromBytes, row->eeprom) << row->key;
        EXPECT_EQ(part->banks, row->banks) << row->key;
        EXPECT_EQ(ram, row->ram) << row->key;
    }
}

TEST(Parts, FullAddressesThroughMirrors) {
    const Part& f877a = *findPart("16f877a");
    // A full address is bank * 0x80 + offset: 0x183 is bank 3, offset 3, and resolves to the
    // STATUS entry that bank 0 shares.
    EXPECT_EQ(findRegister(f877a, 0x183)->name, "STATUS");
    EXPECT_EQ(findRegister(f877a, 0x183)->bitName(7), "IRP");
    EXPECT_EQ(findRegister(f877a, 0x003)->bitName(4), "TO");
    EXPECT_EQ(findRegister(f877a, 0x101)->name, "TMR0");
    EXPECT_EQ(findRegister(f877a, 0x181)->name, "OPTION_REG");
    EXPECT_EQ(findRegister(f877a, 0x186)->name, "TRISB");
    EXPECT_EQ(findRegister(f877a, 0x18C)->name, "EECON1");
    EXPECT_EQ(findRegister(f877a, 0x10C)->name, "EEDATA");
    EXPECT_EQ(findRegister(f877a, 0x09C)->name, "CMCON");
    EXPECT_EQ(findRegister(*findPart("16f877"), 0x09C), nullptr);
    EXPECT_EQ(findRegister(*findPart("16f876"), 0x008), nullptr);  // no PORTD on 28 pins

    // The lookup goes the other way here, from a home address to each full address that reaches
    // it, lowest first, since comparing vectors depends on order.
    EXPECT_EQ(addressesOf(f877a, 0x03), (std::vector<int>{0x003, 0x083, 0x103, 0x183}));
    EXPECT_EQ(addressesOf(f877a, 0x81), (std::vector<int>{0x081, 0x181}));
    EXPECT_EQ(addressesOf(f877a, 0x0C), (std::vector<int>{0x00C}));
    EXPECT_EQ(addressesOf(f877a, 0x7F), (std::vector<int>{0x07F, 0x0FF, 0x17F, 0x1FF}));

    // 0x1F5 is 0x180 + 0x75, so its home is the bank 0 cell 0x75.
    const RamCell shared = ramCell(f877a, 0x1F5);
    EXPECT_EQ(shared.kind, RamKind::General);
    EXPECT_EQ(shared.home, 0x75);
    EXPECT_TRUE(shared.shared);
    EXPECT_EQ(ramCell(f877a, 0x1A0).kind, RamKind::General);
    EXPECT_FALSE(ramCell(f877a, 0x1A0).shared);
    EXPECT_EQ(ramCell(f877a, 0x105).kind, RamKind::Unimplemented);
    EXPECT_EQ(ramCell(*findPart("16f873"), 0x1A0).home, 0xA0);  // banks 2 and 3 reach banks 0 and 1

    const Part& f84 = *findPart("16f84");
    EXPECT_EQ(ramCell(f84, 0x8C).home, 0x0C);
    EXPECT_TRUE(ramCell(f84, 0x8C).shared);
    // 0xD0 is bank 1, offset 0x50: the bank exists, but nothing is implemented at that offset.
    EXPECT_EQ(ramCell(f84, 0xD0).kind, RamKind::Unimplemented);
    EXPECT_EQ(ramCell(f84, 0x100).kind, RamKind::Unimplemented);  // no bank 2
}

TEST(Parts, ConfigurationWordDecoded) {
    // Fields are joined in the order decodeConfig returns them, so the expected strings fix that
    // order as well.
    auto decoded = [](const char* part, std::uint16_t word) {
        std::string text;
        for (const DecodedField& field : decodeConfig(*findPart(part), word)) {
            text += (text.empty() ? "" : " ") + std::string(field.field) + "=" + std::string(field.setting);
        }
        return text;
    };
    // The low four bits are 0001: FOSC is 01, while WDTE (bit 2) and PWRTE (bit 3) are 0. PWRTE is
    // active low, so 0 reads ON. The next word differs only in bit 2, which turns WDTE on.
    EXPECT_EQ(decoded("16f84", 0x3FF1), "FOSC=XT WDTE=OFF PWRTE=ON CP=OFF");
    EXPECT_EQ(decoded("16f84", 0x3FF5), "FOSC=XT WDTE=ON PWRTE=ON CP=OFF");
    // CP spans bits 4 to 13. Here only bit 4 is set, which matches neither all ones nor all zeros,
    // so the setting prints as "?".
    EXPECT_EQ(decoded("16f84", 0x0011), "FOSC=XT WDTE=OFF PWRTE=ON CP=?");
    // FOSC is split on this part: bit 4 is 1 and bits 1 and 0 are 0, giving 100, INTOSCIO.
    EXPECT_EQ(decoded("16f628", 0x3F54),
              "FOSC=INTOSCIO WDTE=ON PWRTE=ON MCLRE=OFF BOREN=ON LVP=OFF CPD=OFF CP=OFF");
    EXPECT_EQ(decoded("16f877", 0x3F32),
              "FOSC=HS WDTE=OFF PWRTE=ON BOREN=OFF LVP=OFF CPD=OFF WRT=ON DEBUG=OFF CP=OFF");
    // WRT takes bits 10 and 9 on this part, and 0x1B72 holds 01 there, giving 1FOURTH; bit 13 is
    // 0, so CP is ON.
    EXPECT_EQ(decoded("16f877a", 0x1B72),
              "FOSC=HS WDTE=OFF PWRTE=ON BOREN=ON LVP=OFF CPD=OFF WRT=1FOURTH DEBUG=OFF CP=ON");
}

}  // namespace
}  // namespace tavik
