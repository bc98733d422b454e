// Every program of tavik-cli against the faults a user's machine can throw at
// it: each gives a clear message naming the file and the error, exit status 1,
// the old output byte for byte as it was, and no temporary file left behind.
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// --- Signals, standard streams and the file's identity -----------------------

namespace {

// Runs a bash script in `folder`, with $TAVIK naming tavik-cli; returns the
// exit status (-1 when the shell itself was killed).
int bash(const std::string& folder, const std::string& script, const std::string& program = TAVIK_CLI) {
    const std::string command = "cd '" + folder + "' && TAVIK='" + program + "' bash -c '" + script + "'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The hidden temporary files tavik-cli leaves in `folder`, if any.
std::vector<std::string> temporaryFiles(const TempDir& dir) {
    std::vector<std::string> found;
    for (const std::string& name : dir.entries()) {
        if (name.find(".tavik-") != std::string::npos) found.push_back(name);
    }
    return found;
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

}  // namespace

TEST(OutputSignals, ATerminatingSignalRemovesThePrivateTemporaryFile) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        TempDir dir;
        writeFile(dir.file("out.obj"), "old");
        const pid_t child = ::fork();
        if (child == 0) {
            ::chdir(dir.path().c_str());
            ::execl(TAVIK_CLI, TAVIK_CLI, "wordsplit", "/dev/zero", "out.obj", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // An endless run: wait for its temporary file, which only we may read.
        std::vector<std::string> temporary;
        for (int tries = 0; tries < 500 && temporary.empty(); ++tries) {
            ::usleep(10000);
            temporary = temporaryFiles(dir);
        }
        ASSERT_EQ(temporary.size(), 1u);
        EXPECT_EQ(statOf(dir.file(temporary[0])).st_mode & 0777, 0600u);
        ::kill(child, signalNumber);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.obj"});
        EXPECT_EQ(readFile(dir.file("out.obj")), "old");
    }
}

TEST(OutputSignals, AnEchoThatCannotBeWrittenFailsTheRunBeforeTheCommit) {
    TempDir dir;
    std::string records;
    for (int i = 0; i < 20000; ++i) records += ":02000000863048\r\n";
    writeFile(dir.file("in.hex"), records);
    writeFile(dir.file("out.txt"), "old");
    // A reader that goes away: the write fails with EPIPE instead of killing.
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" unhex --echo in.hex out.txt 2>err | head -1 >/dev/null; "
                               "exit ${PIPESTATUS[0]}"),
              1);
    EXPECT_EQ(readFile(dir.file("err")),
              "tavik-cli: standard output: cannot write the echo (error 32: Broken pipe)\n");
    // A full disk behind standard output.
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" unhex --echo in.hex out.txt >/dev/full 2>err"), 1);
    EXPECT_EQ(readFile(dir.file("err")),
              "tavik-cli: standard output: cannot write the echo (error 28: No space left on device)\n");
    EXPECT_EQ(readFile(dir.file("out.txt")), "old");
    EXPECT_TRUE(temporaryFiles(dir).empty());
}

TEST(OutputStreams, ClosedStandardDescriptorsDoNotBecomeTheOutput) {
    TempDir dir;
    writeFile(dir.file("in.hex"), ":02000000863048\r\n:00000001FF\r\n");
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" unhex --echo in.hex out.txt <&- >&-"), 0);
    EXPECT_EQ(readFile(dir.file("out.txt")), tavik::test::hexHLo(std::map<int, std::string>{{0, "3086"}}));
}

// A run whose output is standard output fails when standard output was
// closed, instead of writing its result nowhere with exit status 0. An echo
// beside an output file is still only dropped (above).
TEST(OutputStreams, AClosedStandardOutputFailsTheRunsThatWriteIt) {
    TempDir dir;
    const std::string records = ":02000000863048\r\n:00000001FF\r\n";
    writeFile(dir.file("in.hex"), records);
    writeFile(dir.file("in.hlo"), wordList());
    writeFile(dir.file("in.hlr"), tavik::test::runOf(wordList()));
    for (const char* command : {
             "list --device 16f877 in.hex", "list --device 16f877 in.hex -o -", "list --device 16f877 --format json in.hex",
             "check in.hex", "check --json in.hex", "devices", "disasm in.hex -", "disasm --echo in.hex -",
             "unhex in.hex -", "wordjoin in.hlo -", "wordsplit in.hlr -", "mkhex in.hlo -"}) {
        const std::vector<std::string> before = dir.entries();
        EXPECT_EQ(bash(dir.path(), std::string("\"$TAVIK\" ") + command + " >&- 2>err"), 1) << command;
        EXPECT_EQ(readFile(dir.file("err")), "tavik-cli: standard output is closed\n") << command;
        std::remove(dir.file("err").c_str());
        EXPECT_EQ(dir.entries(), before) << command;
    }
    // Standard output on /dev/null is open: the run succeeds.
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" check in.hex >/dev/null"), 0);
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" unhex in.hex - >/dev/null"), 0);
}

