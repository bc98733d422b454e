// `list --format source` assembled again by gpasm gives back every word of the
// input, in every memory: gpasm-built programs (INHX8M and INHX32), a full
// mkhex image, every 14-bit word value, damaged files, words above 3FFFh (their
// low 14 bits, reported). And the header spelling of every named bit of every
// part is what gpasm's headers define. Skipped when gpasm is not installed.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "convert/mkhex.h"
#include "firmware/read_firmware.h"
#include "listing/source_writer.h"
#include "parts/header_names.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

const std::string kGpasm = TAVIK_GPASM;
const std::string kData = TAVIK_TEST_DATA;

bool gpasm(const test::TempDir& dir, const std::string& arguments) {
    const std::string command = "cd '" + dir.path().string() + "' && '" + kGpasm + "' " + arguments + " >>log 2>&1";
    return std::system(command.c_str()) == 0;
}

Firmware read(const std::string& path, const Part& part, DiagnosticList& diagnostics) {
    ByteSource input(path);
    return readFirmware(input, &part, diagnostics);
}

// The words a file gives back: its program words (the low 14 bits of one
// above 3FFFh), ID locations, configuration words (as the file holds them,
// bits 14-15 and all), device ID and EEPROM bytes, at the part's addresses.
std::vector<std::pair<int, int>> words(const Firmware& f, const Part& part) {
    std::vector<std::pair<int, int>> all;
    for (int a = 0; a < static_cast<int>(f.program.size()); ++a) {
        const FirmwareCell& cell = f.program[static_cast<std::size_t>(a)];
        const FirmwareCell& wide = f.wideWord(a);
        if (cell.isSet()) {
            all.emplace_back(a, cell.value);
        } else if (wide.isSet()) {
            all.emplace_back(a, wide.value & kMaxWordValue);
        }
    }
    for (int i = 0; i < kIdWords; ++i) {
        if (f.id[static_cast<std::size_t>(i)].isSet()) all.emplace_back(part.idFirstAddress() + i, f.id[static_cast<std::size_t>(i)].value);
    }
    if (f.config.isSet()) all.emplace_back(part.configAddress(), f.config.value);
    if (part.enhanced()) {
        const std::array<const FirmwareCell*, 5> wide{&f.wideConfig, &f.wideConfig2, &f.wideConfigMore[0], &f.wideConfigMore[1],
                                                      &f.wideConfigMore[2]};
        for (int i = 0; i < part.configWords; ++i) {
            const FirmwareCell& cell = f.configWord(i);
            if (cell.isSet()) all.emplace_back(part.configAddress() + i, wide[static_cast<std::size_t>(i)]->isSet() ? wide[static_cast<std::size_t>(i)]->value : cell.value);
        }
        if (f.deviceId.isSet()) all.emplace_back(kEnhancedDeviceIdAddress, f.deviceId.value);
    }
    for (int i = 0; i < Firmware::kMaxEepromBytes; ++i) {
        if (f.eeprom[static_cast<std::size_t>(i)].isSet()) all.emplace_back(part.eepromFirstAddress() + i, f.eeprom[static_cast<std::size_t>(i)].value);
    }
    return all;
}

struct RoundTrip {
    std::string source;
    std::string report;
    std::vector<std::pair<int, int>> input;
    std::vector<std::pair<int, int>> output;
};

// Writes the source of `hex` for `part`, assembles it and reads both.
RoundTrip roundTrip(const test::TempDir& dir, const std::string& hex, const Part& part) {
    RoundTrip trip;
    DiagnosticList inputDiagnostics;
    const Firmware firmware = read(hex, part, inputDiagnostics);
    const Analysis analysis = analyse(firmware, part);
    StringSink source;
    StringSink report;
    writeSourceListing(ListingInput{"in.hex", firmware, analysis, inputDiagnostics.items, &report}, source);
    trip.source = source.text;
    trip.report = report.text;
    test::writeFile(dir.file("out.asm"), source.text);
    std::remove(dir.file("out.hex").c_str());
    EXPECT_TRUE(gpasm(dir, std::string(part.enhanced() ? "" : "-a inhx8m ") + "-o out.hex out.asm"))
        << test::readFile(dir.file("log")) << source.text;
    DiagnosticList outputDiagnostics;
    const Firmware back = read(dir.file("out.hex"), part, outputDiagnostics);
    EXPECT_TRUE(outputDiagnostics.items.empty());
    trip.input = words(firmware, part);
    trip.output = words(back, part);
    return trip;
}

