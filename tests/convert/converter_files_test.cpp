// The converters' runs on files: an output is replaced only by a whole run.
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "convert/mkhex.h"
#include "convert/wordjoin.h"
#include "convert/wordsplit.h"
#include "support/convert_text.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using Run = void (*)(const std::string&, const std::string&);

// One converter with an input it takes, the exact bytes due, and an input it must refuse. The
// three tests below all loop over this table, so a converter added to it is put through each of
// them.
struct ConverterCase {
    const char* name;
    // Takes the input path first and the output path second.
    Run run;
    std::string input;
    std::string output;
    std::string badInput;  // content the run refuses; empty where there is none
};

// The casts pick the overload that takes two paths, since these names also have a form that works
// on a source and a sink. The refused inputs are near misses: "3FFF0183\r\n" has 10 characters,
// which four does not divide, and list.substr(6) drops one word with its CR LF, leaving mkhex 1023
// of the 1024 it needs. The output due from mkhex comes from its in-memory form, so that case
// checks the two forms against each other.
std::vector<ConverterCase> converterCases() {
    const std::string list = test::hexHLo(std::map<int, std::string>{{0, "2805"}});
    return {
        {"wordjoin", static_cast<Run>(wordjoin), "3FFF\r\n0183\r\n", "3FFF0183", ""},
        {"wordsplit", static_cast<Run>(wordsplit), "3FFF0183", "3FFF\r\n0183\r\n", "3FFF0183\r\n"},
        {"mkhex", static_cast<Run>(mkhex), list, test::convertText(mkhex, list), list.substr(6)},
    };
}

TEST(ConverterFiles, ReplaceTheOutputOnlyAfterAWholeRun) {
    for (const ConverterCase& c : converterCases()) {
        test::TempDir dir;
        test::writeFile(dir.file("in.obj"), c.input);
        // Written even where badInput is empty, so that the directory listings below are the same
        // for every converter.
        test::writeFile(dir.file("bad.obj"), c.badInput);
        test::writeFile(dir.file("out.obj"), "old");
        if (!c.badInput.empty()) {
            EXPECT_THROW(c.run(dir.file("bad.obj"), dir.file("out.obj")), RunError) << c.name;
            EXPECT_EQ(test::readFile(dir.file("out.obj")), "old") << c.name;
            // No extra name may appear: a run that fails must also clear away whatever file it was
            // writing to.
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.obj", "in.obj", "out.obj"})) << c.name;
        }
        // Runs over the "old" output that a refused run has just left in place, so it also shows
        // that a failure does not block the next run.
        c.run(dir.file("in.obj"), dir.file("out.obj"));
        EXPECT_EQ(test::readFile(dir.file("out.obj")), c.output) << c.name;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.obj", "in.obj", "out.obj"})) << c.name;
    }
}

TEST(ConverterFiles, AMissingInputCreatesNoFile) {
    for (const ConverterCase& c : converterCases()) {
        test::TempDir dir;
        try {
            c.run(dir.file("missing.obj"), dir.file("out.obj"));
            ADD_FAILURE() << c.name;
        } catch (const RunError& error) {
            // The error has to name the input, not the output, and carry the system's own error
            // number.
            EXPECT_EQ(error.path(), dir.file("missing.obj")) << c.name;
            EXPECT_EQ(error.errorNumber(), ENOENT) << c.name;
        }
        EXPECT_TRUE(dir.entries().empty()) << c.name;
    }
}

// An output that is the input's own file, however it is spelled, is refused
// before anything is read: the input stays byte for byte, nothing is added.
TEST(ConverterFiles, AnOutputThatIsTheInputIsRefused) {
    for (const ConverterCase& c : converterCases()) {
        test::TempDir dir;
        test::writeFile(dir.file("same.obj"), c.input);
        // The target is relative, so it resolves inside the temporary directory that holds the
        // link.
        ASSERT_EQ(::symlink("same.obj", dir.file("link.obj").c_str()), 0);
        // A hard link is a second name for the same file with no link to resolve, so comparing
        // paths, even resolved ones, would not find it out.
        ASSERT_EQ(::link(dir.file("same.obj").c_str(), dir.file("hard.obj").c_str()), 0);
        // Taken after both links exist; each refused run must leave exactly these names.
        const std::vector<std::string> before = dir.entries();
        const struct {
            std::string output;
            std::string message;
        } outputs[] = {
            {dir.file("same.obj"), dir.file("same.obj") + ": the output is the input file itself; no file changed "
                                                          "(name another output)"},
            {dir.path().string() + "/./same.obj", dir.path().string() + "/./same.obj: the output is the same file as "
                                                  "the input " + dir.file("same.obj") + "; no file changed (name "
                                                  "another output)"},
            {dir.file("link.obj"), ""},
            {dir.file("hard.obj"), ""},
        };
        for (const auto& o : outputs) {
            try {
                c.run(dir.file("same.obj"), o.output);
                ADD_FAILURE() << c.name << " " << o.output;
            } catch (const RunError& error) {
                EXPECT_EQ(error.path(), o.output) << c.name;
                // An empty message means that only the path is checked, not the wording.
                if (!o.message.empty()) {
                    EXPECT_EQ(std::string(error.what()), o.message) << c.name;
                }
            }
            EXPECT_EQ(test::readFile(dir.file("same.obj")), c.input) << c.name << " " << o.output;
            EXPECT_EQ(dir.entries(), before) << c.name << " " << o.output;
        }
        // Another file of the same content is no input of the run.
        test::writeFile(dir.file("copy.obj"), c.input);
        c.run(dir.file("same.obj"), dir.file("copy.obj"));
        EXPECT_EQ(test::readFile(dir.file("copy.obj")), c.output) << c.name;
    }
}

}  // namespace
}  // namespace tavik