// No command writes over one of its inputs, however the output names it: the
// same name, a link, a hard link, standard output appended to it. list takes
// inputs only as positional arguments, so a second one is a usage error.
TEST(OutputNames, AnOutputThatIsAnInputIsRefused) {
    TempDir dir;
    const std::string records = ":02000000863048\r\n:00000001FF\r\n";
    const std::string list = wordList();
    const std::string run = tavik::test::runOf(list);
    writeFile(dir.file("fw.hex"), records);
    writeFile(dir.file("b.hex"), records);
    writeFile(dir.file("w.hlo"), list);
    writeFile(dir.file("w.hlr"), run);
    ::symlink("fw.hex", dir.file("link.hex").c_str());
    ::link(dir.file("fw.hex").c_str(), dir.file("hard.hex").c_str());
    const std::string itself = "; no file changed (name another output)\n";
    const struct {
        std::string command;
        int status;
        std::string err;
    } cases[] = {
        {"list --device 16f877 fw.hex fw.hex", 2,
         "tavik-cli: list reads one FILE and writes the listing to standard output; fw.hex would be a second input: "
         "name an output file with -o FILE (--output FILE)\n'tavik-cli help list' tells more.\n"},
        {"list --device 16f84 b.hex fw.hex", 2,
         "tavik-cli: list reads one FILE and writes the listing to standard output; fw.hex would be a second input: "
         "name an output file with -o FILE (--output FILE)\n'tavik-cli help list' tells more.\n"},
        {"list --device 16f877 fw.hex -o fw.hex", 1, "tavik-cli: fw.hex: the output is the input file itself" + itself},
        {"list --device 16f877 fw.hex --output link.hex", 1,
         "tavik-cli: link.hex: the output is the same file as the input fw.hex" + itself},
        {"list --device 16f877 --format source -o hard.hex fw.hex", 1,
         "tavik-cli: hard.hex: the output is the same file as the input fw.hex" + itself},
        {"list --device 16f877 fw.hex >>fw.hex", 1,
         "tavik-cli: standard output: the output is the same file as the input fw.hex" + itself},
        {"disasm fw.hex fw.hex", 1, "tavik-cli: fw.hex: the output is the input file itself" + itself},
        {"disasm --echo fw.hex link.hex", 1,
         "tavik-cli: link.hex: the output is the same file as the input fw.hex" + itself},
        {"unhex fw.hex fw.hex", 1, "tavik-cli: fw.hex: the output is the input file itself" + itself},
        {"unhex fw.hex ./hard.hex", 1, "tavik-cli: ./hard.hex: the output is the same file as the input fw.hex" + itself},
        {"wordjoin w.hlo w.hlo", 1, "tavik-cli: w.hlo: the output is the input file itself" + itself},
        {"wordsplit w.hlr w.hlr", 1, "tavik-cli: w.hlr: the output is the input file itself" + itself},
        {"mkhex w.hlo w.hlo", 1, "tavik-cli: w.hlo: the output is the input file itself" + itself},
        {"mkhex - - <w.hlo >>w.hlo", 1,
         "tavik-cli: standard output: the output is the same file as the input standard input" + itself},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> before = dir.entries();
        EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" " + c.command + " 2>err"), c.status) << c.command;
        EXPECT_EQ(readFile(dir.file("err")), c.err) << c.command;
        std::remove(dir.file("err").c_str());
        EXPECT_EQ(dir.entries(), before) << c.command;
        EXPECT_EQ(readFile(dir.file("fw.hex")), records) << c.command;
        EXPECT_EQ(readFile(dir.file("b.hex")), records) << c.command;
        EXPECT_EQ(readFile(dir.file("w.hlo")), list) << c.command;
        EXPECT_EQ(readFile(dir.file("w.hlr")), run) << c.command;
    }
    // The output file of list is -o FILE; a copy of the input is another file.
    writeFile(dir.file("copy.hex"), records);
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" list --device 16f877 fw.hex -o copy.hex"), 0);
    EXPECT_EQ(readFile(dir.file("copy.hex")).rfind("; PIC16F877, fw.hex (INHX8M): 1 program word\n", 0), 0u);
    EXPECT_EQ(bash(dir.path(), "\"$TAVIK\" unhex fw.hex - >>out.txt"), 0);
}