void expectSameWords(const RoundTrip& trip) {
    ASSERT_EQ(trip.input.size(), trip.output.size()) << trip.source;
    for (std::size_t i = 0; i < trip.input.size(); ++i) {
        ASSERT_EQ(trip.input[i], trip.output[i]) << "word " << std::hex << trip.input[i].first << "\n" << trip.source;
    }
}

struct Program {
    const char* path;  // under tests/data, or examples/
    const char* device;
};

class SourceRoundTrip : public ::testing::TestWithParam<Program> {};

TEST_P(SourceRoundTrip, GpasmBuiltProgramsInBothFormats) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const Program& p = GetParam();
    const Part& part = *findPart(p.device);
    test::TempDir dir;
    const std::string asmFile = std::string(p.path).rfind("examples/", 0) == 0
                                    ? std::string(TAVIK_SOURCE_DIR) + "/" + p.path
                                    : kData + "/" + p.path;
    ASSERT_TRUE(gpasm(dir, "-a inhx8m -o i8m.hex '" + asmFile + "'") && gpasm(dir, "-o i32.hex '" + asmFile + "'"))
        << test::readFile(dir.file("log"));
    for (const char* hex : {"i8m.hex", "i32.hex"}) {
        SCOPED_TRACE(hex);
        const RoundTrip trip = roundTrip(dir, dir.file(hex), part);
        EXPECT_GT(trip.input.size(), 3u);
        expectSameWords(trip);
        EXPECT_EQ(trip.report, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, SourceRoundTrip,
                         ::testing::Values(Program{"check84.asm", "16f84"}, Program{"crossing84.asm", "16f84"},
                                           Program{"examples/blink84.asm", "16f84"}, Program{"check628.asm", "16f628"},
                                           Program{"serial628.asm", "16f628"}, Program{"uart_echo628.asm", "16f628"},
                                           Program{"list628.asm", "16f628"}, Program{"check877.asm", "16f877"},
                                           Program{"logger877.asm", "16f877"}, Program{"list877.asm", "16f877"}),
                         [](const auto& info) {
                             std::string name = info.param.path;
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

// An INHX8M file of `values` from word `first` on, 8 words a record.
std::string inhx8m(int first, const std::vector<int>& values) {
    std::string text;
    char buffer[8];
    for (std::size_t i = 0; i < values.size(); i += 8) {
        const std::size_t n = std::min<std::size_t>(8, values.size() - i);
        const int address = (first + static_cast<int>(i)) * 2;
        std::vector<int> bytes{static_cast<int>(n * 2), address >> 8, address & 0xFF, 0};
        for (std::size_t k = 0; k < n; ++k) {
            bytes.push_back(values[i + k] & 0xFF);
            bytes.push_back(values[i + k] >> 8);
        }
        int sum = 0;
        text += ':';
        for (const int b : bytes) {
            std::snprintf(buffer, sizeof buffer, "%02X", b);
            text += buffer;
            sum += b;
        }
        std::snprintf(buffer, sizeof buffer, "%02X\n", (-sum) & 0xFF);
        text += buffer;
    }
    return text;
}

TEST(SourceRoundTripEdges, EveryWordValueAndAFullMkhexImage) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    test::TempDir dir;
    // Every 14-bit value, 8K at a time, as the whole program memory of a PIC16F877.
    for (const int base : {0x0000, 0x2000}) {
        SCOPED_TRACE(base);
        std::vector<int> values;
        for (int v = 0; v < 0x2000; ++v) values.push_back(base + v);
        test::writeFile(dir.file("all.hex"), inhx8m(0, values) + ":00000001FF\n");
        const RoundTrip trip = roundTrip(dir, dir.file("all.hex"), *findPart("16f877"));
        ASSERT_EQ(trip.input.size(), 0x2000u);
        expectSameWords(trip);
    }
    // A full 1024-word image from mkhex: 50 words of code, 974 of 3FFFh.
    std::string list;
    for (int i = 0; i < 1024; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "%04X\r\n", i < 50 ? (i % 2 == 0 ? 0x3000 | i : 0x0080 | (0x0C + i % 0x40)) : 0x3FFF);
        list += word;
    }
    test::writeFile(dir.file("image.hlo"), list);
    mkhex(dir.file("image.hlo"), dir.file("image.hex"));
    const RoundTrip image = roundTrip(dir, dir.file("image.hex"), *findPart("16f84"));
    ASSERT_EQ(image.input.size(), 1024u);
    expectSameWords(image);
    EXPECT_NE(image.source.find("        dw      0x3FFF                  ; ADDLW 0xFF (an assembler writes 3EFFh)\n"),
              std::string::npos);
}

TEST(SourceRoundTripEdges, DamagedFilesAndWordsAbove3FFFh) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    test::TempDir dir;
    const RoundTrip damaged = roundTrip(dir, kData + "/damaged.hex", *findPart("16f84"));
    EXPECT_GT(damaged.input.size(), 3u);
    expectSameWords(damaged);

    // Words above 3FFFh among good ones, EEPROM with gaps, ID words wider than a nibble.
    test::writeFile(dir.file("wide.hex"), inhx8m(0, {0x2803, 0xFFFF, 0x0008, 0x3FFF, 0x4123}) +
                                              inhx8m(0x2000, {0x1234, 0x0005}) + inhx8m(0x2007, {0x3F3A}) +
                                              inhx8m(0x2100, {0x41, 0x42}) + inhx8m(0x2110, {0x43}) +
                                              inhx8m(0x217E, {0x44, 0x45, 0x46}) + ":00000001FF\n");
    const RoundTrip wide = roundTrip(dir, dir.file("wide.hex"), *findPart("16f877"));
    expectSameWords(wide);
    EXPECT_EQ(wide.input.size(), 5u + 2u + 1u + 6u);
    EXPECT_EQ(wide.report,
              "in.hex: program word 0001h holds FFFFh, above 3FFFh: written as DW 0x3FFF (its low 14 bits)\n"
              "in.hex: program word 0004h holds 4123h, above 3FFFh: written as DW 0x0123 (its low 14 bits)\n"
              "in.hex: 2 program words above 3FFFh written as the low 14 bits; the rest assembles back "
              "to the same words\n");
    EXPECT_NE(wide.source.find("org     0x2120    ; EEPROM cell 0x10 (gpasm counts an ORG in the EEPROM area in bytes"),
              std::string::npos) << wide.source;

    // A cell from 80h on after a gap: no ORG of gpasm's reaches it; written for MPASM and reported.
    test::writeFile(dir.file("far.hex"), inhx8m(0x2100, {0x41}) + inhx8m(0x21F0, {0x42, 0x43}) + ":00000001FF\n");
    const RoundTrip far = roundTrip(dir, dir.file("far.hex"), *findPart("16f877"));
    EXPECT_EQ(far.output, (std::vector<std::pair<int, int>>{{0x2100, 0x41}}));
    EXPECT_NE(far.source.find(";       org     0x21F0\n;       de      0x42, 0x43\n"), std::string::npos) << far.source;
    EXPECT_EQ(far.report.substr(0, far.report.find('\n') + 1),
              "in.hex: EEPROM cell F0h follows a gap and lies beyond what gpasm's ORG reaches "
              "(cell 80h on): written for MPASM, commented out\n");
    EXPECT_EQ(far.report.substr(far.report.find('\n') + 1),
              "in.hex: 2 EEPROM cells that gpasm cannot place written for MPASM only; the rest "
              "assembles back to the same words\n");
}

