// tavik-cli check and devices, run as processes: the report's form, the exit
// status for errors, warnings and wrong usage, and JSON for tools.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "support/run_cli.h"
#include "support/test_files.h"

namespace {

using tavik::test::CliResult;
using tavik::test::runCli;
using tavik::test::TempDir;
using tavik::test::writeFile;

const std::string kData = TAVIK_TEST_DATA;

// Pins the whole report for a file without findings.
TEST(CliCheck, CleanFileSummaryWithDecodedConfiguration) {
    TempDir dir;
    const CliResult result = runCli(dir.path(), "check --device PIC16F84 '" + kData + "/check84.hex'");
    EXPECT_EQ(result.status, 0) << result.err;
    // The fields come from the low bits of 3FF1h, which end in 0001: bits 1-0 are 01 for XT, bit 2
    // clear turns the watchdog off, and bit 3 clear turns the power-up timer on, because that bit
    // is active low.
    EXPECT_EQ(result.out, kData + "/check84.hex: INHX32, PIC16F84: 0 errors, 0 warnings\n"
                                  "  program: 5 words, 0000h-0004h\n"
                                  "  config:  3FF1h FOSC=XT WDTE=OFF PWRTE=ON CP=OFF\n"
                                  "  ID:      0000h 0001h 0000h 0002h\n"
                                  "  EEPROM:  0 bytes\n");
}

TEST(CliCheck, ErrorsWarningsAndTheExitStatus) {
    TempDir dir;
    // The record is valid, its bytes 02h + 01h = 03h giving checksum FDh. The stray text and the
    // absent end record each draw a warning.
    writeFile(dir.file("warn.hex"), ":020000000100FD\nnote\n");
    // The same record with FCh as its checksum, one less than the sum asks for.
    writeFile(dir.file("bad.hex"), ":020000000100FC\n:00000001FF\n");
    const CliResult warned = runCli(dir.path(), "check warn.hex");
    // Warnings alone leave the status at 0.
    EXPECT_EQ(warned.status, 0);
    // The diagnostics come before the file's summary line, so the output is compared up to where
    // that line starts.
    EXPECT_EQ(warned.out.substr(0, warned.out.find("warn.hex: INHX8M")),
              "warn.hex:2:1: warning: text between records (line 2); it is not read\n"
              "warn.hex:2:1: warning: no end record (:00000001FF) after line 2; the file may be cut short\n");

    const CliResult failed = runCli(dir.path(), "check warn.hex bad.hex");
    // One file with an error decides the status for the whole run, even though warn.hex has none.
    EXPECT_EQ(failed.status, 1);
    // Column 14 is the checksum's first digit: the colon, two digits of count, four of address,
    // two of type and four of data fill columns 1 to 13.
    EXPECT_NE(failed.out.find("bad.hex:1:14: error: checksum: expected FDh, found FCh"), std::string::npos) << failed.out;

    // For "-" the report uses the name "standard input" where a file's name would stand.
    const CliResult piped = runCli(dir.path(), "check -", ":020000000100FC\n");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out.rfind("standard input:1:14: error: checksum", 0), 0u) << piped.out;

    const CliResult missing = runCli(dir.path(), "check none.hex");
    // A file that cannot be opened is a failed run, status 1, not wrong usage; its message goes to
    // standard error and not into the report.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tavik-cli: none.hex: cannot open the input file (error 2: No such file or directory)\n");
}

TEST(CliCheck, WrongUsageExitsWithTwo) {
    TempDir dir;
    const CliResult unknown = runCli(dir.path(), "check --device 16f8777a x.hex");
    // x.hex does not exist either, which would give status 1; the 2 shows that the part's name is
    // judged before the file is opened.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown part '16f8777a'; close names: 16f877, 16f877a"), std::string::npos)
        << unknown.err;
    // No file at all, then an option without its value: both are wrong usage.
    EXPECT_EQ(runCli(dir.path(), "check").status, 2);
    EXPECT_EQ(runCli(dir.path(), "check --device").status, 2);
}

