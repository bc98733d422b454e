// tavik-cli run as a process on fixtures.
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/cp932_texts.h"
#include "support/run_cli.h"
#include "support/test_files.h"

namespace {

using tavik::test::readFile;
using tavik::test::TempDir;
using tavik::test::writeFile;

using Result = tavik::test::CliResult;
using tavik::test::runCli;

// One word, 3086h at address 0, written low byte first as 86 30, and the end record; both lines
// end in CR LF.
const std::string kRecords = ":02000000863048\r\n:00000001FF\r\n";

TEST(CliUnhex, DefaultsEchoAndStandardStreams) {
    TempDir dir;
    // unhex without file names reads inhx8m.obj and writes hexhlo.obj.
    writeFile(dir.file("inhx8m.obj"), kRecords);
    const Result result = runCli(dir.path(), "unhex --echo");
    EXPECT_EQ(result.status, 0) << result.err;
    // One line for each record, the end record included; the first number counts words, so two
    // data bytes show as 1.
    EXPECT_EQ(result.out, " 1             0 \n 0             0 \n");
    const std::string expected = tavik::test::hexHLo(std::map<int, std::string>{{0, "3086"}});
    EXPECT_EQ(readFile(dir.file("hexhlo.obj")), expected);

    // A dash stands for standard input and then for standard output; the list must be the same as
    // the one in the file.
    const Result piped = runCli(dir.path(), "unhex - -", kRecords);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, expected);

    const Result cut = runCli(dir.path(), "unhex - -", ":020000");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "tavik-cli: standard input: the file ends inside the record that starts on line 1\n");
    // Nothing may reach standard output before the input has proved complete, or a later program
    // in the pipe would take a partial list.
    EXPECT_EQ(cut.out, "");
}

struct FailedRun {
    std::string arguments;
    // Compared in full, line end included.
    std::string message;  // on standard error
};

// Runs each command in a folder that holds cut.hex (its input ends inside a
// record), good.hex, short.hlo (1023 words), odd.hlr (ten characters) and an
// old output old.out: each must exit with 1 and its message and leave the
// folder as it was.
void expectFailedRunsChangeNoFile(const std::string& cutRecords, std::initializer_list<FailedRun> runs) {
    TempDir dir;
    writeFile(dir.file("cut.hex"), cutRecords);
    writeFile(dir.file("good.hex"), kRecords);
    // A word takes six characters in the list, four digits and CR LF, so cutting six off the front
    // leaves 1023 of 1024 words.
    writeFile(dir.file("short.hlo"), tavik::test::hexHLo(std::map<int, std::string>{}).substr(6));
    writeFile(dir.file("odd.hlr"), "3FFF0183\r\n");
    writeFile(dir.file("old.out"), "old");
    for (const FailedRun& run : runs) {
        const Result result = runCli(dir.path(), run.arguments);
        EXPECT_EQ(result.status, 1) << run.arguments;
        EXPECT_EQ(result.err, run.message);
        // The folder is shared by all the runs, so this is checked after each one: a failed run
        // must not have emptied or replaced an output that was there before.
        EXPECT_EQ(readFile(dir.file("old.out")), "old");
        // The full list of names also reveals a new output file or a temporary file that was left
        // behind.
        EXPECT_EQ(dir.entries(),
                  (std::vector<std::string>{"cut.hex", "good.hex", "odd.hlr", "old.out", "short.hlo"}));
    }
}

TEST(CliUnhex, FailuresChangeNoFile) {
    // The record announces two data bytes and ends after the first.
    expectFailedRunsChangeNoFile(":0200000086", {
        {"unhex missing.hex old.out", "tavik-cli: missing.hex: cannot open the input file (error 2: No such file or directory)\n"},
        {"unhex good.hex nowhere/out.obj",
         "tavik-cli: nowhere/out.obj: cannot create the output file (error 2: No such file or directory)\n"},
        {"unhex cut.hex old.out", "tavik-cli: cut.hex: the file ends inside the record that starts on line 1\n"},
    });
}