// Random configuration words, ID locations and EEPROM contents with gaps, on
// every part: every word comes back, but for the EEPROM cells that gpasm's ORG
// cannot reach (a run after a gap from half the part's EEPROM on), which are
// reported, and written for MPASM only.
TEST(SourceRoundTripEdges, RandomConfigurationIdAndEepromOnEveryPart) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    test::TempDir dir;
    std::mt19937 random(18);  // the same cases every run
    for (const Part* part : kParts) {
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE(std::string(part->key) + " trial " + std::to_string(trial));
            std::string hex = inhx8m(0, {0x2800, 0x0008});
            hex += inhx8m(kConfigAddress, {static_cast<int>(random() % 0x4000)});
            std::vector<std::pair<int, int>> id;
            for (int i = 0; i < kIdWords; ++i) {
                if (random() % 4 == 0) continue;
                hex += inhx8m(kIdFirstAddress + i, {static_cast<int>(trial % 2 == 0 ? random() % 0x10 : random() % 0x4000)});
            }
            // Runs of set and unset cells, each 1 to 12 long.
            std::vector<int> lost;  // the addresses of the cells gpasm cannot place
            bool set = random() % 2 == 0;
            for (int cell = 0; cell < part->eepromBytes; set = !set) {
                const int length = std::min(1 + static_cast<int>(random() % 12), part->eepromBytes - cell);
                if (set) {
                    std::vector<int> bytes;
                    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<int>(random() % 0x100));
                    hex += inhx8m(kEepromFirstAddress + cell, bytes);
                    for (int i = 0; cell > 0 && cell >= part->eepromBytes / 2 && i < length; ++i) {
                        lost.push_back(kEepromFirstAddress + cell + i);
                    }
                }
                cell += length;
            }
            test::writeFile(dir.file("random.hex"), hex + ":00000001FF\n");
            const RoundTrip trip = roundTrip(dir, dir.file("random.hex"), *part);
            std::vector<std::pair<int, int>> expected;
            for (const auto& word : trip.input) {
                if (std::find(lost.begin(), lost.end(), word.first) == lost.end()) expected.push_back(word);
            }
            EXPECT_EQ(trip.input.size() - expected.size(), lost.size());
            EXPECT_EQ(trip.output, expected) << trip.source;
            if (!lost.empty()) {
                EXPECT_NE(trip.report.find(std::to_string(lost.size()) + " EEPROM cell"), std::string::npos) << trip.report;
            } else {
                EXPECT_EQ(trip.report, "");
            }
        }
    }
}

