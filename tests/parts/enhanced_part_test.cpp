// The reader of gputils' part files on the enhanced mid-range core: every
// enhanced part installed reads, and a few parts' data is what their header
// and linker script say.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parts/gputils_catalogue.h"
#include "parts/parts.h"

namespace tavik {
namespace {

// Reads the installed gputils data of enhanced parts and checks the resulting Part against facts
// common to the core, then against hand-written rows. The 16F1938 serves as the probe: when it
// gives a null pointer, both tests skip instead of failing, so a machine without gputils still
// passes. One test sweeps the enhanced keys, the other looks closely at a handful. The loaded
// handle has to stay in scope while its Part is used, since part is a reference into it.
bool haveEnhancedParts() { return loadGputilsPart("16f1938", gputilsFolders()) != nullptr; }

TEST(EnhancedPart, EveryEnhancedPartInstalledReads) {
    if (!haveEnhancedParts()) GTEST_SKIP() << "gputils' part files are not installed";
    const GputilsFolders folders = gputilsFolders();
    const std::vector<std::string> classic = gputilsPartKeys(folders);
    const std::vector<std::string> all = gputilsPartKeys(folders, true);
    int enhanced = 0;
    for (const std::string& key : all) {
        // The second key list is asked for with true and adds the enhanced parts to the classic
        // ones, so a key missing from the first list is an enhanced one.
        if (std::find(classic.begin(), classic.end(), key) != classic.end()) continue;
        ++enhanced;
        std::shared_ptr<const LoadedPart> loaded;
        try {
            loaded = loadGputilsPart(key, folders);
        } catch (const PartDataError& error) {
            // A part that fails to read is recorded and passed over, so one run reports every
            // unreadable part. A null handle ends the test instead, as the lines below dereference
            // it.
            ADD_FAILURE() << error.what();
            continue;
        }
        ASSERT_NE(loaded, nullptr) << key;
        const Part& part = loaded->part;
        EXPECT_EQ(part.core, CoreKind::Enhanced) << key;
        EXPECT_TRUE(partIsConsistent(part)) << key;
        EXPECT_EQ(part.banks, 32) << key;
        EXPECT_FALSE(part.configFields.empty()) << key;
        // The core registers 00h-0Bh and common RAM 70h-7Fh in every bank.
        for (int bank = 0; bank < part.banks; ++bank) {
            for (const auto& [offset, name] : std::vector<std::pair<int, std::string_view>>{
                     {0x00, "INDF0"}, {0x03, "STATUS"}, {0x04, "FSR0L"}, {0x08, "BSR"}, {0x09, "WREG"}, {0x0A, "PCLATH"}, {0x0B, "INTCON"}}) {
                const RegisterInfo* reg = findRegister(part, bank * kBankSize + offset);
                ASSERT_NE(reg, nullptr) << key << " bank " << bank;
                EXPECT_EQ(reg->name, name) << key << " bank " << bank;
            }
            // 75h stands for the common RAM. In bank 2 the address is 100h + 75h = 175h, yet its
            // home must be 75h, the cell in bank 0.
            const RamCell common = ramCell(part, bank * kBankSize + 0x75);
            EXPECT_EQ(common.kind, RamKind::General) << key << " bank " << bank;
            EXPECT_EQ(common.home, 0x75) << key << " bank " << bank;
            EXPECT_TRUE(common.shared) << key;
        }
    }
    // A floor, not an exact count: without it the loop would pass with nothing checked if the two
    // key lists came out equal.
    EXPECT_GE(enhanced, 130);
}

TEST(EnhancedPart, PartsAsTheirFilesSay) {
    if (!haveEnhancedParts()) GTEST_SKIP() << "gputils' part files are not installed";
    const GputilsFolders folders = gputilsFolders();
    struct Row {
        const char* key;
        int programWords, eepromBytes, configWords;
        int address;             // a register's full address
        const char* name;        // its name in the header
        int ram;                 // bytes of general RAM
    };
    // The 16F1938's register at 0FE4h lies in bank 31 (31 * 80h = F80h, offset 64h), so the last
    // bank is covered too.
    const std::vector<Row> rows{
        {"16f1938", 16384, 256, 2, 0x0FE4, "STATUS_SHAD", 1024},
        {"16f1704", 4096, 0, 2, 0x011C, "ZCD1CON", 512},
        {"12f1572", 2048, 0, 2, 0x0008, "BSR", 256},
        {"16lf18323", 2048, 256, 4, 0x0008, "BSR", 256},
        {"16f1789", 16384, 256, 2, 0x011C, "APFCON2", 2048},
    };
    for (const Row& row : rows) {
        const auto loaded = loadGputilsPart(row.key, folders);
        ASSERT_NE(loaded, nullptr) << row.key;
        const Part& part = loaded->part;
        EXPECT_EQ(part.core, CoreKind::Enhanced) << row.key;
        EXPECT_EQ(part.programWords, row.programWords) << row.key;
        EXPECT_EQ(part.eepromBytes, row.eepromBytes) << row.key;
        EXPECT_EQ(part.configWords, row.configWords) << row.key;
        EXPECT_EQ(part.configAddress(), 0x8007);
        EXPECT_EQ(part.idFirstAddress(), 0x8000);
        EXPECT_EQ(part.eepromFirstAddress(), 0xF000);
        const RegisterInfo* reg = findRegister(part, row.address);
        ASSERT_NE(reg, nullptr) << row.key;
        EXPECT_EQ(reg->name, row.name) << row.key;
        int ram = 0;
        // Both ends of a range belong to it, hence the + 1: 20h to 6Fh is 80 bytes. Ranges that
        // overlapped would be counted twice and break the total.
        for (const RamRange& range : part.generalRam) ram += range.last - range.first + 1;
        EXPECT_EQ(ram, row.ram) << row.key;
        // Every configuration field lies in one of the part's words.
        for (const ConfigField& field : part.configFields) EXPECT_LT(field.word, part.configWords) << row.key;
    }
    // The 16F1938: bits by the header's names, the second configuration word
    // decoded, RAM of bank 2 at its full address.
    const auto f1938 = loadGputilsPart("PIC16F1938", folders);
    const Part& part = f1938->part;
    EXPECT_EQ(findRegister(part, 0x08)->bitName(4), "BSR4");
    EXPECT_EQ(findRegister(part, 0x0B)->bitName(7), "GIE");
    EXPECT_EQ(findRegister(part, 0x283)->name, "STATUS");  // bank 5 reaches the core registers
    EXPECT_EQ(findRegister(part, 0x111)->name, "CM1CON0");
    EXPECT_EQ(ramCell(part, 0x120).kind, RamKind::General);
    EXPECT_EQ(ramCell(part, 0x120).home, 0x120);
    // 1F5h is bank 3 (180h) plus 75h, so it leads back to common RAM, while 120h above is a cell
    // of its own.
    EXPECT_EQ(ramCell(part, 0x1F5).home, 0x75);
    std::vector<std::string> second;
    // Word index 1 is the second configuration word, as the index counts from 0. Just the field
    // names are collected, so the value 3FFFh matters little here.
    for (const DecodedField& field : decodeConfig(part, 0x3FFF, 1)) second.emplace_back(field.field);
    EXPECT_NE(std::find(second.begin(), second.end(), "LVP"), second.end());
    EXPECT_NE(std::find(second.begin(), second.end(), "PLLEN"), second.end());
}

}  // namespace
}  // namespace tavik
