// The names file: written text read back gives the same bytes, bad entries
// are reported with their line and left out, and names that could not stand
// in source (not an identifier, an assembler word, a header symbol, another
// label's or cell's name) are refused with the reason.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "firmware/read_firmware.h"
#include "listing/list_writers.h"
#include "listing/listing_names.h"
#include "listing/names_file.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

const std::string kData = TAVIK_TEST_DATA;

// Serves as one of the two inputs and as the expected output, so the layout counts to the byte:
// keys in alphabetical order, one space of indent a level, each data range on one line. Addresses
// are padded by kind: four hex digits for program words, three for registers, two for EEPROM
// cells.
const char* const kWritten =
    "{\n"
    " \"comments\": {\n"
    "  \"0x0813\": \"9600 baud at 4 MHz\"\n"
    " },\n"
    " \"data\": [\n"
    "  [\"0x0300\", \"0x033F\"]\n"
    " ],\n"
    " \"device\": \"16f877a\",\n"
    " \"eeprom\": {\n"
    "  \"0x00\": \"serial_hi\"\n"
    " },\n"
    " \"entries\": [\n"
    "  \"0x0767\"\n"
    " ],\n"
    " \"labels\": {\n"
    "  \"0x0813\": \"uart_init\"\n"
    " },\n"
    " \"registers\": {\n"
    "  \"0x022\": \"phase\",\n"
    "  \"0x0A0\": \"rx_count\"\n"
    " },\n"
    " \"tavik\": 1\n"
    "}\n";

TEST(NamesFile, TheKeysReadAndWrittenBackByteForByte) {
    // The compact form a person may write reads the same as the written form.
    const std::string compact =
        R"({"tavik": 1, "device": "16f877a",
 "labels": {"0x0813": "uart_init"},
 "registers": {"0x022": "phase", "0x0A0": "rx_count"},
 "eeprom": {"0x00": "serial_hi"},
 "comments": {"0x0813": "9600 baud at 4 MHz"},
 "entries": ["0x0767"],
 "data": [["0x0300", "0x033F"]]})";
    // Both spellings must give the same names and the same written text. The compact one has its
    // keys in another order, so a match with kWritten shows that the writer sets the order itself
    // rather than keeping the input's.
    for (const std::string& text : {compact, std::string(kWritten)}) {
        std::vector<NamesProblem> problems;
        const ProgramNames names = parseNames(text, problems);
        // front() on an empty vector would be undefined, but gtest evaluates the streamed message
        // just when the expectation fails, that is, when there is a problem to show.
        EXPECT_TRUE(problems.empty()) << problems.front().message;
        EXPECT_EQ(names.labels.at(0x813).text, "uart_init");
        EXPECT_EQ(names.registers.at(0xA0).text, "rx_count");
        EXPECT_EQ(names.data, (std::vector<std::pair<int, int>>{{0x300, 0x33F}}));
        EXPECT_EQ(namesText(names), kWritten);
    }
    // With no names set, the sections are still written, as empty objects and lists, along with
    // the empty device and the version key.
    EXPECT_EQ(namesText(ProgramNames{}), "{\n \"comments\": {},\n \"data\": [],\n \"device\": \"\",\n \"eeprom\": {},\n"
                                         " \"entries\": [],\n \"labels\": {},\n \"registers\": {},\n \"tavik\": 1\n}\n");
    // A comment with quotes and a line end survives the round trip.
    ProgramNames odd;
    // The quotes, the line end and the backslash all need escaping in JSON; the last two bytes are
    // one UTF-8 character and must not be split or changed. The 0 is the entry's line number, for
    // a name that came from no file.
    odd.comments[5] = {"say \"hi\"\nthen \\ go \xC3\xA9", 0};
    std::vector<NamesProblem> problems;
    // Compares the text alone: the entry read back carries the line it was read from, not the 0
    // set above. at() throws if the comment was lost, which fails the test too.
    EXPECT_EQ(parseNames(namesText(odd), problems).comments.at(5).text, odd.comments[5].text);
}

