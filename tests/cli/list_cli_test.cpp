// tavik-cli list, run as a process: usage and exit statuses, diagnostics on
// standard error, the output file, and JSON and CSV read back by Python's
// standard json and csv modules (skipped without python3).
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/run_cli.h"
#include "support/test_files.h"

namespace {

using tavik::test::CliResult;
using tavik::test::readFile;
using tavik::test::runCli;
using tavik::test::TempDir;
using tavik::test::writeFile;

// The tests below wrap this folder in single quotes, because the argument string of runCli is read
// by a shell and a space in the path would split it.
const std::string kData = TAVIK_TEST_DATA;

// An instruction holds only seven bits of a register address, so the right name depends on the
// bank set through STATUS. After the BSF of RP0 at 000Eh, operand 19h in word 0099h means 99h,
// SPBRG, and operand 0Ch in 168Ch means 8Ch, PIE1. Read in bank 0, the same words would name TXREG
// and PIR1.
TEST(CliList, TextNamesBankedRegistersBitsAndTargets) {
    TempDir dir;
    const CliResult result = runCli(dir.path(), "list --device 16f628 '" + kData + "/list628.hex'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const char* line : {
             "000E  1683  sub_000E:           BSF     STATUS, RP0             ; called from 0007h\n",
             "0010  0099                      MOVWF   SPBRG\n",
             "0012  0098                      MOVWF   TXSTA\n",
             "0013  168C                      BSF     PIE1, RCIE\n",
             "000A  2809                      GOTO    lbl_0009                ; to 0009h\n",
             "2007  3F61  FOSC=XT WDTE=OFF PWRTE=ON MCLRE=ON BOREN=ON LVP=OFF CPD=OFF CP=OFF\n",
         }) {
        // Each string holds a line's padding and line end too, so a shifted column fails here just
        // as a wrong name does.
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
    }
}

// Status 2 stands for a refused command line, 1 for an input that gives nothing to list, and 0 for
// a listing that was made, even if diagnostics came with it.
TEST(CliList, UsageDiagnosticsAndTheExitStatus) {
    TempDir dir;
    // Without --device the file is identified, so it must be there; standard
    // input cannot be read twice and needs --device.
    const CliResult noDevice = runCli(dir.path(), "list x.hex");
    EXPECT_EQ(noDevice.status, 1);
    EXPECT_NE(noDevice.err.find("x.hex: cannot open the input file"), std::string::npos) << noDevice.err;
    // The last argument is what the process reads on standard input. The record is a valid end of
    // file, so the refusal is about the missing part and not about the data.
    const CliResult noDeviceStdin = runCli(dir.path(), "list -", ":00000001FF\n");
    EXPECT_EQ(noDeviceStdin.status, 2);
    EXPECT_NE(noDeviceStdin.err.find("--device PART is required for standard input (a regular file"), std::string::npos) << noDeviceStdin.err;
    // There is no x.hex in this folder either, yet the status is 2 and not 1: a bad format or an
    // unknown part takes precedence over the missing file.
    EXPECT_EQ(runCli(dir.path(), "list --device 16f877 --format xml x.hex").status, 2);
    EXPECT_EQ(runCli(dir.path(), "list --device 16f8777 x.hex").status, 2);

    // Errors in the file: listed as far as it can be read (word 0 is lost, so nothing
    // is reached and the bank unknown), diagnostics as check prints them.
    writeFile(dir.file("bad.hex"), ":020000000100FC\n:02000200860175\n:00000001FF\n");
    // The bytes of the first record add up to 03h, so its checksum has to be FDh; the FCh found
    // there starts at column 14, the place the message gives. The second record is valid: byte
    // address 2 is word 1, and the bytes 86 01, low byte first, make 0186h.
    const CliResult damaged = runCli(dir.path(), "list --device 16f877 bad.hex -o out.txt");
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(damaged.err, "bad.hex:1:14: error: checksum: expected FDh, found FCh; the record is left out\n");
    // Operand 06h is PORTB in bank 0 and TRISB, at 86h, in bank 1. The instruction therefore keeps
    // the bare number and the comment offers both names.
    EXPECT_NE(readFile(dir.file("out.txt")).find("0001  0186                      CLRF    0x06                    ; PORTB or TRISB (bank unknown)\n"), std::string::npos)
        << readFile(dir.file("out.txt"));

    // Nothing readable: exit 1, the old output stays.
    writeFile(dir.file("junk.hex"), "not a hex file\n");
    // This run must come after the one on bad.hex and name the same out.txt: the PORTB line looked
    // for below can only be left over from that earlier run.
    const CliResult junk = runCli(dir.path(), "list --device 16f877 junk.hex -o out.txt");
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.err.find("junk.hex: nothing could be read"), std::string::npos) << junk.err;
    EXPECT_NE(readFile(dir.file("out.txt")).find("PORTB or TRISB"), std::string::npos);
    EXPECT_EQ(runCli(dir.path(), "list --device 16f877 none.hex").status, 1);

    const CliResult piped = runCli(dir.path(), "list --device 16f877 -", ":02000000860177\n:00000001FF\n");
    EXPECT_EQ(piped.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // header comes first. It also shows the words that replace a file name for piped input.
    EXPECT_EQ(piped.out.rfind("; PIC16F877, standard input (INHX8M): 1 program word\n", 0), 0u) << piped.out;
}