TEST(OutputNames, LongNamesLinksAndControlCharacters) {
    TempDir dir;
    const std::string list = wordList();
    const std::string run = tavik::test::runOf(list);
    writeFile(dir.file("in.obj"), list);

    // The longest name a folder takes.
    const std::string longest(255, 'n');
    EXPECT_EQ(runCli(dir.path(), "wordjoin in.obj " + longest).status, 0);
    EXPECT_EQ(readFile(dir.file(longest)), run);

    // A dangling link is written through: its target is made, the link stays.
    ::symlink("made.obj", dir.file("link.obj").c_str());
    EXPECT_EQ(runCli(dir.path(), "wordjoin in.obj link.obj").status, 0);
    EXPECT_TRUE(S_ISLNK(statOf(dir.file("link.obj")).st_mode));
    EXPECT_EQ(readFile(dir.file("made.obj")), run);

    // A link in a folder whose absolute path is longer than the system's
    // limit for a path, reached one folder at a time.
    const std::string component(200, 'd');
    EXPECT_EQ(bash(dir.path(), "set -e; p=.; for i in $(seq 25); do p=$p/" + component +
                                   "; done; mkdir -p $p; for i in $(seq 25); do cd " + component +
                                   "; done; ln -s real.obj out.obj; \"$TAVIK\" wordjoin " + dir.file("in.obj") +
                                   " out.obj; test -L out.obj; cmp -s real.obj " + dir.file(longest)),
              0);

    // A name with a line end or an escape is quoted in the message.
    const CliResult result = runCli(dir.path(), "wordjoin \"$(printf 'a\\nb\\033[31m')\" out.obj");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tavik-cli: 'a'$'\\n''b'$'\\033''[31m': cannot open the input file (error 2: No such file "
                          "or directory)\n");
}

TEST_F(FaultInjection, AWritableFileInAReadOnlyOrStickyFolderIsUpdatedInPlace) {
    if (!permissionsHold || asUser.empty()) GTEST_SKIP() << "needs root, and another user to be";
    const Program wordjoin = programs()[3];
    for (const mode_t folderMode : {0555, 01777}) {
        SCOPED_TRACE(folderMode);
        prepare(wordjoin);
        const ino_t inode = statOf(dir.file("sub/old.obj")).st_ino;
        ::chmod(dir.file("sub").c_str(), folderMode);
        const CliResult result =
            runCli(dir.path(), "wordjoin in.obj sub/old.obj", "", asUser, program);
        ::chmod(dir.file("sub").c_str(), 0777);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(readFile(dir.file("sub/old.obj")), tavik::test::runOf(wordList()));
        const struct stat after = statOf(dir.file("sub/old.obj"));
        EXPECT_EQ(after.st_ino, inode);
        EXPECT_EQ(after.st_uid, 0u);  // still root's, though "nobody" wrote it
        EXPECT_EQ(std::filesystem::directory_iterator(dir.path() / "sub")->path().filename(), "old.obj");
    }
}

TEST_F(FaultInjection, LinksOwnerAndAttributesOfTheOutputAreKept) {
    const Program wordjoin = programs()[3];
    prepare(wordjoin);
    const std::string old = dir.file("sub/old.obj");
    ::link(old.c_str(), dir.file("sub/twin.obj").c_str());
    const bool root = ::geteuid() == 0;
    if (root) ::chown(old.c_str(), 65534, 65534);
    const bool attributes = ::setxattr(old.c_str(), "user.tavik", "kept", 4, 0) == 0;

    const CliResult result = runCli(dir.path(), "wordjoin in.obj sub/old.obj");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string run = tavik::test::runOf(wordList());
    EXPECT_EQ(readFile(old), run);
    EXPECT_EQ(readFile(dir.file("sub/twin.obj")), run);
    const struct stat after = statOf(old);
    EXPECT_EQ(after.st_nlink, 2u);
    if (root) {
        EXPECT_EQ(after.st_uid, 65534u);
    }
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(old.c_str(), "user.tavik", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST_F(FaultInjection, AFullDiskFailsBeforeTheOldContentIsTouched) {
    if (!permissionsHold || asUser.empty() || bash(dir.path(), "unshare -m true") != 0) {
        GTEST_SKIP() << "needs root, another user to be and a mount namespace";
    }
    // A small file system holds the old output in a folder "nobody" may not
    // write, so the new content waits in TMPDIR until it is written in place.
    std::filesystem::create_directories(dir.path() / "tmp");
    ::chmod(dir.file("tmp").c_str(), 01777);
    writeFile(dir.file("in.obj"), std::string(100000, 'A'));
    const int status = bash(dir.path(), "mkdir -p small && unshare -m bash -c \"mount -t tmpfs -o size=64k tmpfs small"
                                        " && printf old > small/old.obj && chmod 666 small/old.obj && chmod 555 small"
                                        " && TMPDIR=$PWD/tmp " + asUser + " \\\"\\$TAVIK\\\" wordsplit in.obj "
                                        "small/old.obj 2>err; echo \\$? > status; cat small/old.obj > seen\"",
                            program);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(dir.file("status")), "1\n");
    EXPECT_EQ(readFile(dir.file("err")),
              "tavik-cli: small/old.obj: cannot write the output file (error 28: No space left on device)\n");
    EXPECT_EQ(readFile(dir.file("seen")), "old");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp"));
}
