// `tavik-cli identify`, and list and check without --device or with a wrong
// one, run as a process on programs gpasm builds at test time.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parts/gputils_catalogue.h"
#include "support/run_cli.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using test::CliResult;
using test::runCli;
using test::TempDir;
using test::writeFile;

bool haveGpasmAndParts() {
    return std::string(TAVIK_GPASM).size() > 0 && !gputilsPartKeys(gputilsFolders(), true).empty();
}

// Assembles `source` to NAME.hex in `dir`; false when gpasm fails.
bool assemble(TempDir& dir, const std::string& name, const std::string& source, bool enhanced) {
    writeFile(dir.file(name + ".asm"), source);
    const std::string command = std::string("'") + TAVIK_GPASM + "' -q -a " + (enhanced ? "inhx32" : "inhx8m") + " -o '" +
                                dir.file(name + ".hex") + "' '" + dir.file(name + ".asm") + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The first class's parts and core in `identify --json`'s answer.
struct FirstClass {
    std::vector<std::string> parts;
    std::string core;
};

FirstClass firstClass(const std::string& json) {
    FirstClass first;
    static const std::regex candidate(R"re(\{"parts": \[([^\]]*)\], "core": "(\w+)")re");
    std::smatch match;
    if (!std::regex_search(json, match, candidate)) return first;
    first.core = match[2];
    static const std::regex key(R"re("([0-9a-z]+)")re");
    const std::string list = match[1];
    for (std::sregex_iterator it(list.begin(), list.end(), key), end; it != end; ++it) first.parts.push_back((*it)[1]);
    return first;
}

bool holds(const std::vector<std::string>& parts, const std::string& key) {
    return std::find(parts.begin(), parts.end(), key) != parts.end();
}

struct Program {
    const char* name;
    const char* part;      // the part it is built for, expected in the first class
    const char* notFirst;  // a close part the evidence rules out ("" for none)
    bool enhanced;
    const char* body;      // after the header, config and reset vector
};

// Pairs that differ only in memory size (16F627A/628A, 16F874A/877A) or in
// one peripheral (16F877/877A: the comparator; 12F629/675: the A/D converter;
// 16F873A/874A: PORTD), the classic and the enhanced core.
const Program kPrograms[] = {
    {"f628a_big", "16f628a", "16f627a", false,
     "        banksel CMCON\n        movlw 7\n        movwf CMCON\n        banksel TXSTA\n        clrf TXSTA\n"
     "        banksel VRCON\n        clrf VRCON\n        goto far\n        org 0x500\nfar:    goto far\n"},
    {"f877a_cmp", "16f877a", "16f877", false,
     "        banksel CMCON\n        movlw 7\n        movwf CMCON\n        banksel CVRCON\n        clrf CVRCON\n"
     "        banksel PORTD\n        clrf PORTD\n        banksel TRISD\n        clrf TRISD\n        goto $\n"},
    {"f877a_big", "16f877a", "16f874a", false,
     "        banksel CMCON\n        clrf CMCON\n        banksel TRISD\n        clrf TRISD\n        pagesel far\n        goto far\n"
     "        org 0x1800\nfar:    goto $\n"},
    {"f874a_portd", "16f874a", "16f873a", false,
     "        __CONFIG _HS_OSC & _WDT_OFF & _LVP_OFF\n        banksel CMCON\n        clrf CMCON\n        banksel PORTD\n        clrf PORTD\n        banksel TRISE\n"
     "        clrf TRISE\n        goto $\n"},
    {"f675_adc", "12f675", "12f629", false,
     "        banksel ANSEL\n        clrf ANSEL\n        banksel ADCON0\n        clrf ADCON0\n        banksel CMCON\n"
     "        movlw 7\n        movwf CMCON\n        goto $\n"},
    {"f84a_eeprom", "16f84a", "16f877a", false,
     "        __CONFIG _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF\n        banksel EECON1\n        bsf EECON1, RD\n        banksel EEDATA\n        movf EEDATA, W\n        movwf 0x0C\n"
     "        incf 0x0D, F\n        goto $\n"},
    {"f1938", "16f1938", "", true,
     "        banksel LCDCON\n        clrf LCDCON\n        banksel CCP5CON\n        clrf CCP5CON\n        banksel ANSELA\n"
     "        clrf ANSELA\n        bra $\n"},
};

TEST(CliIdentify, RanksGpasmBuiltProgramsOfASpreadOfParts) {
    if (!haveGpasmAndParts()) GTEST_SKIP() << "gpasm or gputils' part files missing";
    TempDir dir;
    for (const Program& program : kPrograms) {
        const std::string source = std::string("        processor ") + program.part + "\n        #include <p" + program.part +
                                   ".inc>\n        errorlevel -302, -305\n        org 0\n" + program.body + "        end\n";
        ASSERT_TRUE(assemble(dir, program.name, source, program.enhanced)) << program.name << "\n" << source;
        const CliResult result = runCli(dir.path(), std::string("identify --json ") + program.name + ".hex");
        ASSERT_EQ(result.status, 0) << result.err;
        const FirstClass first = firstClass(result.out);
        EXPECT_EQ(first.core, program.enhanced ? "enhanced" : "classic") << program.name;
        EXPECT_TRUE(holds(first.parts, program.part)) << program.name << ": " << result.out;
        if (*program.notFirst != '\0') EXPECT_FALSE(holds(first.parts, program.notFirst)) << program.name << ": " << result.out;
    }
}

// The JSON keys are a public interface: an object per file, at most ten
// classes, each with its parts, core, score and evidence.
TEST(CliIdentify, JsonKeysAndAtMostTenCandidates) {
    TempDir dir;
    writeFile(dir.file("one.hex"), ":020000000000FE\n:00000001FF\n");  // a lone NOP fits every part
    const CliResult result = runCli(dir.path(), "identify --json one.hex " + std::string(TAVIK_TEST_DATA) + "/crossing84.hex");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("[\n  {\"file\": \"one.hex\", \"identified\": null, \"candidates\": [\n    {\"parts\": [", 0), 0u)
        << result.out;
    EXPECT_NE(result.out.find("\"identified\": \"16f84\""), std::string::npos) << result.out;
    const std::size_t second = result.out.find("{\"file\"", result.out.find("{\"file\"") + 1);
    std::size_t classes = 0;
    for (std::size_t at = result.out.find("{\"parts\""); at < second; at = result.out.find("{\"parts\"", at + 1)) ++classes;
    EXPECT_GE(classes, 1u);
    EXPECT_LE(classes, 10u);
    static const std::regex shape(R"re(\{"parts": \["[0-9a-z]+"[^\]]*\], "core": "(classic|enhanced)", "score": [01]\.\d\d, "evidence": \[")re");
    EXPECT_TRUE(std::regex_search(result.out, shape)) << result.out;

    const CliResult text = runCli(dir.path(), "identify " + std::string(TAVIK_TEST_DATA) + "/crossing84.hex");
    EXPECT_NE(text.out.find("crossing84.hex: PIC16F84 (identified; give --device to choose)\n  1. 16f84/"), std::string::npos)
        << text.out;
    EXPECT_EQ(runCli(dir.path(), "identify missing.hex").status, 1);
}

