// Programs that gpasm builds for the PIC16F84, 16F628 and 16F877 check clean,
// with the configuration word decoded to what their __CONFIG line says, and
// the INHX8M and INHX32 forms of each give the same model. Skipped when gpasm
// is not installed.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "firmware/read_firmware.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// One row of the table: a source to build and what reading the result must give. The raw word and
// its decoded text are both held here, so a fault in decoding shows apart from one in reading.
struct Program {
    const char* name;    // tests/data/NAME.asm
    const char* device;
    std::uint16_t config;
    const char* fields;  // what the __CONFIG line asks for
    // words counts the program words that are set, not the distance from first to last: check628
    // has 8 words and yet reaches 0x7FF.
    int words, first, last, eeprom;
    bool id;
};

// Joins the fields as FIELD=SETTING with one blank between them and none at the ends. They come in
// the order decodeConfig gives, so the fields text of a Program has to follow that order.
std::string decoded(const Part& part, std::uint16_t word) {
    std::string text;
    for (const DecodedField& field : decodeConfig(part, word)) {
        text += (text.empty() ? "" : " ") + std::string(field.field) + "=" + std::string(field.setting);
    }
    return text;
}

// ADD_FAILURE is not fatal: the diagnostics are all reported and the firmware is still returned,
// so the caller's own checks run as well.
Firmware readClean(const std::string& path, const Part& part) {
    ByteSource input(path);
    DiagnosticList diagnostics;
    Firmware firmware = readFirmware(input, &part, diagnostics);
    for (const Diagnostic& d : diagnostics.items) ADD_FAILURE() << path << ":" << d.line << ": " << d.message;
    return firmware;
}

class GpasmProgram : public ::testing::TestWithParam<Program> {};

TEST_P(GpasmProgram, ChecksCleanInBothFormatsWithItsConfiguration) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const Program& p = GetParam();
    const Part& part = *findPart(p.device);
    test::TempDir dir;
    const std::string asmFile = std::string(TAVIK_TEST_DATA) + "/" + p.name + ".asm";
    // Both builds run in the temporary directory, so their output lands there. The first names no
    // format and is expected to give INHX32, the second asks for INHX8M. The && stops at a build
    // that fails, and >> keeps the first build's log.
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -o i32.hex '" + asmFile +
                                "' >log 2>&1 && '" + TAVIK_GPASM + "' -a inhx8m -o i8m.hex '" + asmFile + "' >>log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(dir.file("log"));

    const Firmware inhx32 = readClean(dir.file("i32.hex"), part);
    const Firmware inhx8m = readClean(dir.file("i8m.hex"), part);
    EXPECT_EQ(inhx32.format, HexFormat::Inhx32);
    EXPECT_EQ(inhx8m.format, HexFormat::Inhx8m);
    ASSERT_TRUE(inhx32.config.isSet());
    EXPECT_EQ(inhx32.config.value, p.config);
    EXPECT_EQ(decoded(part, inhx32.config.value), p.fields);
    const Firmware::Span span = inhx32.programSpan();
    EXPECT_EQ(span.count, p.words);
    EXPECT_EQ(span.first, p.first);
    EXPECT_EQ(span.last, p.last);
    EXPECT_EQ(inhx32.eepromCount(), p.eeprom);
    EXPECT_EQ(inhx32.hasId(), p.id);

    // Leaves the line of a cell out, since the two formats may put a word on different lines. The
    // index runs over a, so b must be at least as long, as it is when both were read for one part.
    auto same = [](const std::vector<FirmwareCell>& a, const std::vector<FirmwareCell>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].isSet() != b[i].isSet() || a[i].value != b[i].value) return false;
        }
        return true;
    };
    EXPECT_TRUE(same(inhx32.program, inhx8m.program));
    EXPECT_TRUE(same(inhx32.id, inhx8m.id));
    EXPECT_TRUE(same(inhx32.eeprom, inhx8m.eeprom));
    EXPECT_EQ(inhx32.config.value, inhx8m.config.value);

    // The committed copies are what gpasm makes of the source.
    EXPECT_EQ(test::readFile(dir.file("i32.hex")), test::readFile(std::string(TAVIK_TEST_DATA) + "/" + p.name + ".hex"));
    EXPECT_EQ(test::readFile(dir.file("i8m.hex")),
              test::readFile(std::string(TAVIK_TEST_DATA) + "/" + p.name + ".inhx8m.hex"));
}

// The name is both the file name in the test data and the name of the test, so it may hold only
// characters that gtest takes in a test name.
INSTANTIATE_TEST_SUITE_P(
    ThreeFamilies, GpasmProgram,
    ::testing::Values(Program{"check84", "16f84", 0x3FF1, "FOSC=XT WDTE=OFF PWRTE=ON CP=OFF", 5, 0, 4, 0, true},
                      Program{"check628", "16f628", 0x3F54,
                              "FOSC=INTOSCIO WDTE=ON PWRTE=ON MCLRE=OFF BOREN=ON LVP=OFF CPD=OFF CP=OFF", 8, 0, 0x7FF,
                              3, false},
                      Program{"check877", "16f877", 0x3F32,
                              "FOSC=HS WDTE=OFF PWRTE=ON BOREN=OFF LVP=OFF CPD=OFF WRT=ON DEBUG=OFF CP=OFF", 15, 0,
                              0x1FFF, 6, true}),
    [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
