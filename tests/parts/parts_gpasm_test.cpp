// The part tables against the register definitions gpasm uses: for every part,
// a program of `dw NAME` lines (each register, each named bit, each
// configuration symbol) assembled with the part's header must hold the
// address, bit number and configuration value the tables give, and the
// addresses the header marks as reaching nothing must be unimplemented.
// Skipped when gpasm is not installed.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "firmware/read_firmware.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

struct Expected {
    std::string what;  // for the failure message
    int value;
};

// `dw` of the header's spelling of a datasheet name: TO is NOT_TO there, GO/DONE is GO_NOT_DONE.
void addName(std::string& source, std::vector<Expected>& expected, const std::string& name, int value,
             const std::string& what) {
    std::string slashed = name;
    if (const auto slash = slashed.find('/'); slash != std::string::npos) slashed.replace(slash, 1, "_NOT_");
    source += "  ifdef " + slashed + "\n  dw " + slashed + "\n  else\n  ifdef NOT_" + name + "\n  dw NOT_" + name +
              "\n  else\n  dw 0x3FFF\n  endif\n  endif\n";
    expected.push_back({what, value});
}

class PartAgainstGpasm : public ::testing::TestWithParam<const Part*> {};

TEST_P(PartAgainstGpasm, RegistersBitsAndConfigurationSymbols) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const Part& part = *GetParam();
    const std::string processor = std::string(part.header.substr(0, part.header.size() - 4));  // "p16f877a"
    std::string source = "  list p=" + processor.substr(1) + "\n  include \"" + std::string(part.header) +
                         "\"\n  errorlevel -302\n  org 0\n";
    std::vector<Expected> expected;
    for (const RegisterInfo& reg : part.registers) {
        addName(source, expected, std::string(reg.name), reg.address, std::string(reg.name) + " address");
        for (int bit = 0; bit < 8; ++bit) {
            if (reg.bitName(bit).empty()) continue;
            addName(source, expected, std::string(reg.bitName(bit)), bit,
                    std::string(reg.name) + " bit " + std::string(reg.bitName(bit)));
        }
    }
    for (const ConfigField& field : part.configFields) {
        for (const ConfigSetting& setting : field.settings) {
            // The header's value has the field's bits as the setting says and every other bit 1.
            source += "  dw " + std::string(setting.symbol) + "\n";
            expected.push_back({std::string(field.name) + "=" + std::string(setting.name) + " " +
                                    std::string(setting.symbol),
                                (kMaxWordValue & ~field.mask) | setting.bits});
        }
    }
    source += "  end\n";

    test::TempDir dir;
    test::writeFile(dir.file("facts.asm"), source);
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM +
                                "' -a inhx8m -o facts.hex facts.asm >gpasm.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(dir.file("gpasm.log"));
    ByteSource input(dir.file("facts.hex"));
    DiagnosticList diagnostics;
    const Firmware firmware = readFirmware(input, nullptr, diagnostics);
    ASSERT_TRUE(diagnostics.items.empty()) << diagnostics.items[0].message;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(firmware.program[i].value, expected[i].value) << part.name << ": " << expected[i].what;
    }
}

// gpasm's header marks the register file addresses that reach nothing
// (__BADRAM) up to the top of RAM (__MAXRAM): exactly those must be
// unimplemented in the tables, through registers, general RAM and mirrors.
TEST_P(PartAgainstGpasm, UnimplementedAddressesAsTheHeaderMarksThem) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const Part& part = *GetParam();
    const std::string gpasm = TAVIK_GPASM;
    const std::string headerPath =
        gpasm.substr(0, gpasm.rfind("/bin/")) + "/share/gputils/header/" + std::string(part.header);
    std::istringstream header(test::readFile(headerPath));
    ASSERT_FALSE(header.str().empty()) << headerPath;
    std::vector<bool> bad(static_cast<std::size_t>(part.banks * kBankSize), false);
    int maxRam = -1;
    std::string line;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string directive;
        std::string range;
        if (!(words >> directive >> range) || (directive != "__MAXRAM" && directive != "__BADRAM")) continue;
        // H'0050'-H'007F' or H'0007'
        const int first = std::stoi(range.substr(2, 4), nullptr, 16);
        const int last = range.size() > 8 ? std::stoi(range.substr(10, 4), nullptr, 16) : first;
        if (directive == "__MAXRAM") maxRam = first;
        if (directive != "__BADRAM") continue;
        for (int address = first; address <= last; ++address) bad[static_cast<std::size_t>(address)] = true;
    }
    ASSERT_GT(maxRam, 0);
    for (int address = 0; address < part.banks * kBankSize; ++address) {
        const bool unimplemented = ramCell(part, address).kind == RamKind::Unimplemented;
        const bool expected = address > maxRam || bad[static_cast<std::size_t>(address)];
        EXPECT_EQ(unimplemented, expected) << part.name << " address " << std::hex << address;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPart, PartAgainstGpasm, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<const Part*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
}  // namespace tavik
