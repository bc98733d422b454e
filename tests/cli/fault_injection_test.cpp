// Every program of tavik-cli against the faults a user's machine can throw at
// it: each gives a clear message naming the file and the error, exit status 1,
// the old output byte for byte as it was, and no temporary file left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_cli.h"
#include "support/test_files.h"

namespace {

using tavik::test::CliResult;
using tavik::test::runCli;
using tavik::test::TempDir;
using tavik::test::readFile;
using tavik::test::writeFile;

struct Program {
    const char* command;  // the subcommand and its options
    std::string input;    // an input it takes without complaint
};

std::string wordList() { return tavik::test::hexHLo(std::map<int, std::string>{{0, "2805"}}); }

std::vector<Program> programs() {
    const std::string run = tavik::test::runOf(wordList());
    const std::string records = ":02000000863048\r\n:00000001FF\r\n";
    return {
        {"disasm", records},
        {"disasm --program tavik-max-r2 --layout csv --encoding utf8", records},
        {"unhex", records},
        {"wordjoin", wordList()},
        {"wordsplit", run},
        {"mkhex", wordList()},
    };
}

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override {
        ::chmod(dir.path().c_str(), 0777);
        if (::geteuid() != 0) return;
        // Root may write anywhere, so the faults are played as "nobody", with
        // a copy of tavik-cli that "nobody" can reach wherever the build is.
        std::filesystem::copy_file(TAVIK_CLI, bin.file("tavik-cli"));
        ::chmod(bin.path().c_str(), 0755);
        ::chmod(bin.file("tavik-cli").c_str(), 0755);
        const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        if (runCli(dir.path(), "--version", "", prefix, bin.file("tavik-cli")).status == 0) {
            asUser = prefix;
            program = bin.file("tavik-cli");
        } else {
            permissionsHold = false;
        }
    }

    // Runs `program` with `arguments` and checks the whole outcome.
    void expectRefused(const Program& program, const std::string& arguments, const std::string& message,
                       const std::string& shellPrefix = "") {
        const std::vector<std::string> before = dir.entries();
        const std::string old = readFile(dir.file("sub/old.obj"));
        const CliResult result = runCli(dir.path(), std::string(program.command) + " " + arguments, "",
                                        shellPrefix + " " + asUser, this->program);
        EXPECT_EQ(result.status, 1) << program.command << " " << arguments;
        EXPECT_EQ(result.err, "tavik-cli: " + message + "\n") << program.command;
        EXPECT_EQ(dir.entries(), before) << program.command;
        EXPECT_EQ(readFile(dir.file("sub/old.obj")), old) << program.command;
        std::vector<std::string> sub;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "sub")) {
            sub.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(sub, std::vector<std::string>{"old.obj"}) << program.command;
    }

    void prepare(const Program& program) {
        writeFile(dir.file("in.obj"), program.input);
        std::filesystem::create_directories(dir.path() / "sub");
        ::chmod(dir.file("sub").c_str(), 0777);
        writeFile(dir.file("sub/old.obj"), "the old output\r\n");
        ::chmod(dir.file("sub/old.obj").c_str(), 0666);
    }

    TempDir dir;
    TempDir bin;
    std::string asUser;             // what runs tavik-cli as another user, if needed
    std::string program = TAVIK_CLI;
    bool permissionsHold = true;    // false: root, and no other user to be
};

TEST_F(FaultInjection, MissingInputOrAFolder) {
    for (const Program& program : programs()) {
        prepare(program);
        expectRefused(program, "missing.obj sub/old.obj",
                      "missing.obj: cannot open the input file (error 2: No such file or directory)");
        expectRefused(program, "sub sub/old.obj", "sub: cannot open the input file (error 21: Is a directory)");
    }
}

TEST_F(FaultInjection, OutputFolderMissingOrAFile) {
    for (const Program& program : programs()) {
        prepare(program);
        expectRefused(program, "in.obj nowhere/out.obj",
                      "nowhere/out.obj: cannot create the output file (error 2: No such file or directory)");
        expectRefused(program, "in.obj sub", "sub: cannot write the output file (error 21: Is a directory)");
    }
}

TEST_F(FaultInjection, ReadOnlyOutputFolder) {
    // A new file cannot be made there (a writable file there is updated in
    // place: see the output tests).
    if (!permissionsHold) GTEST_SKIP() << "running as root, and tavik-cli cannot be run as another user here";
    for (const Program& program : programs()) {
        prepare(program);
        ::chmod(dir.file("sub").c_str(), 0555);
        expectRefused(program, "in.obj sub/new.obj",
                      "sub/new.obj: cannot create the output file (error 13: Permission denied)");
        ::chmod(dir.file("sub").c_str(), 0777);
    }
}

TEST_F(FaultInjection, ReadOnlyOutputFile) {
    if (!permissionsHold) GTEST_SKIP() << "running as root, and tavik-cli cannot be run as another user here";
    for (const Program& program : programs()) {
        prepare(program);
        ::chmod(dir.file("sub/old.obj").c_str(), 0444);
        expectRefused(program, "in.obj sub/old.obj",
                      "sub/old.obj: cannot write the output file (error 13: Permission denied)");
    }
}

TEST_F(FaultInjection, AWriteThatFailsPartWay) {
    // A file-size limit of one 512-byte block: the first write stops short and
    // the next one fails with EFBIG.
    for (const Program& program : programs()) {
        prepare(program);
        expectRefused(program, "in.obj sub/old.obj",
                      "sub/old.obj: cannot write the output file (error 27: File too large)", "ulimit -f 1 &&");
    }
}

}  // namespace