TEST(CliCheck, JsonForTools) {
    TempDir dir;
    // The second record sets the configuration word: byte address 400Eh is word 2007h, and the
    // bytes 32 3F make 3F32h, which is 16178 in the JSON.
    writeFile(dir.file("bad.hex"), ":020000000100FC\n:02400E00323F3F\n:00000001FF\n");
    const CliResult result =
        runCli(dir.path(), "check --json --device 16f877a bad.hex '" + kData + "/check877.inhx8m.hex'");
    EXPECT_EQ(result.status, 1);
    // One array holds an object for each file in the order of the arguments, and it stays complete
    // when the status is 1. The record with the wrong checksum is left out, so bad.hex has 0
    // program words and null addresses, while its good configuration record is still decoded. What
    // a file does not set, such as the ID here, is null.
    EXPECT_EQ(result.out,
              "[\n"
              "{\"file\": \"bad.hex\", \"device\": \"16f877a\",\n"
              "  \"diagnostics\": [\n"
              "    {\"line\": 1, \"column\": 14, \"severity\": \"error\", \"kind\": \"checksum\", \"message\": "
              "\"checksum: expected FDh, found FCh; the record is left out\"}\n"
              "  ],\n"
              "  \"format\": \"inhx8m\",\n"
              "  \"program\": {\"words\": 0, \"first\": null, \"last\": null},\n"
              "  \"id\": null,\n"
              "  \"config\": {\"word\": 16178, \"fields\": {\"FOSC\": \"HS\", \"WDTE\": \"OFF\", \"PWRTE\": \"ON\", "
              "\"BOREN\": \"OFF\", \"LVP\": \"OFF\", \"CPD\": \"OFF\", \"WRT\": \"OFF\", \"DEBUG\": \"OFF\", "
              "\"CP\": \"OFF\"}},\n"
              "  \"eeprom\": {\"bytes\": 0}},\n"
              "{\"file\": \"" + kData + "/check877.inhx8m.hex\", \"device\": \"16f877a\",\n"
              "  \"diagnostics\": [],\n"
              "  \"format\": \"inhx8m\",\n"
              "  \"program\": {\"words\": 15, \"first\": 0, \"last\": 8191},\n"
              "  \"id\": [1, 2, 3, 4],\n"
              "  \"config\": {\"word\": 16178, \"fields\": {\"FOSC\": \"HS\", \"WDTE\": \"OFF\", \"PWRTE\": \"ON\", "
              "\"BOREN\": \"OFF\", \"LVP\": \"OFF\", \"CPD\": \"OFF\", \"WRT\": \"OFF\", \"DEBUG\": \"OFF\", "
              "\"CP\": \"OFF\"}},\n"
              "  \"eeprom\": {\"bytes\": 6}}\n"
              "]\n");
}

// A name cannot forge a line of the report, and JSON stays valid whatever
// bytes a name holds.
TEST(CliCheck, NamesAreQuotedInEveryLineAndEscapedInJson) {
    TempDir dir;
    // Printed as it is, the part after the line break would read as an error report about another
    // file.
    const std::string forged = "a\nb.hex:1:1: error: forged";
    writeFile(dir.file(forged), "text\n:020000000100FD\n:00000001FF\n");
    // Byte E9h followed by an ASCII letter or a dot is not valid UTF-8, so this name cannot be
    // copied into JSON unchanged.
    writeFile(dir.file("\xE9t\xE9.hex"), ":020000000100FD\n:00000001FF\n");
    // The shell's printf makes the line break, so the name reaches the program with the real
    // character in it.
    const CliResult text = runCli(dir.path(), "check \"$(printf 'a\\nb.hex:1:1: error: forged')\"");
    EXPECT_EQ(text.status, 0) << text.err;
    // One word decides no part: the candidates follow the summary.
    const std::string summary = "'a'$'\\n''b.hex:1:1: error: forged':1:1: warning: text between records (line 1); it is not read\n"
                                "'a'$'\\n''b.hex:1:1: error: forged': INHX8M: 0 errors, 1 warning\n"
                                "  program: 1 word, 0000h-0000h\n  config:  not set\n  ID:      not set\n  EEPROM:  0 bytes\n";
    // The name is expected in shell quoting, with the line break as $'\n', both in the diagnostic
    // and in the summary.
    EXPECT_EQ(text.out.substr(0, summary.size()), summary);
    // Searching from the summary's end and finding the text at that very position proves that
    // nothing stands between the two.
    EXPECT_EQ(text.out.find("  part:    not decided", summary.size()), summary.size()) << text.out;
    const CliResult json = runCli(dir.path(), "check --json \"$(printf '\\351t\\351.hex')\"");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.rfind("[\n{\"file\": \"\\udce9t\\udce9.hex\", ", 0), 0u) << json.out;
}