TEST(CliConverters, FailuresChangeNoFile) {
    // No run here uses cut.hex, so it is empty. In the second row the input is faulty too, but the
    // output that cannot be created is what gets reported. The last row names no output: mkhex's
    // default, inhx8m.obj, must not appear in the folder.
    expectFailedRunsChangeNoFile("", {
        {"wordjoin missing.hlo old.out",
         "tavik-cli: missing.hlo: cannot open the input file (error 2: No such file or directory)\n"},
        {"wordsplit odd.hlr nowhere/out.obj",
         "tavik-cli: nowhere/out.obj: cannot create the output file (error 2: No such file or directory)\n"},
        {"wordsplit odd.hlr old.out", "tavik-cli: odd.hlr: the length, 10 characters, is not a multiple of four\n"},
        {"mkhex short.hlo old.out", "tavik-cli: short.hlo: the list holds 1023 words; 1024 are needed\n"},
        {"mkhex short.hlo", "tavik-cli: short.hlo: the list holds 1023 words; 1024 are needed\n"},
    });
}

TEST(CliConverters, DefaultsAsTheWindowsAndStandardStreams) {
    TempDir dir;
    // The first and the last word are set, so both ends of the list are checked; the lower-case
    // digits show whether a converter changes their case.
    const std::string list = tavik::test::hexHLo(std::map<int, std::string>{{0, "2805"}, {1023, "abcd"}});
    const std::string run = tavik::test::runOf(list);
    writeFile(dir.file("hexhlo.obj"), list);
    writeFile(dir.file("hexhl.obj"), run);

    const Result join = runCli(dir.path(), "wordjoin");
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(readFile(dir.file("hexhlr.obj")), run);
    // Without this, the list written above would still be there, and the comparison would hold
    // even if wordsplit wrote nothing.
    std::remove(dir.file("hexhlo.obj").c_str());
    const Result split = runCli(dir.path(), "wordsplit");
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(readFile(dir.file("hexhlo.obj")), list);
    // Reads the hexhlo.obj that wordsplit has just written, so the three runs form a chain.
    const Result records = runCli(dir.path(), "mkhex");
    EXPECT_EQ(records.status, 0) << records.err;
    const std::string hex = readFile(dir.file("inhx8m.obj"));
    // A record of 16 data bytes has 45 characters: the colon, 8 digits of count, address and type,
    // 32 of data, 2 of checksum and CR LF. Word 2805h appears as 0528, low byte first.
    EXPECT_EQ(hex.substr(0, 45), ":100000000528FF3FFF3FFF3FFF3FFF3FFF3FFF3F11\r\n");
    // The last eight words start at 1016, byte address 07F0h. The digits of abcd change places as
    // bytes but keep their lower case, while the checksum is in upper case.
    EXPECT_EQ(hex.substr(hex.size() - 45), ":1007F000FF3FFF3FFF3FFF3FFF3FFF3FFF3FcdabCF\r\n");
    EXPECT_TRUE(join.out.empty() && split.out.empty() && records.out.empty());

    const struct {
        std::string arguments;
        std::string input;
        std::string output;
    } piped[] = {
        {"wordjoin - -", list, run},
        {"wordsplit - -", run, list},
        {"mkhex - -", list, hex},
    };
    // The same three conversions through pipes must give exactly what the files held.
    for (const auto& c : piped) {
        const Result result = runCli(dir.path(), c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << c.arguments << result.err;
        EXPECT_EQ(result.out, c.output) << c.arguments;
    }
}

const std::string kData = TAVIK_TEST_DATA;
const std::string kGolden = TAVIK_TEST_GOLDEN;

TEST(CliDisasm, DefaultsAreTavikTextAndShiftJis) {
    TempDir dir;
    // disasm without file names reads work.obj and writes disasm.prn.
    writeFile(dir.file("work.obj"), readFile(kData + "/crossing84.hex"));
    const Result result = runCli(dir.path(), "disasm");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string listing = readFile(dir.file("disasm.prn"));
    // Word 4 of the program stores to 0Ch: general RAM on F84, no label.
    const std::string line4 = " 008C    4  MOVWF   0Ch  ; " + tavik::test::kGeneralRamCp932.cp932 + " \r\n";
    // The line end in front ties the match to the start of a line, so the text cannot match in the
    // middle of a longer one.
    EXPECT_NE(listing.find("\r\n" + line4), std::string::npos);
    // Exactly the input and the listing: no intermediate file may remain.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"disasm.prn", "work.obj"}));
}

TEST(CliDisasm, ProgramsLayoutsEncodingsAndStandardStreams) {
    TempDir dir;
    const struct {
        std::string arguments;
        std::string stdinFile;  // fed on standard input when not empty
        std::string golden;
    } cases[] = {
        {"disasm --program tavik-r1 '" + kData + "/crossing84.hex' out.prn", "", "crossing84.tavik-r1.text.prn"},
        {"disasm --layout csv --program tavik-mid-r2 '" + kData + "/serial628.hex' out.prn", "",
         "serial628.tavik-mid-r2.csv.prn"},
        {"disasm --program tavik-max-r2 --layout asm --encoding sjis - out.prn", "logger877.hex",
         "logger877.tavik-max-r2.asm.prn"},
        {"disasm --program tavik-max --encoding utf8 - -", "logger877.hex", "logger877.tavik-max.text.utf8.prn"},
    };
    for (const auto& c : cases) {
        const std::string input = c.stdinFile.empty() ? "" : readFile(kData + "/" + c.stdinFile);
        const Result result = runCli(dir.path(), c.arguments, input);
        EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
        // The last argument decides where the listing went. The third case reads standard input
        // but writes out.prn, so a filled stdinFile does not tell.
        const std::string listing = c.arguments.ends_with(" -") ? result.out : readFile(dir.file("out.prn"));
        // Compared inside EXPECT_TRUE, so a difference prints the arguments and not two whole
        // listings.
        EXPECT_TRUE(listing == readFile(kGolden + "/" + c.golden)) << c.arguments;
    }
}

TEST(CliDisasm, EchoPrintsTheWindowLines) {
    TempDir dir;
    // Damaged records do not fail the run: the status is 0 and the listing is still written.
    const Result result = runCli(dir.path(), "disasm --echo --program tavik-mid '" + kData + "/damaged.hex' out.prn");
    EXPECT_EQ(result.status, 0) << result.err;
    // The echo goes to standard output and the listing to its file; each has its own golden file.
    EXPECT_EQ(result.out, readFile(kGolden + "/damaged.tavik-mid.echo.txt"));
    EXPECT_EQ(readFile(dir.file("out.prn")), readFile(kGolden + "/damaged.tavik-mid.text.prn"));
}

TEST(CliDisasm, LeavesAFileNamedTempHloAlone) {
    TempDir dir;
    writeFile(dir.file("work.obj"), kRecords);
    // A file of the user's with this name must be neither overwritten nor deleted, whatever the
    // run needs for its intermediate list.
    writeFile(dir.file("temp.hlo"), "the user's own file");
    EXPECT_EQ(runCli(dir.path(), "disasm").status, 0);
    EXPECT_EQ(readFile(dir.file("temp.hlo")), "the user's own file");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"disasm.prn", "temp.hlo", "work.obj"}));
}