TEST(CliList, SourceSaysWhatNoAssemblerCanWrite) {
    TempDir dir;
    // Four data bytes make two words: FF FF is FFFFh, which does not fit in 14 bits, and 08 00 is
    // 0008h, RETURN. The second word is there to show that the rest of the file is still written.
    writeFile(dir.file("wide.hex"), ":04000000FFFF0800F6\n:00000001FF\n");
    const CliResult result = runCli(dir.path(), "list --device 16f84 --format source wide.hex");
    EXPECT_EQ(result.status, 0);
    // Standard error is compared whole, so order matters: the reader's diagnostic at column 10,
    // where the data bytes start, then one line for the word, then the count.
    EXPECT_EQ(result.err,
              "wide.hex:1:10: error: word 0000h above 3FFFh (FFFFh at 0000h), wider than 14 bits; left out\n"
              "tavik-cli list: wide.hex: program word 0000h holds FFFFh, above 3FFFh: written as DW 0x3FFF (its low "
              "14 bits)\n"
              "tavik-cli list: wide.hex: 1 program word above 3FFFh written as the low 14 bits; the rest assembles "
              "back to the same words\n");
    EXPECT_NE(result.out.find("        processor 16f84\n        #include <p16f84.inc>\n"), std::string::npos);
    // RETURN has to follow the dw line directly. The wide word still takes up address 0, otherwise
    // RETURN would move from address 1 and the code after it would shift.
    EXPECT_NE(result.out.find("        dw      0x3FFF                  ; FFFFh in the file (line 1), wider than 14 "
                              "bits: no assembler can write it; its low 14 bits\n        RETURN\n"),
              std::string::npos)
        << result.out;
}

// The JSON keeps the first 10 000 diagnostics and says how many there were.
TEST(CliList, JsonSaysHowManyDiagnosticsThereWere) {
    TempDir dir;
    std::string text = ":020000000100FD\n";
    // Each copy carries FCh where FDh is due and gives one diagnostic, so 10003 copies go three
    // past the limit. The valid record before them leaves one word to list.
    for (int i = 0; i < 10003; ++i) text += ":020000000100FC\n";
    writeFile(dir.file("many.hex"), text + ":00000001FF\n");
    const CliResult result = runCli(dir.path(), "list --device 16f84 --format json many.hex");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\n\"diagnostics_total\": 10003,\n\"diagnostics\": [\n"), std::string::npos);
    std::size_t kept = 0;
    // The step moves one character past the start of a match; without it find would return the
    // same position for ever.
    for (std::size_t at = 0; (at = result.out.find("\"kind\": \"checksum\"", at)) != std::string::npos; ++at) ++kept;
    EXPECT_EQ(kept, 10000u);
    // With no diagnostics both keys are still written, and the closing brace in the expected text
    // shows that the list is the last member of the object.
    const CliResult clean = runCli(dir.path(), "list --device 16f877 --format json '" + kData + "/list877.hex'");
    EXPECT_NE(clean.out.find("\n\"diagnostics_total\": 0,\n\"diagnostics\": []}\n"), std::string::npos);
}

// A name with a line end stays on its line in every header, report and source
// comment, so it can neither forge a diagnostic nor add a line of source.
TEST(CliList, NamesAreQuotedInHeadersAndComments) {
    TempDir dir;
    // The third line is a comment naming another part. It brings the warning at 3:2, so the quoted
    // name is tested in a warning as well as in an error.
    writeFile(dir.file("a\nb.hex"), ":04000000FFFF0800F6\n:00000001FF\n;PIC16F877\n");
    // The shell runs printf, which turns the backslash and n into a real line end; the double
    // quotes keep the result a single argument.
    const std::string name = "\"$(printf 'a\\nb.hex')\"";
    const CliResult text = runCli(dir.path(), "list --device 16f84 " + name);
    // The name appears as three adjoining quoted pieces that a shell such as bash joins into one
    // word. The count is 1 because FFFFh is left out and only RETURN remains.
    EXPECT_EQ(text.out.rfind("; PIC16F84, 'a'$'\\n''b.hex' (INHX8M): 1 program word\n", 0), 0u) << text.out;
    const CliResult source = runCli(dir.path(), "list --device 16f84 --format source " + name);
    EXPECT_EQ(source.out.rfind("; PIC16F84 firmware from 'a'$'\\n''b.hex' (inhx8m), as source", 0), 0u) << source.out;
    EXPECT_EQ(source.err,
              "'a'$'\\n''b.hex':1:10: error: word 0000h above 3FFFh (FFFFh at 0000h), wider than 14 bits; left out\n"
              "'a'$'\\n''b.hex':3:2: warning: the file says it was built for PIC16F877, not for the PIC16F84 it is "
              "read for\n"
              "tavik-cli list: 'a'$'\\n''b.hex': program word 0000h holds FFFFh, above 3FFFh: written as DW 0x3FFF (its "
              "low 14 bits)\n"
              "tavik-cli list: 'a'$'\\n''b.hex': 1 program word above 3FFFh written as the low 14 bits; the rest "
              "assembles back to the same words\n");
}