// Compilers' files: XC8's configuration word with bits 14-15 set is decoded
// (exit 0), CCS's trailer names the part it was built for, a linker's file
// without a word at 0000h gets a note.
TEST(CliCheck, CompilersFilesReadAsTheChipWouldTakeThem) {
    TempDir dir;
    // The bytes F2 FF make FFF2h. Without the top two bits it is 3FF2h, the value that the report
    // decodes. The warning points at column 10, where the record's data begins.
    writeFile(dir.file("xc8.hex"), ":020000000028D6\n:02400E00F2FFBF\n:00000001FF\n");
    const CliResult xc8 = runCli(dir.path(), "check --device 16f877a xc8.hex");
    EXPECT_EQ(xc8.status, 0);
    EXPECT_EQ(xc8.out, "xc8.hex:2:10: warning: configuration word FFF2h has bits 14-15 set, which the chip does not "
                       "keep; its 14 bits 3FF2h are read\n"
                       "xc8.hex: INHX8M, PIC16F877A: 0 errors, 1 warning\n"
                       "  program: 1 word, 0000h-0000h\n"
                       "  config:  3FF2h FOSC=HS WDTE=OFF PWRTE=ON BOREN=ON LVP=ON CPD=OFF WRT=OFF DEBUG=OFF CP=OFF\n"
                       "  ID:      not set\n  EEPROM:  0 bytes\n");

    // The trailer stands after the end record, in lines that begin with a semicolon.
    writeFile(dir.file("ccs.hex"), ":020000000028D6\n:00000001FF\n;PIC16F877\n;CRC=4A6C  CREATED=\"14-Dec-26 10:00\"\n");
    // With the part the trailer names, neither its lines nor their place after the end record draw
    // a warning.
    EXPECT_EQ(runCli(dir.path(), "check --device 16f877 ccs.hex").out.rfind("ccs.hex: INHX8M, PIC16F877: 0 errors, 0 warnings\n", 0), 0u);
    const CliResult ccs = runCli(dir.path(), "check --device 16f84a ccs.hex");
    EXPECT_EQ(ccs.status, 0);
    // A different part is a warning, not an error. Column 2 is the start of the part's name, just
    // after the semicolon.
    EXPECT_EQ(ccs.out.substr(0, ccs.out.find('\n') + 1),
              "ccs.hex:3:2: warning: the file says it was built for PIC16F877, not for the PIC16F84A it is read for\n");

    // The type 04 record makes the file INHX32. Byte address 0F00h is word 0780h, and that word is
    // 3FFFh: a word the file writes counts as present even when it equals the erased value.
    writeFile(dir.file("late.hex"), ":020000040000FA\n:020F0000FF3FB1\n:020F02000A28BB\n:00000001FF\n");
    const CliResult late = runCli(dir.path(), "check late.hex");
    EXPECT_EQ(late.status, 0);
    // A note is counted apart from errors and warnings, appears in the summary, and does not
    // change the status.
    EXPECT_EQ(late.out.substr(0, late.out.find("  program")),
              "late.hex:2:1: note: no word at 0000h: the reset vector is not set (the lowest program word is 0780h; "
              "the chip runs the erased words, 3FFFh, up to it)\n"
              "late.hex: INHX32: 0 errors, 0 warnings, 1 note\n");
    const CliResult lateJson = runCli(dir.path(), "check --json late.hex");
    EXPECT_NE(lateJson.out.find("{\"line\": 2, \"column\": 1, \"severity\": \"note\", \"kind\": \"no-reset\""),
              std::string::npos) << lateJson.out;
}
// Where no part file is found: only the built-in parts are known.
const std::string kNoGputils = "GPUTILS_HEADER_PATH=/nonexistent GPUTILS_LKR_PATH=/nonexistent";

TEST(CliDevices, ListsEveryPartWithItsMemories) {
    TempDir dir;
    // Without gputils' files: the fifteen built-in parts alone.
    const CliResult result = runCli(dir.path(), "devices", "", kNoGputils);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("PIC16F84               1024      1       64      2    68  p16f84.inc     built in  classic\n"),
              std::string::npos) << result.out;
    EXPECT_NE(result.out.find("PIC16F877A             8192      4      256      4   368  p16f877a.inc   built in  classic\n"),
              std::string::npos);
    // One heading line and fifteen parts.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 16);
    EXPECT_EQ(result.err, "");
}

