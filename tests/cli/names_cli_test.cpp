// tavik-cli names and the names file as list reads it, run as processes on
// gpasm-built programs: importing a program's own listing or .cod file gives
// every label of its source at its address, the named source rebuilds word
// for word, a second import changes no byte, a listing of another build is
// refused, a bad entry is reported with its line and the listing still runs.
// Skipped without gpasm.
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/run_cli.h"
#include "support/test_files.h"

namespace {

using namespace tavik::test;

const std::string kData = TAVIK_TEST_DATA;
const std::string kGpasm = TAVIK_GPASM;

bool gpasm(const TempDir& dir, const std::string& arguments) {
    const std::string command = "cd '" + dir.path().string() + "' && '" + kGpasm + "' " + arguments + " >>log 2>&1";
    return std::system(command.c_str()) == 0;
}

// The labels of a names file: "0x0005": "start" -> {"0x0005 start"}.
std::set<std::string> labelsOf(const std::string& json) {
    std::set<std::string> labels;
    const std::size_t from = json.find("\"labels\": {");
    const std::size_t to = json.find('}', from);
    static const std::regex entry(R"re("(0x[0-9A-F]{4})": "([A-Za-z_0-9]+)")re");
    const std::string block = json.substr(from, to - from);
    for (std::sregex_iterator it(block.begin(), block.end(), entry), end; it != end; ++it) {
        labels.insert((*it)[1].str() + " " + (*it)[2].str());
    }
    return labels;
}

// The labels of a source: every word in column 1 followed by ':' or an instruction.
std::set<std::string> sourceLabels(const std::string& source) {
    std::set<std::string> labels;
    static const std::regex label(R"(^([A-Za-z_][A-Za-z_0-9]*):?(\s|$))");
    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t end = source.find('\n', at);
        if (end == std::string::npos) end = source.size();
        const std::string line = source.substr(at, end - at);
        at = end + 1;
        std::smatch m;
        if (std::regex_search(line, m, label) && line.find(" equ ") == std::string::npos &&
            line.find(" EQU ") == std::string::npos) {
            labels.insert(m[1].str());
        }
    }
    return labels;
}

struct Program {
    const char* name;    // under tests/data, without .asm
    const char* labels;  // the source's labels, as the names file writes them
};

class NamesImport : public ::testing::TestWithParam<Program> {};

TEST_P(NamesImport, OwnListingGivesEveryLabelAndTheSourceRebuilds) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const Program& p = GetParam();
    TempDir dir;
    const std::string name = p.name;
    writeFile(dir.file("fw.asm"), readFile(kData + "/" + name + ".asm"));
    ASSERT_TRUE(gpasm(dir, "-a inhx8m fw.asm")) << readFile(dir.file("log"));

    const CliResult fromListing = runCli(dir.path(), "names --from fw.lst fw.hex");
    ASSERT_EQ(fromListing.status, 0) << fromListing.err;
    EXPECT_NE(fromListing.out.find("refused 0"), std::string::npos) << fromListing.out << fromListing.err;
    const std::string written = readFile(dir.file("fw.hex.tavik.json"));
    // Every label the listing gave stands in the source; the .cod file's
    // symbol table, read on its own, gives the same labels at the same addresses.
    const std::set<std::string> inSource = sourceLabels(readFile(dir.file("fw.asm")));
    std::set<std::string> expected;
    std::string joined;
    for (const std::string& entry : labelsOf(written)) {
        expected.insert(entry.substr(7));
        joined += entry + ", ";
        EXPECT_EQ(inSource.count(entry.substr(7)), 1u) << entry;
    }
    if (*p.labels != '\0') {
        EXPECT_EQ(joined, p.labels);
    } else {
        EXPECT_GT(expected.size(), 3u) << written;
    }
    writeFile(dir.file("fw2.hex"), readFile(dir.file("fw.hex")));
    const CliResult fromCod = runCli(dir.path(), "names --from fw.cod fw2.hex");
    EXPECT_EQ(fromCod.status, 0) << fromCod.err;
    EXPECT_EQ(labelsOf(readFile(dir.file("fw2.hex.tavik.json"))), labelsOf(written));

    // A second import changes no byte.
    const CliResult again = runCli(dir.path(), "names --from fw.lst fw.hex");
    EXPECT_NE(again.out.find("unchanged"), std::string::npos) << again.out;
    EXPECT_EQ(readFile(dir.file("fw.hex.tavik.json")), written);

    // The source with the names assembles back to the very same hex.
    const CliResult source = runCli(dir.path(), "list --format source fw.hex -o named.asm --device " +
                                                    std::string(name.find("628") != std::string::npos ? "16f628" : "16f877"));
    ASSERT_EQ(source.status, 0) << source.err;
    const std::string named = readFile(dir.file("named.asm"));
    EXPECT_NE(named.find("; names from fw.hex.tavik.json"), std::string::npos);
    for (const std::string& label : expected) EXPECT_NE(named.find("\n" + label + ":"), std::string::npos) << label;
    ASSERT_TRUE(gpasm(dir, "-a inhx8m -o named.hex named.asm")) << readFile(dir.file("log")) << named;
    EXPECT_EQ(readFile(dir.file("named.hex")), readFile(dir.file("fw.hex")));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NamesImport,
    ::testing::Values(Program{"list628", "0x0005 start, 0x0009 loop, 0x000E uart_init, 0x0018 port_init, 0x001F send, "
                                         "0x0020 wait, "},
                      Program{"uart_echo628", ""}, Program{"logger877", ""}));

