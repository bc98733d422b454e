// The reader of gputils' part files: proven on the fifteen built-in parts field by
// field, run over every classic part installed, and fed broken files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "parts/core_facts.h"
#include "parts/gputils_catalogue.h"
#include "parts/parts.h"

namespace tavik {
namespace {

// Compares what the reader makes of gputils' headers and linker scripts with the built-in tables,
// with ramCell and with hand-written expectations, then feeds it small files written on the spot.
// Tests that need installed data ask haveGputils first and skip without it; the folder, message
// and broken-file tests run anywhere. loadGputilsPart reads from the given folders, returns null
// for a part it does not find or take, and throws PartDataError on bad content. lookupPart tries
// the built-in parts before the folders, so a test of the reader itself on a built-in key has to
// call loadGputilsPart.
bool haveGputils() { return loadGputilsPart("16f84", gputilsFolders()) != nullptr; }

// Pads to at least three digits, so 7Fh prints as 07Fh and differences at low addresses line up
// with those in higher banks.
std::string hex3(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03Xh", value);
    return buffer;
}

// A bit the datasheet writes with a slash (GO/DONE, D/A, R/W) the header
// writes with _NOT_ (GO_NOT_DONE): the same bit.
bool sameBitName(std::string_view datasheet, std::string_view header) {
    // The order of the arguments matters, as just the first is searched for a slash: GO/DONE
    // splits into GO and DONE and is compared as GO_NOT_DONE. A name without a slash has to match
    // exactly.
    const std::size_t slash = datasheet.find('/');
    if (slash == std::string_view::npos) return datasheet == header;
    return std::string(datasheet.substr(0, slash)) + "_NOT_" + std::string(datasheet.substr(slash + 1)) == header;
}

// Every way the two descriptions of one part differ, in words.
std::vector<std::string> differences(const Part& builtIn, const Part& read) {
    std::vector<std::string> out;
    // Adds the text when the two values differ and never stops the comparison, so one call lists
    // every mismatch it meets.
    auto differ = [&](const std::string& what, auto a, auto b) {
        if (!(a == b)) out.push_back(what);
    };
    differ("name", builtIn.name, read.name);
    differ("header", builtIn.header, read.header);
    differ("program words", builtIn.programWords, read.programWords);
    differ("EEPROM bytes", builtIn.eepromBytes, read.eepromBytes);
    differ("banks", builtIn.banks, read.banks);
    differ("shared RAM", builtIn.sharedRam.has_value(), read.sharedRam.has_value());
    if (builtIn.sharedRam && read.sharedRam) {
        // Packs both ends into one number to compare them at once: 70h to 7Fh becomes 7007Fh. Ends
        // below 1000h cannot run into each other, so equal numbers mean equal ranges.
        differ("shared RAM range", builtIn.sharedRam->first * 0x1000 + builtIn.sharedRam->last,
               read.sharedRam->first * 0x1000 + read.sharedRam->last);
    }
    for (int address = 0; address < builtIn.banks * kBankSize; ++address) {
        const RamCell a = ramCell(builtIn, address);
        const RamCell b = ramCell(read, address);
        const std::string at = hex3(address);
        differ(at + " kind", static_cast<int>(a.kind), static_cast<int>(b.kind));
        differ(at + " home", a.home, b.home);
        differ(at + " shared", a.shared, b.shared);
        // Names and bits are compared once, at the register's home address. A mirror has already
        // had its home compared above, and repeating its bits would report one wrong name once per
        // bank. Without a register on both sides there are no names to compare.
        if (a.reg == nullptr || b.reg == nullptr || address != a.home) continue;
        differ(at + " name " + std::string(a.reg->name) + " / " + std::string(b.reg->name), a.reg->name, b.reg->name);
        for (int bit = 7; bit >= 0; --bit) {
            // The values compared are true and the verdict of sameBitName, as plain equality would
            // report GO/DONE against GO_NOT_DONE. Both spellings go into the message.
            differ(std::string(a.reg->name) + " bit " + std::to_string(bit) + ": " + std::string(a.reg->bitName(bit)) +
                       " / " + std::string(b.reg->bitName(bit)),
                   true, sameBitName(a.reg->bitName(bit), b.reg->bitName(bit)));
        }
    }
    for (const ConfigField& field : builtIn.configFields) {
        // Fields are paired by word and mask, not by name, so a field that is merely named
        // differently shows up as a name difference and not as a missing field.
        const auto match = std::find_if(read.configFields.begin(), read.configFields.end(),
                                        [&](const ConfigField& f) { return f.mask == field.mask && f.word == field.word; });
        if (match == read.configFields.end()) {
            out.push_back("config field " + std::string(field.name) + " missing");
            continue;
        }
        differ("config field " + std::string(field.name) + " / " + std::string(match->name), field.name, match->name);
        differ("config field " + std::string(field.name) + " settings", field.settings.size(), match->settings.size());
        for (const ConfigSetting& setting : field.settings) {
            // Settings pair up by their bits for the same reason: a renamed setting is reported
            // with both of its names.
            const auto same = std::find_if(match->settings.begin(), match->settings.end(),
                                           [&](const ConfigSetting& s) { return s.bits == setting.bits; });
            if (same == match->settings.end()) {
                out.push_back("config " + std::string(field.name) + "=" + std::string(setting.name) + " missing");
            } else {
                differ("config " + std::string(field.name) + " " + std::string(setting.name) + " / " + std::string(same->name),
                       setting.name, same->name);
            }
        }
    }
    // The loop above walks the built-in fields, so a field found only in gputils' files would go
    // unseen there; the count catches it. The settings count inside the loop does the same for
    // extra settings.
    differ("config fields", builtIn.configFields.size(), read.configFields.size());
    return out;
}

TEST(GputilsPart, FifteenBuiltInPartsReadTheSameFromGputils) {
    if (!haveGputils()) GTEST_SKIP() << "gputils' part files are not installed";
    const GputilsFolders folders = gputilsFolders();
    for (const Part* part : kParts) {
        const std::shared_ptr<const LoadedPart> loaded = loadGputilsPart(part->key, folders);
        ASSERT_NE(loaded, nullptr) << part->key;
        // Each difference becomes a failure of its own, and the remaining parts are still
        // compared.
        for (const std::string& what : differences(*part, loaded->part)) ADD_FAILURE() << part->key << ": " << what;
        // The built-in tables' configuration symbols are the header's.
        for (const ConfigField& field : part->configFields) {
            for (const ConfigSetting& setting : field.settings) {
                // The newline and the space around the symbol make it a whole name at the start of
                // a line. A bare search for _CP_ON would also succeed inside a longer name that
                // begins with it.
                EXPECT_NE(loaded->headerText.find("\n" + std::string(setting.symbol) + " "), std::string::npos)
                    << part->key << " " << setting.symbol;
            }
        }
    }
}

// The cells of a whole register file, worked out in one pass, are those
// ramCell gives address by address: on every part, built in or installed.
TEST(GputilsPart, RamCellsOfEveryPartAsRamCellGivesThem) {
    // Owns the loaded parts for the whole test, because parts holds plain pointers into them. When
    // this vector grows, it moves the shared pointers but not the parts they own, so the pointers
    // taken earlier stay valid.
    std::vector<std::shared_ptr<const LoadedPart>> loaded;
    std::vector<const Part*> parts(kParts.begin(), kParts.end());
    const GputilsFolders folders = gputilsFolders();
    // There is no skip in this test: the built-in parts are already in the list and are checked
    // even if the folders yield no keys.
    for (const std::string& key : gputilsPartKeys(folders, true)) {
        if (auto part = loadGputilsPart(key, folders)) parts.push_back(&loaded.emplace_back(std::move(part))->part);
    }
    for (const Part* part : parts) {
        const std::vector<RamCell> cells = ramCells(*part);
        // Has to stop the test on a wrong size, since the loop below indexes cells by address. A
        // part of four banks needs 4 * 80h = 512 cells.
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(part->banks * kBankSize)) << part->key;
        for (int address = 0; address < part->banks * kBankSize; ++address) {
            const RamCell one = ramCell(*part, address);
            const RamCell& all = cells[static_cast<std::size_t>(address)];
            // The registers are compared as pointers, so both functions must give the same entry
            // of the same Part, not just one with an equal name.
            EXPECT_TRUE(one.kind == all.kind && one.home == all.home && one.reg == all.reg && one.shared == all.shared)
                << part->key << " " << address;
        }
    }
}

TEST(GputilsPart, EveryClassicPartInstalledReads) {
    if (!haveGputils()) GTEST_SKIP() << "gputils' part files are not installed";
    const GputilsFolders folders = gputilsFolders();
    const std::vector<std::string> keys = gputilsPartKeys(folders);
    // A lower bound, so that an empty or nearly empty key list cannot let the loop below pass
    // unnoticed.
    EXPECT_GE(keys.size(), 160u);
    for (const std::string& key : keys) {
        std::shared_ptr<const LoadedPart> loaded;
        try {
            loaded = loadGputilsPart(key, folders);
        } catch (const PartDataError& error) {
            // Recorded without ending the test, so that one run names every classic part whose
            // files fail to read.
            ADD_FAILURE() << error.what();
            continue;
        }
        ASSERT_NE(loaded, nullptr) << key;
        const Part& part = loaded->part;
        EXPECT_TRUE(partIsConsistent(part)) << key;
        EXPECT_EQ(part.core, CoreKind::Classic);
        EXPECT_FALSE(part.configFields.empty()) << key;
        // Every address is a register, general RAM or unimplemented, and the
        // core registers are reached from every bank.
        for (int bank = 0; bank < part.banks; ++bank) {
            const RegisterInfo* status = findRegister(part, bank * kBankSize + kStatusAddress);
            ASSERT_NE(status, nullptr) << key << " bank " << bank;
            EXPECT_EQ(status->name, "STATUS") << key;
            EXPECT_EQ(status->bitName(kRp0Bit), "RP0") << key;
            // RP1 selects between bank pairs and has no effect on two banks, so its name is
            // required only where there are four.
            if (part.banks == 4) {
                EXPECT_EQ(status->bitName(kRp1Bit), "RP1") << key;
            }
        }
    }
    // Parts of other cores are not taken for classic ones.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "16f1847"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "18f4550"), 0);
    // A part of a foreign core gives null, as an unknown one would, and no PartDataError. An
    // exception here would fail the test.
    EXPECT_EQ(loadGputilsPart("18f4550", folders), nullptr);
}

// Settings of one field that clear bits apart are one field: 16F818's
// WRT_512 (bit 9) and WRT_1024 (bit 10) once made two WRT fields, and
// WRT_OFF decoded as "WRT=? WRT=OFF". No part names a field twice in a word.
TEST(GputilsPart, AFieldWhoseSettingsClearBitsApartIsOneField) {
    if (!haveGputils()) GTEST_SKIP() << "gputils' part files are not installed";
    const GputilsFolders folders = gputilsFolders();
    for (const std::string& key : gputilsPartKeys(folders, true)) {
        const PartHandle part = lookupPart(key, folders);
        if (part == nullptr) continue;
        for (std::size_t i = 0; i < part->configFields.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a field with itself. The same
            // name in two different words is allowed.
            for (std::size_t j = i + 1; j < part->configFields.size(); ++j) {
                const ConfigField& a = part->configFields[i];
                const ConfigField& b = part->configFields[j];
                EXPECT_FALSE(a.word == b.word && a.name == b.name) << key << ": " << a.name << " twice";
            }
        }
    }
    const PartHandle f818 = lookupPart("16f818", folders);
    ASSERT_NE(f818, nullptr);
    int wrt = 0;
    // 3F73h has bits 9 and 10 both set, which neither WRT_512 nor WRT_1024 leaves so; the setting
    // must therefore be OFF. Counting the matches shows that WRT is decoded exactly once.
    for (const DecodedField& field : decodeConfig(*f818, 0x3F73, 0)) {
        if (field.field != "WRT") continue;
        ++wrt;
        EXPECT_EQ(field.setting, "OFF");
    }
    EXPECT_EQ(wrt, 1);
}

TEST(GputilsPart, PartsBeyondTheFifteen) {
    if (!haveGputils()) GTEST_SKIP() << "gputils' part files are not installed";
    struct Row {
        const char* name;
        int words, eeprom, banks, configWords, calibration;
        const char* register0Ch;
    };
    // The names are spelled in several ways on purpose, with and without p or PIC and in mixed
    // case, so the lookup has to bring them to one key. A calibration of -1 means that the part
    // has no such word; 3FFh is the last of 1024 program words.
    for (const Row& row : {Row{"16f887", 8192, 256, 4, 2, -1, "PIR1"}, Row{"PIC16F88", 4096, 256, 4, 2, -1, "PIR1"},
                           Row{"p12f675", 1024, 128, 2, 1, 0x3FF, "PIR1"}, Row{"pic16F630", 1024, 128, 2, 1, 0x3FF, "PIR1"},
                           Row{"16c74", 4096, 0, 2, 1, -1, "PIR1"}, Row{"16f690", 4096, 256, 4, 1, -1, "PIR1"}}) {
        const PartHandle part = lookupPart(row.name);
        ASSERT_NE(part, nullptr) << row.name;
        // Guards the point of the table: a part that became built in would no longer exercise the
        // files and belongs in another test.
        EXPECT_FALSE(isBuiltIn(*part));
        EXPECT_EQ(part->programWords, row.words) << row.name;
        EXPECT_EQ(part->eepromBytes, row.eeprom) << row.name;
        EXPECT_EQ(part->banks, row.banks) << row.name;
        EXPECT_EQ(part->configWords, row.configWords) << row.name;
        EXPECT_EQ(part->calibrationWord, row.calibration) << row.name;
        ASSERT_NE(findRegister(*part, 0x0C), nullptr) << row.name;
        EXPECT_EQ(findRegister(*part, 0x0C)->name, row.register0Ch) << row.name;
    }
    // The 16F887's second word decodes on its own.
    const PartHandle f887 = lookupPart("16f887");
    // In 3EFFh bit 8 is the one bit clear of the fourteen. It gives BOR4V the setting BOR21V,
    // while WRT sees its bits set and reads OFF. The checks by index rely on the order in which
    // the fields are returned.
    const std::vector<DecodedField> second = decodeConfig(*f887, 0x3EFF, 1);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].field, "BOR4V");
    EXPECT_EQ(second[0].setting, "BOR21V");
    EXPECT_EQ(second[1].field, "WRT");
    EXPECT_EQ(second[1].setting, "OFF");
    // Built-in parts come first and need no file.
    const PartHandle builtIn = lookupPart("16f877a", GputilsFolders{});
    ASSERT_NE(builtIn, nullptr);
    EXPECT_TRUE(isBuiltIn(*builtIn));
    // The counterpart of the line above: with no folders to search, a part that is not built in
    // gives null.
    EXPECT_EQ(lookupPart("16f887", GputilsFolders{}), nullptr);
}

