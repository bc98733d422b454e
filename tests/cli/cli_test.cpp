// tavik-cli run as a process on fixtures.
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace {

using tavik::test::readFile;
using tavik::test::TempDir;
using tavik::test::writeFile;

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs tavik-cli with `arguments` (already quoted for the shell) in `folder`.
Result runCli(const std::string& folder, const std::string& arguments, const std::string& input = "") {
    const std::string inputFile = folder + "/.stdin";
    const std::string outFile = folder + "/.stdout";
    const std::string errFile = folder + "/.stderr";
    writeFile(inputFile, input);
    const std::string command = "cd '" + folder + "' && '" TAVIK_CLI "' " + arguments + " <'" + inputFile +
                                "' >'" + outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    Result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outFile), readFile(errFile)};
    std::remove(inputFile.c_str());
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return result;
}

const std::string kRecords = ":02000000863048\r\n:00000001FF\r\n";

TEST(CliUnhex, DefaultsEchoAndStandardStreams) {
    TempDir dir;
    writeFile(dir.file("inhx8m.obj"), kRecords);
    const Result result = runCli(dir.path(), "unhex --echo");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, " 1             0 \n 0             0 \n");
    const std::string expected = tavik::test::hexHLo(std::map<int, std::string>{{0, "3086"}});
    EXPECT_EQ(readFile(dir.file("hexhlo.obj")), expected);

    const Result piped = runCli(dir.path(), "unhex - -", kRecords);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, expected);
}

TEST(CliUnhex, FailuresChangeNoFile) {
    TempDir dir;
    writeFile(dir.file("cut.hex"), ":0200000086");
    writeFile(dir.file("good.hex"), kRecords);
    writeFile(dir.file("old.obj"), "old");
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"unhex missing.hex old.obj", "tavik-cli: missing.hex: cannot open the input file (error 2: No such file or directory)\n"},
        {"unhex good.hex nowhere/out.obj",
         "tavik-cli: nowhere/out.obj: cannot create the output file (error 2: No such file or directory)\n"},
        {"unhex cut.hex old.obj", "tavik-cli: cut.hex: the file ends inside the record that starts on line 1\n"},
    };
    for (const auto& c : cases) {
        const Result result = runCli(dir.path(), c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(readFile(dir.file("old.obj")), "old");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cut.hex", "good.hex", "old.obj"}));
    }
}

TEST(Cli, WrongUsageExitsWithTwo) {
    TempDir dir;
    EXPECT_EQ(runCli(dir.path(), "").status, 2);
    EXPECT_EQ(runCli(dir.path(), "unhex --bogus").status, 2);
    EXPECT_EQ(runCli(dir.path(), "unhex a b c").status, 2);
    EXPECT_EQ(runCli(dir.path(), "--help").status, 0);
    const Result version = runCli(dir.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("tavik-cli"), std::string::npos);
}

}  // namespace