TEST(CliDisasm, FailuresChangeNoFile) {
    expectFailedRunsChangeNoFile(":02000000863048\r\n:0200020086", {
        {"disasm", "tavik-cli: work.obj: cannot open the input file (error 2: No such file or directory)\n"},
        {"disasm missing.hex old.out",
         "tavik-cli: missing.hex: cannot open the input file (error 2: No such file or directory)\n"},
        {"disasm good.hex nowhere/out.prn",
         "tavik-cli: nowhere/out.prn: cannot create the output file (error 2: No such file or directory)\n"},
        {"disasm --echo cut.hex old.out", "tavik-cli: cut.hex: the file ends inside the record that starts on line 2\n"},
    });
}

TEST(Cli, WrongUsageExitsWithTwo) {
    TempDir dir;
    // Each says what is wrong, under the program's name.
    for (const char* arguments : {"", "frobnicate", "unhex --bogus", "unhex a b c", "disasm --program tavik-r3",
                                  "disasm --layout html", "disasm --encoding latin1", "disasm a b c", "mkhex a b c",
                                  "wordjoin --echo", "help frobnicate"}) {
        const Result result = runCli(dir.path(), arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.err.rfind("tavik-cli: ", 0), 0u) << arguments << ": " << result.err;
    }
    // Wrong usage is found before any output is created.
    EXPECT_TRUE(dir.entries().empty());
    const std::string subcommands = "The subcommands are disasm, unhex, wordjoin, wordsplit, mkhex, devices, check, list, "
                                    "identify, names and help; 'tavik-cli help COMMAND' tells more.\n";
    // Without a valid subcommand the message lists them all; an error inside a subcommand points
    // to that subcommand's help instead.
    EXPECT_EQ(runCli(dir.path(), "").err, "tavik-cli: a subcommand is required\n" + subcommands);
    EXPECT_EQ(runCli(dir.path(), "frobnicate").err, "tavik-cli: 'frobnicate' is not a subcommand\n" + subcommands);
    EXPECT_EQ(runCli(dir.path(), "disasm --layout html").err,
              "tavik-cli: --layout: html not in {asm,csv,text}\n'tavik-cli help disasm' tells more.\n");
}