TEST(NamesFile, BadEntriesAreReportedWithTheirLineAndLeftOut) {
    const std::string text = "{\"tavik\": 1,\n"
                             " \"labels\": {\"0x10\": \"ok\",\n"
                             "   \"zz\": \"bad_address\",\n"
                             "   \"0x11\": 5},\n"
                             " \"entries\": [\"0x20\", \"nope\"],\n"
                             " \"data\": [[\"0x40\"], [\"0x50\", \"0x4F\"], [\"0x60\", \"0x61\"]],\n"
                             " \"colour\": \"red\"}\n";
    std::vector<NamesProblem> problems;
    const ProgramNames names = parseNames(text, problems);
    EXPECT_EQ(names.labels.size(), 1u);
    EXPECT_EQ(names.entries, std::set<int>{0x20});
    EXPECT_EQ(names.data, (std::vector<std::pair<int, int>>{{0x60, 0x61}}));
    std::vector<int> lines;
    for (const NamesProblem& p : problems) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 6, 7}));

    // Not JSON at all: nothing is used, the line where reading stopped is said.
    problems.clear();
    EXPECT_TRUE(parseNames("{\"labels\": {\n\"0x1\": \"a\",,\n}}", problems).empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    problems.clear();
    // Valid JSON, but a list where an object is needed, so it gives one problem and no names.
    EXPECT_TRUE(parseNames("[1, 2]", problems).empty());
    EXPECT_EQ(problems.size(), 1u);
}

TEST(NamesFile, IdentifiersAnAssemblerTakes) {
    struct Row {
        const char* name;
        bool ok;
    };
    // Reserved words are refused in either case, as movwf and END show. The last name has 34
    // characters, all of kinds that are accepted in the shorter names, so its length is what rules
    // it out.
    for (const Row& row : std::vector<Row>{{"uart_init", true}, {"_x1", true}, {"a", true}, {"1st", false},
                                           {"", false}, {"has space", false}, {"dash-ed", false}, {"movwf", false},
                                           {"END", false}, {"cblock", false}, {"W", false}, {"banksel", false},
                                           {"x234567890123456789012345678901234", false}}) {
        EXPECT_EQ(identifierProblem(row.name).empty(), row.ok) << row.name;
    }
}

// Reads and analyses the test program for the PIC16F628. The firmware goes back through the
// reference because a listing needs it next to the analysis. Hints have to be passed here, since
// they change what the analysis finds.
Analysis list628(Firmware& firmware, const AnalysisHints& hints = {}) {
    const Part& part = *findPart("16f628");
    ByteSource input(kData + "/list628.hex");
    DiagnosticList diagnostics;
    firmware = readFirmware(input, &part, diagnostics);
    return analyse(firmware, part, false, hints);
}

TEST(ListingNames, ClashesAreRefusedWithTheReason) {
    Firmware firmware;
    const Analysis analysis = list628(firmware);
    ProgramNames names;
    // The number after each name is its line in the names file, which the messages repeat. Two
    // addresses ask for uart_init: 000Eh keeps it and 0010h is refused. 0007h asks for sub_0018,
    // the label already generated for 0018h.
    names.labels = {{0x0E, {"uart_init", 2}}, {0x05, {"PORTB", 3}}, {0x10, {"uart_init", 4}}, {0x07, {"sub_0018", 5}},
                    {0x09, {"loop", 6}}, {0x700, {"far", 7}}, {0x08, {"goto", 8}}, {0x02, {"unset", 15}}};
    // Labels take their names before registers do, so loop stays with 0009h and register A0h is
    // refused it.
    names.registers = {{0x20, {"flags", 9}}, {0xA0, {"loop", 10}}, {0x121, {"RP0", 11}}, {0x120, {"spare", 12}},
                       {0x07, {"nothing", 13}}};
    names.comments = {{0x0E, {"set up\nthe UART", 14}}};
    std::vector<NamesProblem> problems;
    const ListingNames checked = checkNames(names, analysis, problems);
    EXPECT_EQ(checked.labels, (std::map<int, std::string>{{0x0E, "uart_init"}, {0x09, "loop"}}));
    EXPECT_EQ(checked.registers, (std::map<int, std::string>{{0x20, "flags"}, {0x120, "spare"}}));
    // The line end became a space: a comment shares a line with its instruction, and a second line
    // would be read as source.
    EXPECT_EQ(checked.comments.at(0x0E), "set up the UART");
    std::string all;
    for (const NamesProblem& p : problems) all += std::to_string(p.line) + " " + p.message + "\n";
    // Nine of the thirteen names are refused, one row for each. A row is the start of a message
    // with its line number, searched for in the joined text, so the order of the reports does not
    // matter here.
    for (const char* why : {"3 \"labels\": 0005h \"PORTB\": a register, bit or symbol of p16f628.inc; left out",
                            "4 \"labels\": 0010h \"uart_init\": already the label of 000Eh; left out",
                            "5 \"labels\": 0007h \"sub_0018\": already the label of 0018h", "7 \"labels\": 0700h \"far\": no program word there",
                            "8 \"labels\": 0008h \"goto\": a word the assembler reserves",
                            "15 \"labels\": 0002h \"unset\": no program word there",
                            "10 \"registers\": 00A0h \"loop\": already the label of 0009h",
                            "11 \"registers\": 0121h \"RP0\": a register, bit or symbol",
                            "13 \"registers\": 0007h \"nothing\": no register or RAM cell"}) {
        EXPECT_NE(all.find(why), std::string::npos) << why << "\n" << all;
    }
}