TEST(NamesCli, AnotherBuildsListingALabelFileAndBadEntries) {
    if (kGpasm.empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    TempDir dir;
    const std::string asmText = readFile(kData + "/list628.asm");
    writeFile(dir.file("fw.asm"), asmText);
    std::string other = asmText;
    other.insert(other.find("start:"), "        nop\n");
    writeFile(dir.file("other.asm"), other);
    ASSERT_TRUE(gpasm(dir, "-a inhx8m fw.asm") && gpasm(dir, "-a inhx8m other.asm")) << readFile(dir.file("log"));

    const CliResult mismatch = runCli(dir.path(), "names --from other.lst --device 16f628 fw.hex");
    EXPECT_EQ(mismatch.status, 0);
    EXPECT_NE(mismatch.err.find("other.lst:31: warning: 'start' at 0006h refused: the listing holds 3007h there, fw.hex "
                                "009Fh (the symbols belong to another build)"),
              std::string::npos)
        << mismatch.err;

    writeFile(dir.file("labels.txt"),
              "; from gpdasm -k\n[CODE]\nmain_loop = 0x0009\nPORTB = 0x0005\nfar = 0xFFFFFF\n[DATA]\ncount = 0x21\n");
    std::remove(dir.file("fw.hex.tavik.json").c_str());
    const CliResult labels = runCli(dir.path(), "names --from labels.txt --device 16f628 fw.hex");
    EXPECT_EQ(labels.status, 0);
    EXPECT_NE(labels.out.find("took 2 names (1 label, 1 register, 0 EEPROM cells), refused 2"), std::string::npos) << labels.out;
    EXPECT_NE(labels.err.find("labels.txt:5: warning: 'far' at FFFFFFh refused: no program word there"), std::string::npos) << labels.err;
    EXPECT_NE(labels.err.find("labels.txt:4: warning: 'PORTB' at 0005h refused: a register, bit or symbol of p16f628.inc"),
              std::string::npos)
        << labels.err;
    const CliResult listed = runCli(dir.path(), "list --device 16f628 fw.hex");
    EXPECT_NE(listed.out.find("; names from fw.hex.tavik.json\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("0009  1E8C  main_loop:"), std::string::npos) << listed.out;
    EXPECT_EQ(runCli(dir.path(), "list --device 16f628 --no-names fw.hex").out.find("main_loop"), std::string::npos);

    // A hand-edited file with a bad entry: said with its line, the rest used.
    writeFile(dir.file("hand.json"), "{\"labels\": {\"0x0009\": \"spin\",\n \"0x000E\": \"2bad\"},\n \"comments\": {\"0x0009\": \"wait for a byte\"}}\n");
    const CliResult hand = runCli(dir.path(), "list --device 16f628 --names hand.json fw.hex");
    EXPECT_EQ(hand.status, 0);
    EXPECT_EQ(hand.err, "hand.json:2: warning: \"labels\": 000Eh \"2bad\": a name starts with a letter or '_'; left out\n");
    EXPECT_NE(hand.out.find("0009  1E8C  spin:               BTFSS   PIR1, RCIF              ; reached from 000Ah and 000Dh; wait for a byte\n"),
              std::string::npos)
        << hand.out;
    const CliResult missing = runCli(dir.path(), "list --device 16f628 --names none.json fw.hex");
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("none.json: warning: no such file"), std::string::npos) << missing.err;
    EXPECT_EQ(runCli(dir.path(), "list --device 16f628 --names x.json --no-names fw.hex").status, 2);
    EXPECT_EQ(runCli(dir.path(), "names fw.hex").status, 2);
}

}  // namespace