// Reads the JSON with json.load and the CSV with csv.DictReader and checks
// that both say the same of every word, with the values the source wrote.
const char* kReadBack = R"PY(
import csv, json, sys
listing = json.load(open(sys.argv[1], encoding="utf-8"))
rows = list(csv.DictReader(open(sys.argv[2], newline="", encoding="utf-8")))
assert listing["device"] == "16f877" and listing["format"] == "inhx8m", listing["device"]
assert set(listing) >= {"file", "device", "format", "program", "id", "config", "eeprom", "diagnostics"}
program = listing["program"]
assert len(program) == len(rows) == 105, (len(program), len(rows))
def text(v): return "" if v is None else str(v).lower() if isinstance(v, bool) else str(v)
for word, row in zip(program, rows):
    reg = word["register"] or {}
    for key, value in [("address", word["address"]), ("word", word["word"]), ("label", word["label"]),
                       ("mnemonic", word["mnemonic"]), ("operands", word["operands"]),
                       ("register_address", reg.get("address")), ("register_name", reg.get("name")),
                       ("register_candidates", " ".join(reg.get("candidates", []))), ("bit", word["bit"]),
                       ("target", word["target"]), ("comment", word["comment"]), ("reached", word["reached"]),
                       ("from", " ".join(str(a) for a in word["from"]))]:
        assert row[key] == text(value), (key, row[key], value)
by = {w["address"]: w for w in program}
assert by[0x3A]["register"] == {"address": 0x87, "name": "TRISC", "candidates": ["TRISC"]}, by[0x3A]
assert by[0x42]["register"]["name"] == "EECON1" and by[0x42]["bit"] == "RD", by[0x42]
assert by[0x2D]["target"] == 0x900 and by[0x2D]["operands"] == "sub_0900", by[0x2D]
assert by[0x2F]["mnemonic"] == "BSF" and by[0x2F]["operands"] == "PCLATH, 4", by[0x2F]
assert by[0x900]["label"] == "sub_0900" and by[0x1A00]["label"] == "sub_1A00"
assert "computed jump" in by[0x48]["comment"], by[0x48]
assert listing["config"]["word"] == 0x3F32 and listing["config"]["fields"]["FOSC"] == "HS"
assert listing["eeprom"] == [{"address": 0, "byte": 1}, {"address": 1, "byte": 2},
                             {"address": 2, "byte": 111}, {"address": 3, "byte": 107}]
assert listing["id"] is None and listing["diagnostics"] == [] and listing["names"] is None
assert by[0x900]["from"] == [0x2D, 0x1A08], by[0x900]
cells = {r["address"]: r for r in listing["registers"]}
assert cells[0x87] == {"address": 0x87, "name": "TRISC", "reads": [], "writes": [0x3A], "maybe": []}, cells[0x87]
for r in listing["registers"]:
    for a in r["reads"] + r["writes"] + r["maybe"]:
        assert by[a]["register"] is not None, (r, a)
print("ok")
)PY";

TEST(CliList, JsonAndCsvReadBackByStandardReaders) {
    if (std::string(TAVIK_PYTHON).empty()) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    const std::string hex = "'" + kData + "/list877.hex'";
    ASSERT_EQ(runCli(dir.path(), "list --device 16f877 --format json " + hex + " -o l.json").status, 0);
    ASSERT_EQ(runCli(dir.path(), "list --device 16f877 --format csv " + hex + " -o l.csv").status, 0);
    // CSV cells are all strings, so the script turns each JSON value into text before comparing:
    // null becomes an empty cell, true becomes lower case, and lists are joined with spaces.
    writeFile(dir.file("read_back.py"), kReadBack);
    // The script opens its files by bare name, hence the cd. A failed assertion ends Python with a
    // nonzero status, and its message goes to log, which is shown on failure.
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_PYTHON +
                                "' read_back.py l.json l.csv >log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir.file("log"));
}

}  // namespace