// Every CALL and GOTO word on every part: a branch whose field holds address
// bits beyond a small part's memory (2C05h on a PIC16F84 goes to 0005h) is
// written as its number, so that it assembles to the very same word.
TEST(SourceRoundTripEdges, EveryCallAndGotoWordOnEveryPart) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    test::TempDir dir;
    for (const Part* part : kParts) {
        const int block = std::min(part->programWords, 0x1000);
        for (int first = 0x2000; first < 0x3000; first += block) {
            SCOPED_TRACE(std::string(part->key) + " from " + std::to_string(first));
            std::vector<int> values;
            for (int v = first; v < first + block; ++v) values.push_back(v);
            test::writeFile(dir.file("branches.hex"), inhx8m(0, values) + ":00000001FF\n");
            const RoundTrip trip = roundTrip(dir, dir.file("branches.hex"), *part);
            ASSERT_EQ(trip.input.size(), static_cast<std::size_t>(block));
            expectSameWords(trip);
            EXPECT_EQ(trip.report, "");
        }
    }
    // The number, with the target in the comment.
    test::writeFile(dir.file("high.hex"), inhx8m(0, {0x2C02, 0x0008, 0x2805}) + ":00000001FF\n");
    const RoundTrip high = roundTrip(dir, dir.file("high.hex"), *findPart("16f84"));
    expectSameWords(high);
    EXPECT_NE(high.source.find("        GOTO    0x402                   ; to 0002h\n"), std::string::npos) << high.source;
}