// Names replace generated labels, branch operands and register operands in
// every format; a comment stands on its line; data words are DW.
TEST(ListingNames, NamesInEveryFormat) {
    Firmware firmware;
    // The hints are the entries, none here, then the data ranges: words 001Eh to 001Fh are
    // declared data, which brings the DW lines expected below.
    const Analysis analysis = list628(firmware, AnalysisHints{{}, {{0x1E, 0x1F}}});
    ProgramNames names;
    names.labels = {{0x0E, {"uart_init", 0}}};
    // An instruction holds the low 7 bits of a register address, 18h for 98h, so finding this name
    // on a MOVWF shows that the bank known to the analysis was used for the lookup.
    names.registers = {{0x98, {"tx_setup", 0}}};
    names.comments = {{0x0E, {"9600 baud", 0}}};
    std::vector<NamesProblem> problems;
    ListingNames checked = checkNames(names, analysis, problems);
    // Set after checkNames, which is not given the file's name; the text heading and the JSON
    // "names" field print it.
    checked.file = "fw.hex.tavik.json";
    ASSERT_TRUE(problems.empty());
    const std::vector<Diagnostic> none;
    StringSink text, json, csv, source;
    const ListingInput input{"fw.hex", firmware, analysis, none, nullptr, 0, &checked};
    writeTextListing(input, text);
    writeJsonListing(input, json);
    writeCsvListing(input, csv);
    writeSourceListing(input, source);
    EXPECT_NE(text.text.find("names from fw.hex.tavik.json\n"), std::string::npos) << text.text;
    // The user's comment follows the note the listing makes itself, after a semicolon, and does
    // not replace it.
    EXPECT_NE(text.text.find("000E  1683  uart_init:          BSF     STATUS, RP0             ; called from 0007h; 9600 baud"), std::string::npos) << text.text;
    EXPECT_NE(text.text.find("CALL    uart_init"), std::string::npos);
    EXPECT_NE(text.text.find("MOVWF   tx_setup\n"), std::string::npos);
    // The generated label must be gone from the operands as well as from its own line.
    EXPECT_EQ(text.text.find("sub_000E"), std::string::npos);
    EXPECT_NE(text.text.find("DW      0x"), std::string::npos);
    EXPECT_NE(json.text.find("\"names\": \"fw.hex.tavik.json\""), std::string::npos);
    EXPECT_NE(json.text.find("\"label\": \"uart_init\""), std::string::npos);
    // JSON gives addresses in decimal: 152 is 98h.
    EXPECT_NE(json.text.find("{\"address\": 152, \"name\": \"tx_setup\""), std::string::npos) << json.text;
    EXPECT_NE(csv.text.find(",uart_init,BSF,"), std::string::npos);
    // The source has to define the register name with an equ before it can assemble; a label is
    // defined by standing at its word.
    EXPECT_NE(source.text.find("tx_setup        equ     0x098\n"), std::string::npos) << source.text;
    EXPECT_NE(source.text.find("uart_init:"), std::string::npos);
    EXPECT_NE(source.text.find("        CALL    uart_init"), std::string::npos) << source.text;
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// Entries reach code the analysis cannot follow, data ranges are never code,
// and the source written with every kind of name and comment assembles back
// to the same words.
TEST(ListingNames, EntriesDataAndTheSourceRoundTrip) {
    const std::string gpasm = TAVIK_GPASM;
    if (gpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    test::TempDir dir;
    // The words fall at 0000h (goto), then 0005h movf, 0006h movwf PCL, 0007h hidden, 0008h to
    // 000Ah, 000Bh goto hidden, and the three dw at 000Ch to 000Eh. The last two of those, 0008h
    // and 2805h, would read as RETURN and GOTO 0005h if taken for code.
    test::writeFile(dir.file("fw.asm"), "        processor 16f84\n        #include <p16f84.inc>\n"
                                        "        org 0\n        goto main\n        org 5\n"
                                        "main:   movf 0x0C, w\n        movwf PCL\n"  // a jump through a pointer
                                        "hidden: bsf STATUS, RP0\n        clrf TRISB\n        bcf STATUS, RP0\n"
                                        "        movwf 0x0D\n        goto hidden\n"
                                        "        dw 0x1234, 0x0008, 0x2805\n        end\n");
    // Both assemblies use this same command and format, since the two hex files are compared as
    // text at the end.
    const std::string assemble = "cd '" + dir.path().string() + "' && '" + gpasm + "' -a inhx8m ";
    ASSERT_EQ(std::system((assemble + "fw.asm >log 2>&1").c_str()), 0) << test::readFile(dir.file("log"));
    const Part& part = *findPart("16f84");
    DiagnosticList diagnostics;
    ByteSource input(dir.file("fw.hex"));
    const Firmware firmware = readFirmware(input, &part, diagnostics);
    // Without hints the path ends at the write to PCL. The goto at 000Bh does lead to 0007h, but
    // is itself reached just from there.
    EXPECT_FALSE(analyse(firmware, part).at(7).state.reached);

    std::vector<NamesProblem> problems;
    const ProgramNames names = parseNames(R"({"entries": ["0x0007"], "data": [["0x000C", "0x000E"]],
 "labels": {"0x0007": "worker"}, "registers": {"0x0C": "pointer", "0x0D": "last", "0x86": "leds_dir"},
 "eeprom": {"0x00": "first"}, "comments": {"0x0005": "load the \"raw\" pointer; then jump"}})",
                                          problems);
    // Entries and data ranges must become hints before the analysis runs, while labels and
    // registers are checked against its result. The same problem list passes through all three
    // steps and is tested once, after the last.
    const Analysis analysis = analyse(firmware, part, false, analysisHints(names, part, problems));
    EXPECT_TRUE(analysis.at(7).state.reached);
    EXPECT_TRUE(analysis.at(0x0E).data);
    ListingNames checked = checkNames(names, analysis, problems);
    ASSERT_TRUE(problems.empty()) << problems.front().message;
    const std::vector<Diagnostic> none;
    const ListingInput listing{"fw.hex", firmware, analysis, none, nullptr, 0, &checked};
    StringSink text, source;
    writeTextListing(listing, text);
    writeSourceListing(listing, source);
    // 0005h has a comment but no name, so it keeps its generated label. The word 0186h holds
    // register 06h; with RP0 set by the line before, that is 86h, leds_dir. 000Eh stays a DW
    // although 2805h is a valid GOTO.
    for (const char* line : {"0005  080C  lbl_0005:           MOVF    pointer, W              ; reached from 0000h; load the \"raw\" pointer; then jump\n",
                             "0007  1683  worker:             BSF     STATUS, RP0             ; reached from 000Bh\n",
                             "0008  0186                      CLRF    leds_dir\n", "000A  008D                      MOVWF   last\n",
                             "000E  2805                      DW      0x2805                  ; data\n"}) {
        EXPECT_NE(text.text.find(line), std::string::npos) << line << text.text;
    }
    test::writeFile(dir.file("named.asm"), source.text);
    // The output gets its own name so that fw.hex is still there to compare with.
    ASSERT_EQ(std::system((assemble + "-o named.hex named.asm >log 2>&1").c_str()), 0)
        << test::readFile(dir.file("log")) << source.text;
    EXPECT_EQ(test::readFile(dir.file("named.hex")), test::readFile(dir.file("fw.hex"))) << source.text;
}

}  // namespace
}  // namespace tavik
