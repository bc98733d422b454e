// tavik-cli run as a process on fixtures.
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/run_cli.h"
#include "support/test_files.h"

namespace {

using tavik::test::readFile;
using tavik::test::TempDir;
using tavik::test::writeFile;

using Result = tavik::test::CliResult;
using tavik::test::runCli;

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

TEST(Cli, FailuresChangeNoFile) {
    TempDir dir;
    writeFile(dir.file("cut.hex"), ":0200000086");
    writeFile(dir.file("good.hex"), kRecords);
    writeFile(dir.file("short.hlo"), tavik::test::hexHLo(std::map<int, std::string>{}).substr(6));
    writeFile(dir.file("odd.hlr"), "3FFF0183\r\n");
    writeFile(dir.file("old.obj"), "old");
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"unhex missing.hex old.obj", "tavik-cli: missing.hex: cannot open the input file (error 2: No such file or directory)\n"},
        {"unhex good.hex nowhere/out.obj",
         "tavik-cli: nowhere/out.obj: cannot create the output file (error 2: No such file or directory)\n"},
        {"unhex cut.hex old.obj", "tavik-cli: cut.hex: the file ends inside the record that starts on line 1\n"},
        {"wordjoin missing.hlo old.obj",
         "tavik-cli: missing.hlo: cannot open the input file (error 2: No such file or directory)\n"},
        {"wordsplit odd.hlr nowhere/out.obj",
         "tavik-cli: nowhere/out.obj: cannot create the output file (error 2: No such file or directory)\n"},
        {"wordsplit odd.hlr old.obj", "tavik-cli: odd.hlr: the length, 10 characters, is not a multiple of four\n"},
        {"mkhex short.hlo old.obj", "tavik-cli: short.hlo: the list holds 1023 words; 1024 are needed\n"},
        {"mkhex short.hlo", "tavik-cli: short.hlo: the list holds 1023 words; 1024 are needed\n"},
    };
    for (const auto& c : cases) {
        const Result result = runCli(dir.path(), c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(readFile(dir.file("old.obj")), "old");
        EXPECT_EQ(dir.entries(),
                  (std::vector<std::string>{"cut.hex", "good.hex", "odd.hlr", "old.obj", "short.hlo"}));
    }
}

TEST(CliConverters, DefaultsAsTheWindowsAndStandardStreams) {
    TempDir dir;
    const std::string list = tavik::test::hexHLo(std::map<int, std::string>{{0, "2805"}, {1023, "abcd"}});
    std::string run = list;
    std::erase_if(run, [](char c) { return c == '\r' || c == '\n'; });
    writeFile(dir.file("hexhlo.obj"), list);
    writeFile(dir.file("hexhl.obj"), run);

    const Result join = runCli(dir.path(), "wordjoin");
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(readFile(dir.file("hexhlr.obj")), run);
    std::remove(dir.file("hexhlo.obj").c_str());
    const Result split = runCli(dir.path(), "wordsplit");
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(readFile(dir.file("hexhlo.obj")), list);
    const Result records = runCli(dir.path(), "mkhex");
    EXPECT_EQ(records.status, 0) << records.err;
    const std::string hex = readFile(dir.file("inhx8m.obj"));
    EXPECT_EQ(hex.substr(0, 45), ":100000000528FF3FFF3FFF3FFF3FFF3FFF3FFF3F11\r\n");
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
    for (const auto& c : piped) {
        const Result result = runCli(dir.path(), c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << c.arguments << result.err;
        EXPECT_EQ(result.out, c.output) << c.arguments;
    }
}

TEST(Cli, WrongUsageExitsWithTwo) {
    TempDir dir;
    EXPECT_EQ(runCli(dir.path(), "").status, 2);
    EXPECT_EQ(runCli(dir.path(), "unhex --bogus").status, 2);
    EXPECT_EQ(runCli(dir.path(), "unhex a b c").status, 2);
    EXPECT_EQ(runCli(dir.path(), "mkhex a b c").status, 2);
    EXPECT_EQ(runCli(dir.path(), "wordjoin --echo").status, 2);
    EXPECT_EQ(runCli(dir.path(), "--help").status, 0);
    const Result version = runCli(dir.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("tavik-cli"), std::string::npos);
}

}  // namespace