TEST(Cli, HelpNamesTheExitStatusesAndEachProgramsPart) {
    TempDir dir;
    const Result all = runCli(dir.path(), "help");
    EXPECT_EQ(all.status, 0);
    const Result dashHelp = runCli(dir.path(), "--help");
    EXPECT_EQ(dashHelp.status, 0);
    // The subcommand and the option must print the same text, here and for disasm below.
    EXPECT_EQ(all.out, dashHelp.out);
    EXPECT_NE(all.out.find("Exit status: 0 success, 1 a failed run"), std::string::npos) << all.out;
    const Result disasm = runCli(dir.path(), "help disasm");
    EXPECT_EQ(disasm.status, 0);
    EXPECT_EQ(disasm.out, runCli(dir.path(), "disasm --help").out);
    EXPECT_NE(disasm.out.find("tavik-max, tavik-max-r2 for the PIC16F877"), std::string::npos) << disasm.out;
    const Result version = runCli(dir.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("tavik-cli"), std::string::npos);
}

}  // namespace

namespace {

TEST(CliDisasm, SaysWhatTheListingLeavesOutAndWritesTheSameFile) {
    TempDir dir;
    const struct {
        const char* name;
        std::string input;
        std::string warning;  // after "tavik-cli: FILE: warning: "
    } cases[] = {
        {"none.hex", "no records here\r\n",
         "no Intel HEX record in the file, so every word is 3FFF (tavik-cli check tells what the file holds)"},
        {"beyond.hex", ":02000000863048\r\n:04080000863086306C\r\n:02400E00F23F7F\r\n:00000001FF\r\n",
         "2 words of program memory after word 1023 not listed (tavik-cli list --device PART lists the whole "
         "program)"},
        {"inhx32.hex", ":020000040000FA\r\n:02000000863048\r\n:00000001FF\r\n",
         "1 record of a type other than 00 and 01 read as data, the first on line 1 (INHX32's address records are "
         "type 04; tavik-cli check and tavik-cli list read them as they are)"},
    };
    for (const auto& c : cases) {
        writeFile(dir.file(c.name), c.input);
        const Result result = runCli(dir.path(), std::string("disasm ") + c.name + " out.prn");
        EXPECT_EQ(result.status, 0) << c.name;
        // The warning goes to standard error, under the name of the input file.
        EXPECT_EQ(result.err, "tavik-cli: " + std::string(c.name) + ": warning: " + c.warning + "\n");
        // The listing is the windows' own, word for word.
        const Result piped = runCli(dir.path(), "disasm - -", c.input);
        // The piped run gives the listing on standard output; equality shows that the warning's
        // text does not get into it.
        EXPECT_EQ(readFile(dir.file("out.prn")), piped.out) << c.name;
    }
    // The configuration word, the ID locations and the EEPROM lie beyond the
    // program memory: a whole gpasm program draws no warning.
    EXPECT_EQ(runCli(dir.path(), "disasm " + std::string(TAVIK_TEST_DATA) + "/crossing84.hex out.prn").err, "");
}

}  // namespace
