/*
 * Tests that output written through AtomicOutput reaches its target only on commit, using real
 * files in a temporary folder. Content is passed to write, and leaving the scope without commit
 * abandons it. Failures arrive as RunError, either from the constructor or from commit, with the
 * system's error number.
 */
#include "common/atomic_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "support/test_files.h"

namespace tavik {
namespace {

TEST(AtomicOutput, ReplacesTheTargetOnlyOnCommit) {
    test::TempDir dir;
    const std::string target = dir.file("out.obj");
    test::writeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        AtomicOutput output(target);
        output.write("new bytes");
        EXPECT_EQ(test::readFile(target), "old");
        output.commit();
    }
    EXPECT_EQ(test::readFile(target), "new bytes");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the old file's mode is kept
    // The folder listing shows that no helper file stays behind after the commit.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.obj"});
}

TEST(AtomicOutput, AnAbandonedRunLeavesNoTrace) {
    test::TempDir dir;
    const std::string target = dir.file("out.obj");
    test::writeFile(target, "old");
    {
        AtomicOutput output(target);
        output.write(std::string(200000, 'x'));  // more than one buffer
    }
    EXPECT_EQ(test::readFile(target), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.obj"});
}

TEST(AtomicOutput, WritesThroughALinkToItsFile) {
    test::TempDir dir;
    test::writeFile(dir.file("real.obj"), "old");
    // The link's text is relative to the folder that holds the link, so it resolves whatever the
    // working directory is.
    ASSERT_EQ(::symlink("real.obj", dir.file("link.obj").c_str()), 0);
    AtomicOutput output(dir.file("link.obj"));
    output.write("new");
    output.commit();
    EXPECT_EQ(test::readFile(dir.file("real.obj")), "new");
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link were intact.
    ASSERT_EQ(::lstat(dir.file("link.obj").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(AtomicOutput, RefusesWhatCannotBeWritten) {
    test::TempDir dir;
    const struct {
        std::string path;
        int errorNumber;
    } cases[] = {
        {dir.file("no-such-folder/out.obj"), ENOENT},
        {dir.path().string(), EISDIR},
    };
    for (const auto& c : cases) {
        try {
            AtomicOutput output(c.path);
            // FAIL returns from the test, so reaching it is not mistaken for the expected
            // exception.
            FAIL() << c.path;
        } catch (const RunError& error) {
            EXPECT_EQ(error.path(), c.path);
            EXPECT_EQ(error.errorNumber(), c.errorNumber) << c.path;
        }
    }
    EXPECT_TRUE(dir.entries().empty());
}

TEST(AtomicOutput, AFailedWriteIsReported) {
    // A device cannot be replaced and is written straight; /dev/full refuses.
    AtomicOutput output("/dev/full");
    // This call stands outside the try block: the full device must show up at commit, and an
    // exception here would fail the test.
    output.write("x");
    try {
        output.commit();
        FAIL();
    } catch (const RunError& error) {
        EXPECT_EQ(error.errorNumber(), ENOSPC);
        EXPECT_EQ(error.action(), "cannot write the output file");
    }
}

}  // namespace
}  // namespace tavik