TEST(GputilsPart, FoldersFromTheEnvironment) {
    // A colon separates folders within one argument. The paths need not exist, as they are only
    // split and listed here; given paths replace the standard ones instead of adding to them.
    const GputilsFolders set = gputilsFolders("/a/header:/b/header", "/a/lkr", "/nowhere");
    EXPECT_EQ(set.headers, (std::vector<std::string>{"/a/header", "/b/header"}));
    EXPECT_EQ(set.linkerScripts, (std::vector<std::string>{"/a/lkr"}));
    // Null for both paths selects the standard folders, with /usr ahead of /usr/local. The order
    // is part of what is checked, since the vectors are compared element by element.
    const GputilsFolders installed = gputilsFolders(nullptr, nullptr, "/nowhere");
    EXPECT_EQ(installed.headers, (std::vector<std::string>{"/usr/share/gputils/header", "/usr/local/share/gputils/header"}));
    EXPECT_EQ(installed.linkerScripts, (std::vector<std::string>{"/usr/share/gputils/lkr", "/usr/local/share/gputils/lkr"}));
}

TEST(GputilsPart, NoDataNamesThePartAndTheWayOut) {
    const GputilsFolders none{{"/nonexistent"}, {"/nonexistent"}};
    // An empty string means that the name is usable. The folders given do not exist, so a built-in
    // part must pass without them.
    EXPECT_EQ(partNameProblem("16f877a", none), "");
    // The whole text is compared, including the list of built-in parts in order, so adding a
    // built-in part means changing this string. The name comes back in capitals with its PIC
    // prefix, however it was typed.
    EXPECT_EQ(partNameProblem("pic16F887", none),
              "no gputils data for PIC16F887 (install the gputils-common package, or set GPUTILS_HEADER_PATH and "
              "GPUTILS_LKR_PATH); built in: 16f84, 16f84a, 16f627, 16f628, 16f627a, 16f628a, 16f648a, 16f873, 16f874, "
              "16f876, 16f877, 16f873a, 16f874a, 16f876a, 16f877a");
    // A result of 0 from rfind with start position 0 means that the message begins with this text;
    // what follows it is left open.
    EXPECT_EQ(partNameProblem("frog", none).rfind("unknown part 'frog'", 0), 0u);
    if (haveGputils()) {
        for (const char* name : {"16f887", "pic16f887", "PIC16F887", "p16f887"}) EXPECT_EQ(partNameProblem(name), "") << name;
    }
}