// XC8's configuration word F0F5h: its 14 bits are written and come back.
TEST(SourceRoundTripEdges, AConfigurationWordWithBits14And15Set) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    test::TempDir dir;
    test::writeFile(dir.file("xc8.hex"), inhx8m(0, {0x2800}) + inhx8m(kConfigAddress, {0xF0F5}) + ":00000001FF\n");
    const RoundTrip trip = roundTrip(dir, dir.file("xc8.hex"), *findPart("16f877a"));
    expectSameWords(trip);
    EXPECT_EQ(trip.output.back(), (std::pair<int, int>{kConfigAddress, 0x30F5}));
    EXPECT_NE(trip.source.find("        ; the file holds F0F5h (line 2): bits 14-15, which the chip does not keep and "
                               "no assembler writes, are left out\n"),
              std::string::npos) << trip.source;
}

TEST(HeaderBitSymbol, EveryNamedBitOfEveryPartAsGpasmsHeadersDefineIt) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    EXPECT_EQ(headerBitSymbol("TO"), "NOT_TO");
    EXPECT_EQ(headerBitSymbol("GO/DONE"), "GO_DONE");
    EXPECT_EQ(headerBitSymbol("RP0"), "RP0");
    test::TempDir dir;
    for (const Part* part : kParts) {
        SCOPED_TRACE(part->key);
        std::string source = "        processor " + std::string(part->key) + "\n        #include <" +
                             std::string(part->header) + ">\n        org 0\n";
        std::vector<int> expected;
        for (const RegisterInfo& reg : part->registers) {
            for (int bit = 0; bit < 8; ++bit) {
                if (reg.bitName(bit).empty()) continue;
                source += "        dw " + headerBitSymbol(reg.bitName(bit)) + "\n";
                expected.push_back(bit);
            }
        }
        test::writeFile(dir.file("bits.asm"), source + "        end\n");
        ASSERT_TRUE(gpasm(dir, "-a inhx8m -o bits.hex bits.asm")) << test::readFile(dir.file("log"));
        DiagnosticList diagnostics;
        const Firmware bits = read(dir.file("bits.hex"), *part, diagnostics);
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bits.program[i].value, expected[i]) << i;
    }
}

// The enhanced core's programs: every memory (configuration words with
// bits 14-15 as the file holds them, ID, EEPROM from F000h) comes back; the
// compiler-style programs on seven parts among them.
TEST(SourceRoundTrip, EnhancedCorePrograms) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    for (const Program& p : {Program{"enhanced1938.asm", "16f1938"}, Program{"enhanced18323.asm", "16lf18323"},
                             Program{"enhanced_flow1938.asm", "16f1938"}, Program{"enhanced_style12f1822.asm", "12f1822"},
                             Program{"enhanced_style12f1572.asm", "12f1572"}, Program{"enhanced_style16f1459.asm", "16f1459"},
                             Program{"enhanced_style16f1704.asm", "16f1704"}, Program{"enhanced_style16f1789.asm", "16f1789"},
                             Program{"enhanced_style16f1938.asm", "16f1938"},
                             Program{"enhanced_style16lf18323.asm", "16lf18323"}}) {
        SCOPED_TRACE(p.path);
        const PartHandle part = lookupPart(p.device);
        if (part == nullptr) GTEST_SKIP() << "gputils' part files are not installed";
        test::TempDir dir;
        ASSERT_TRUE(gpasm(dir, "-I '" + kData + "/include' -o in.hex '" + kData + "/" + p.path + "'")) << test::readFile(dir.file("log"));
        const RoundTrip trip = roundTrip(dir, dir.file("in.hex"), *part);
        EXPECT_GT(trip.input.size(), 3u);
        expectSameWords(trip);
        EXPECT_EQ(trip.report, "");
    }
}

}  // namespace
}  // namespace tavik