TEST(CliDevices, GputilsPartsFollowTheBuiltInOnes) {
    TempDir dir;
    const CliResult text = runCli(dir.path(), "devices");
    // The source column shows whether gputils' files were found; without them there is nothing to
    // compare.
    if (text.out.find(" gputils ") == std::string::npos) GTEST_SKIP() << "gputils' part files are not installed";
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("PIC16F887              8192      4      256      4   368  p16f887.inc    gputils   classic\n"),
              std::string::npos) << text.out;
    EXPECT_NE(text.out.find("PIC12F675              1024      1      128      2    64  p12f675.inc    gputils   classic\n"),
              std::string::npos) << text.out;
    // The enhanced core's parts, with their own memories.
    EXPECT_NE(text.out.find("PIC16F1938            16384      8      256     32  1024  p16f1938.inc   gputils   enhanced\n"),
              std::string::npos) << text.out;
    // The search starts at the first gputils row, so a second entry for a built-in part would be
    // found. The space after the name keeps PIC16F84A from matching.
    EXPECT_EQ(text.out.find("PIC16F84 ", text.out.find(" gputils ")), std::string::npos);  // built in once
    const CliResult json = runCli(dir.path(), "devices --json");
    EXPECT_EQ(json.status, 0);
    // The built-in parts come first, so the output has to begin with this one.
    EXPECT_EQ(json.out.rfind("[\n  {\"part\": \"PIC16F84\", \"key\": \"16f84\", \"programWords\": 1024, \"pages\": 1, "
                             "\"eepromBytes\": 64, \"banks\": 2, \"ram\": 68, \"configWords\": 1, \"header\": "
                             "\"p16f84.inc\", \"source\": \"built-in\", \"core\": \"classic\"},\n", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("{\"part\": \"PIC16F887\", \"key\": \"16f887\", \"programWords\": 8192, \"pages\": 4, "
                            "\"eepromBytes\": 256, \"banks\": 4, \"ram\": 368, \"configWords\": 2, \"header\": "
                            "\"p16f887.inc\", \"source\": \"gputils\", \"core\": \"classic\"}"), std::string::npos);
    // For N parts the text has N + 1 lines with its heading, and the JSON has N + 2 with its two
    // brackets.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), std::count(text.out.begin(), text.out.end(), '\n') + 1);
}

TEST(CliDevices, EnhancedPartsAreCheckedAndListed) {
    TempDir dir;
    if (runCli(dir.path(), "devices").out.find("PIC16F1938 ") == std::string::npos) GTEST_SKIP() << "gputils' part files are not installed";
    // A word at 8007h is the first configuration word, EEPROM byte 0 is at
    // byte address 1E000h; bits 14-15 of the word set, as gpasm writes them.
    writeFile(dir.file("e.hex"), ":020000040000FA\n:0400000022008C014D\n:020000040001F9\n:02000E00E4FF0D\n"
                                 ":02E0000001001D\n:00000001FF\n");
    const CliResult check = runCli(dir.path(), "check --device 16f1938 e.hex");
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("  config:  3FE4h FOSC=INTOSC "), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("  EEPROM:  1 byte\n"), std::string::npos) << check.out;
    // Set bits 14-15 draw a warning on the PIC16F877A in the test above, but must not draw one
    // here.
    EXPECT_EQ(check.out.find("unused-bits"), std::string::npos) << check.out;
    const CliResult list = runCli(dir.path(), "list --device 16f1938 e.hex");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    // The name depends on the word before it: MOVLB 2 selects bank 2, so file address 0Ch means 2
    // * 80h + 0Ch = 10Ch, LATA, the 268 in the JSON below.
    EXPECT_NE(list.out.find("0001  018C                      CLRF    LATA\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n; configuration word\n8007  3FE4  FOSC=INTOSC"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n; EEPROM\nF000  01 --"), std::string::npos) << list.out;
    const CliResult json = runCli(dir.path(), "list --device 16f1938 --format json e.hex");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"register\": {\"address\": 268, \"name\": \"LATA\""), std::string::npos) << json.out;
    // The file sets neither the second configuration word nor the device ID; both keys are present
    // with null.
    EXPECT_NE(json.out.find("\"config2\": {\"word\": null"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"device_id\": null"), std::string::npos) << json.out;
}

TEST(CliDevices, APartWithoutDataNamesTheWayOut) {
    TempDir dir;
    struct Row {
        const char* command;
        const char* name;
    };
    // Two subcommands and two spellings: the message repeats the option as it was typed and then
    // gives the part's full name.
    for (const Row& row : {Row{"check --device 16f887 x.hex", "16f887"}, Row{"list --device PIC16F887 x.hex", "PIC16F887"}}) {
        const CliResult result = runCli(dir.path(), row.command, "", kNoGputils);
        EXPECT_EQ(result.status, 2) << row.command;
        // Only the beginning is compared, because the list of built-in parts goes on after the
        // last name here.
        EXPECT_EQ(result.err.rfind(std::string("tavik-cli: --device ") + row.name +
                                       ": no gputils data for PIC16F887 (install the gputils-common package, or set "
                                       "GPUTILS_HEADER_PATH and GPUTILS_LKR_PATH); built in: 16f84, 16f84a, 16f627",
                                   0),
                  0u)
            << result.err;
    }
}

}  // namespace
