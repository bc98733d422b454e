// Programs that gpasm builds for enhanced-core parts load into the right
// memories (program words above 2000h, ID at 8000h, configuration words from
// 8007h, EEPROM at F000h, byte address 1E000h), and `check` decodes every
// configuration word. Skipped when gpasm or the part files are not installed.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "common/byte_sink.h"
#include "listing/check_report.h"
#include "firmware/read_firmware.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

struct StringSink : ByteSink {
    std::string text;
    void write(std::string_view bytes) override { text.append(bytes); }
};

std::string assemble(const test::TempDir& dir, const char* name) {
    const std::string asmFile = std::string(TAVIK_TEST_DATA) + "/" + name + ".asm";
    const std::string hex = dir.file(std::string(name) + ".hex");
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -o '" + hex + "' '" + asmFile + "' >log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::readFile(dir.file("log"));
    return hex;
}

TEST(EnhancedFirmware, MemoriesOfThe16F1938) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const PartHandle part = lookupPart("16f1938");
    if (part == nullptr) GTEST_SKIP() << "gputils' part files are not installed";
    test::TempDir dir;
    const std::string hex = assemble(dir, "enhanced1938");
    ByteSource input(hex);
    DiagnosticList diagnostics;
    const Firmware f = readFirmware(input, part.get(), diagnostics);
    for (const Diagnostic& d : diagnostics.items) {
        // gpasm writes the enhanced configuration words with bits 14-15 set.
        EXPECT_EQ(d.kind, DiagnosticKind::UnusedBits) << d.message;
    }
    EXPECT_EQ(f.format, HexFormat::Inhx32);
    EXPECT_EQ(f.program[0].value, 0x31B8);       // movlp 0x38
    EXPECT_EQ(f.program[1].value, 0x2000);       // call 0x000 (page 7 through PCLATH)
    EXPECT_EQ(f.program[2].value, 0x33FF);       // bra $
    EXPECT_EQ(f.program[0x3800].value, 0x0022);  // movlb 2
    EXPECT_EQ(f.program[0x3803].value, 0x3FC3);  // movwi 3[FSR1]
    EXPECT_EQ(f.programSpan().count, 8);
    EXPECT_EQ(f.programSpan().last, 0x3804);
    EXPECT_EQ(f.id[0].value, 1);
    EXPECT_EQ(f.id[3].value, 4);
    EXPECT_EQ(f.config.value, 0x3FE4);
    EXPECT_EQ(f.config2.value, 0x1EFF);
    EXPECT_FALSE(f.deviceId.isSet());
    EXPECT_EQ(f.eepromCount(), 3);
    EXPECT_EQ(f.eeprom[2].value, 3);
}

TEST(EnhancedFirmware, CheckDecodesEveryConfigurationWord) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const PartHandle part = lookupPart("16lf18323");
    if (part == nullptr) GTEST_SKIP() << "gputils' part files are not installed";
    test::TempDir dir;
    const std::string hex = assemble(dir, "enhanced18323");
    StringSink out, errors;
    EXPECT_EQ(writeCheckReport({hex}, part.get(), CheckFormat::Text, out, errors), 0) << errors.text;
    EXPECT_NE(out.text.find("\n  config2: 3FF2h MCLRE=OFF PWRTE=OFF WDTE=OFF "), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\n  config3: 1FFFh WRT=OFF LVP=OFF\n"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\n  config4: 3FFFh CP=OFF CPD=OFF\n"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\n  dev ID:  not set\n"), std::string::npos) << out.text;
    StringSink json;
    writeCheckReport({hex}, part.get(), CheckFormat::Json, json, errors);
    EXPECT_NE(json.text.find("\"config4\": {\"word\": 16383, \"fields\": {\"CP\": \"OFF\", \"CPD\": \"OFF\"}}"), std::string::npos) << json.text;
    EXPECT_NE(json.text.find("\"device_id\": null"), std::string::npos);
}

// An address the part has not: the message names the enhanced memories.
TEST(EnhancedFirmware, OutsideTheMemoriesSaysWhereTheyAre) {
    const PartHandle part = lookupPart("12f1572");
    if (part == nullptr) GTEST_SKIP() << "gputils' part files are not installed";
    test::TempDir dir;
    const std::string hex = dir.file("far.hex");
    // Word 0900h (beyond 2K words) and EEPROM byte 0 at 1E000h (the part has none).
    test::writeFile(hex, ":02120000FF3FAE\n:020000040001F9\n:02E0000001001D\n:00000001FF\n");
    ByteSource input(hex);
    DiagnosticList diagnostics;
    readFirmware(input, part.get(), diagnostics);
    ASSERT_FALSE(diagnostics.items.empty());
    bool named = false;
    for (const Diagnostic& d : diagnostics.items) {
        if (d.kind == DiagnosticKind::Address &&
            d.message.find("program 0000h-07FFh, ID 8000h-8003h, device ID 8006h, configuration 8007h-8008h") != std::string::npos) {
            named = true;
        }
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace tavik