// --- broken part files ------------------------------------------------------------

class BrokenFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // files. TearDown removes the folder with everything in it.
        dir_ = std::filesystem::temp_directory_path() / ("tavik-gputils-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The message reading `header` and `linker` as part "16x1" gives ("" when it reads).
    std::string problem(const std::string& header, const std::string& linker) {
        // Both streams are temporaries, closed at the end of their statements, so the contents are
        // on disk before the reader opens them. Opening also empties the file, so nothing remains
        // from an earlier call in the same test.
        std::ofstream(dir_ / "p16x1.inc") << header;
        std::ofstream(dir_ / "16x1_g.lkr") << linker;
        try {
            const auto loaded = loadGputilsPart("16x1", GputilsFolders{{dir_.string()}, {dir_.string()}});
            return loaded == nullptr ? "not found" : "";
        } catch (const PartDataError& error) {
            // Only PartDataError turns into a message. Any other exception leaves this method and
            // fails the test, so a fault must be reported in the expected way.
            return error.what();
        }
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

constexpr const char* kHeader =
    ";----- Register Files ----\n"
    "INDF EQU H'0000'\nPCL EQU H'0002'\nSTATUS EQU H'0003'\nFSR EQU H'0004'\nPORTA EQU H'0005'\n"
    "PCLATH EQU H'000A'\nINTCON EQU H'000B'\nOPTION_REG EQU H'0081'\n"
    ";----- STATUS Bits ----\nRP0 EQU H'0005'\nNOT_TO EQU H'0004'\n"
    "  __MAXRAM H'00FF'\n  __BADRAM H'0006'-H'0009'\n"
    ";----- CONFIG Options ----\n_WDT_OFF EQU H'3FFB'\n_WDT_ON EQU H'3FFF'\n\n_CP_ON EQU H'3FEF'\n_CP_OFF EQU H'3FFF'\n";
constexpr const char* kLinker =
    "CODEPAGE NAME=page START=0x0 END=0x7FF\nCODEPAGE NAME=.config START=0x2007 END=0x2007 PROTECTED\n"
    "DATABANK NAME=gpr0 START=0x20 END=0x7F\nSHAREBANK NAME=s START=0x70 END=0x7F\n";

TEST_F(BrokenFiles, ASmallGoodPairReads) {
    // Uses a linker script of its own: the data bank stops at 6Fh, just before the shared range,
    // and the protected SHAREBANK at F0h to FFh has the same 16 bytes as the one at 70h. That
    // pairing is what sends F5h home to 75h below.
    ASSERT_EQ(problem(kHeader, "CODEPAGE NAME=page START=0x0 END=0x7FF\nCODEPAGE NAME=.config START=0x2007 END=0x2007\n"
                               "DATABANK NAME=gpr0 START=0x20 END=0x6F\nSHAREBANK NAME=s START=0x70 END=0x7F\n"
                               "SHAREBANK NAME=s START=0xF0 END=0xFF PROTECTED\n"),
              "");
    // Reads the pair again because problem gives back only a message. The files it wrote stay in
    // the folder until TearDown.
    const auto loaded = loadGputilsPart("16x1", GputilsFolders{{dir_.string()}, {dir_.string()}});
    const Part& part = loaded->part;
    // __MAXRAM 00FFh covers 256 addresses, which is two banks of 80h.
    EXPECT_EQ(part.banks, 2);
    EXPECT_EQ(findRegister(part, 0x83)->name, "STATUS");   // mirrored by the rule table
    EXPECT_EQ(findRegister(part, 0x83)->bitName(4), "TO");  // NOT_TO is the datasheet's TO
    EXPECT_EQ(findRegister(part, 0x81)->name, "OPTION_REG");
    EXPECT_EQ(ramCell(part, 0xF5).home, 0x75);
    // 07h lies in the header's __BADRAM range from 06h to 09h.
    EXPECT_EQ(ramCell(part, 0x07).kind, RamKind::Unimplemented);
    ASSERT_EQ(part.configFields.size(), 2u);
    EXPECT_EQ(part.configFields[0].name, "WDT");
    EXPECT_EQ(part.configFields[1].name, "CP");
    // 3FEBh has bits 2 and 4 clear. _WDT_OFF (3FFBh) clears bit 2 and _CP_ON (3FEFh) clears bit 4,
    // so WDT reads OFF and CP reads ON.
    EXPECT_EQ(decodeConfig(part, 0x3FEB)[0].setting, "OFF");
    EXPECT_EQ(decodeConfig(part, 0x3FEB)[1].setting, "ON");
}

TEST_F(BrokenFiles, EachFaultNamesFileAndLine) {
    const std::string header = path("p16x1.inc");
    const std::string linker = path("16x1_g.lkr");
    struct Row {
        std::string header, linker, message;
    };
    const std::string h = kHeader;
    const std::vector<Row> rows{
        {"", kLinker, header + ": error: no __MAXRAM: not a part header"},
        {std::string("\x7f" "ELF\x01\x02\0\0junk", 12), kLinker, header + ": error: no __MAXRAM: not a part header"},
        {h.substr(0, 60), kLinker, header + ": error: no __MAXRAM: not a part header"},  // truncated
        {h + "__MAXRAM H'01FF'\n", kLinker, header + ":21: error: a second __MAXRAM (the first is on line 13)"},
        {"__MAXRAM H'0FFF'\n", kLinker, header + ":1: error: __MAXRAM 0FFFh: not a part of the classic 14-bit core"},
        {"__MAXRAM H'00FF'\n;----- Register Files ---\nPORTA EQU H'zz'\n", kLinker, header + ":3: error: 'H'zz'' is not a number"},
        {"__MAXRAM H'007F'\n;----- Register Files ---\nPORTA EQU H'0085'\n", kLinker,
         header + ":3: error: register PORTA at 0085h is above __MAXRAM 007Fh"},
        {"__MAXRAM H'00FF'\n__BADRAM H'0005'\n;----- Register Files ---\nPORTA EQU H'0005'\n", kLinker,
         header + ":4: error: register PORTA at 0005h lies in __BADRAM"},
        {"__MAXRAM H'00FF'\n__BADRAM H'0009'-H'0005'\n", kLinker, header + ":2: error: __BADRAM range H'0009'-H'0005' runs backwards"},
        {h + ";----- STATUS Bits ---\nXX EQU H'0009'\n", kLinker, header + ":22: error: bit XX of STATUS is numbered 9; bits run 0 to 7"},
        {h + ";----- CONFIG2 Options ---\n_X EQU H'7FFF'\n", kLinker,
         header + ":22: error: configuration symbol _X is 7FFFh, wider than 14 bits"},
        {h + ";----- CONFIG2 Options ---\n_X EQU H'3FFE'\n", kLinker,
         header + ":21: error: _CONFIG2 at 2008h is not a configuration word of " + linker},
        {h, "", linker + ": error: no program memory (no CODEPAGE below 2000h): not a linker script of a part"},
        {h, "CODEPAGE NAME=page START=0x0\n", linker + ":1: error: CODEPAGE without START and END"},
        {h, "CODEPAGE NAME=page START=0x800 END=0x0\n", linker + ":1: error: CODEPAGE ends before it starts"},
        {h, "CODEPAGE NAME=page START=0x0 END=0xQ\n", linker + ":1: error: END=0xQ is not a number"},
        {h, "CODEPAGE NAME=page START=0x0 END=0x7FF\n", linker + ": error: no .config CODEPAGE: not a linker script of a 14-bit part"},
        {h, std::string(kLinker) + "DATABANK NAME=g START=0x0 END=0x3\n",
         linker + ":5: error: general RAM at 0000h where the header has a register"},
        {h, std::string(kLinker) + "DATABANK NAME=g START=0x100 END=0x130\n", linker + ":5: error: RAM 0130h is above the header's __MAXRAM"},
        {h, std::string(kLinker) + "SHAREBANK NAME=t START=0xE0 END=0xE3 PROTECTED\n",
         linker + ":5: error: a protected SHAREBANK that no unprotected one of its size matches"},
    };
    // Messages must match in full, with path and line number. An empty result would mean that the
    // broken pair was read without complaint; the remaining rows run even after a mismatch.
    for (const Row& row : rows) EXPECT_EQ(problem(row.header, row.linker), row.message);
}

}  // namespace
}  // namespace tavik