// Without --device: list and check take the part the evidence decides, and say so.
TEST(CliIdentify, ListAndCheckSayTheyIdentifiedThePart) {
    TempDir dir;
    const std::string file = std::string(TAVIK_TEST_DATA) + "/crossing84.hex";
    const CliResult text = runCli(dir.path(), "list " + file);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.rfind("; PIC16F84 (identified; give --device to choose), ", 0), 0u) << text.out;
    const CliResult json = runCli(dir.path(), "list --format json " + file);
    EXPECT_NE(json.out.find("\"device\": \"16f84\", \"device_identified\": true"), std::string::npos) << json.out.substr(0, 200);
    const CliResult given = runCli(dir.path(), "list --format json --device 16f84 " + file);
    EXPECT_EQ(given.out.find("device_identified"), std::string::npos);
    const CliResult check = runCli(dir.path(), "check " + file);
    EXPECT_NE(check.out.find(", PIC16F84 (identified; give --device to choose): "), std::string::npos) << check.out;
    const CliResult checkJson = runCli(dir.path(), "check --json " + file);
    EXPECT_NE(checkJson.out.find("\"device\": \"16f84\", \"device_identified\": true"), std::string::npos) << checkJson.out;
}

// When the evidence does not decide, list stops with the candidates (exit 2,
// nothing written) and check checks against the largest memories and names them.
TEST(CliIdentify, UndecidedListExitsTwoAndCheckNamesTheCandidates) {
    TempDir dir;
    writeFile(dir.file("one.hex"), ":020000000000FE\n:00000001FF\n");
    const CliResult list = runCli(dir.path(), "list -o out.txt one.hex");
    EXPECT_EQ(list.status, 2);
    EXPECT_NE(list.err.find("one.hex: which part the file is for is not decided ("), std::string::npos) << list.err;
    EXPECT_NE(list.err.find("\n  1. "), std::string::npos) << list.err;
    EXPECT_NE(list.err.find("give --device PART to choose\n"), std::string::npos) << list.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
    const CliResult check = runCli(dir.path(), "check one.hex");
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("one.hex: INHX8M: 0 errors"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("  part:    not decided ("), std::string::npos) << check.out;
    const CliResult checkJson = runCli(dir.path(), "check --json one.hex");
    EXPECT_NE(checkJson.out.find("\"device\": null, \"device_identified\": false, \"candidates\": ["), std::string::npos)
        << checkJson.out;
}

// A --device that strong evidence contradicts: both commands warn on standard
// error, name the better parts, and go on with the part given.
TEST(CliIdentify, AWrongDeviceIsSaid) {
    TempDir dir;
    const std::string file = std::string(TAVIK_TEST_DATA) + "/list628.hex";
    for (const char* command : {"list", "check"}) {
        const CliResult result = runCli(dir.path(), std::string(command) + " --device 16f84 " + file);
        EXPECT_EQ(result.status, 0) << command << ": " << result.err;
        EXPECT_NE(result.err.find(std::string("tavik-cli ") + command + ": " + file + ": warning: the file does not fit the "
                                  "PIC16F84: configuration word 2007h 3F61h: CP does not decode; better: 16f627/"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("going on with the PIC16F84"), std::string::npos) << result.err;
        EXPECT_NE(result.out.find("PIC16F84"), std::string::npos) << result.out.substr(0, 200);
    }
    const CliResult right = runCli(dir.path(), "list --device 16f628 " + file);
    EXPECT_EQ(right.err.find("does not fit"), std::string::npos) << right.err;
}

}  // namespace
}  // namespace tavik
