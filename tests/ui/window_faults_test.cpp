// Every kind of window against faults of the machine: the failure is reported
// with the file and the error, the window stays open, the old output is as it
// was and no temporary file is left.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "disasm/profiles/disassembler_programs.h"
#include "support/form_access.h"
#include "support/test_files.h"
#include "ui/converter_window.h"
#include "ui/disassembler_window.h"

namespace tavik {
namespace {

using test::child;

// One row of the parameter table. It holds a factory instead of a window, so each test builds its
// own window after the fixture has written the files.
struct WindowKind {
    const char* name;
    std::function<std::unique_ptr<Form>()> open;
    std::string input;  // an input the program takes without complaint
};

// GoogleTest finds this through the namespace of WindowKind; without it a failing test would dump
// the struct's bytes.
void PrintTo(const WindowKind& kind, std::ostream* out) { *out << kind.name; }

// The programs read different formats, so each kind gets an input in its own. The input has to be
// valid, because a complaint about it would hide the fault under test.
std::vector<WindowKind> windowKinds() {
    const std::string records = ":02000000863048\r\n:00000001FF\r\n";
    const std::string list = test::hexHLo(std::map<int, std::string>{{0, "2805"}});
    const std::string run = tavik::test::runOf(list);
    return {
        {"tavik", [] { return std::make_unique<DisassemblerWindow>(kTavik); }, records},
        {"unhex", [] { return std::make_unique<ConverterWindow>(kUnhexConverter); }, records},
        {"wordjoin", [] { return std::make_unique<ConverterWindow>(kWordjoinConverter); }, list},
        {"wordsplit", [] { return std::make_unique<ConverterWindow>(kWordsplitConverter); }, run},
        {"mkhex", [] { return std::make_unique<ConverterWindow>(kMkhexConverter); }, list},
    };
}

// Lowers the file-size limit for one scope; writes past it fail with EFBIG
// (the windows' programs ignore SIGXFSZ, and so does this test's main).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges. The limit covers the whole process, so keep the scope
        // short.
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

// Opens one window kind on in.obj with an existing output, sub/old.obj, whose content has to
// survive the faults. The window is declared last and so is destroyed first, while the reports it
// adds to still exist.
class WindowFaults : public ::testing::TestWithParam<WindowKind> {
protected:
    WindowFaults() {
        test::writeFile(dir.file("in.obj"), GetParam().input);
        std::filesystem::create_directories(dir.path() / "sub");
        test::writeFile(dir.file("sub/old.obj"), "the old output\r\n");
        window = GetParam().open();
        test::prepare(*window, dir.file("in.obj"), dir.file("sub/old.obj"), reports);
    }

    // One press of START with these paths; returns the report it gave.
    std::string start(const std::string& input, const std::string& output) {
        test::setPath(*window, "Text1", input);
        test::setPath(*window, "Text2", output);
        const std::size_t before = reports.size();
        QTest::mouseClick(child<QPushButton>(*window, "Command1"), Qt::LeftButton);
        EXPECT_TRUE(window->isVisible());
        // Checked on each press, even when another path is the output. A test must therefore keep
        // old.obj readable and use start() only for runs that should report a failure.
        EXPECT_EQ(test::readFile(dir.file("sub/old.obj")), "the old output\r\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.obj", "sub"}));
        // Zero reports or more than one give this text, which matches no expected message and so
        // fails the caller's comparison.
        return reports.size() == before + 1 ? reports.back() : "no single report";
    }

    test::TempDir dir;
    std::vector<std::string> reports;
    std::unique_ptr<Form> window;
};

TEST_P(WindowFaults, AreReportedAndChangeNoFile) {
    const std::string old = dir.file("sub/old.obj");
    // On Linux a folder can be opened for reading and only the read fails, but the report still
    // has to call it a failure to open.
    EXPECT_EQ(start(dir.file("sub"), old), dir.file("sub") + ": cannot open the input file (error 21: Is a directory)");
    // An output that exists is reported as "cannot write"; "cannot create" is for a path with no
    // file yet.
    EXPECT_EQ(start(dir.file("in.obj"), dir.file("sub")),
              dir.file("sub") + ": cannot write the output file (error 21: Is a directory)");
    {
        // The fault occurs only if the output of each window kind exceeds 512 bytes, however small
        // its input. The block ends the limit before the test goes on.
        FileSizeLimit limit(512);
        EXPECT_EQ(start(dir.file("in.obj"), old), old + ": cannot write the output file (error 27: File too large)");
    }
}

// One path given twice, or an output that is a link to the input: refused,
// the input as it was.
TEST_P(WindowFaults, AnOutputThatIsTheInputIsRefused) {
    const std::string in = dir.file("in.obj");
    EXPECT_EQ(start(in, in), in + ": the output is the input file itself; no file changed (name another output)");
    // The target is resolved from the link's own folder, so ../in.obj in sub leads to the input.
    // The two paths differ as text, so comparing strings would not find the match.
    ASSERT_EQ(::symlink("../in.obj", dir.file("sub/link.obj").c_str()), 0);
    const std::string link = dir.file("sub/link.obj");
    test::setPath(*window, "Text1", in);
    test::setPath(*window, "Text2", link);
    QTest::mouseClick(child<QPushButton>(*window, "Command1"), Qt::LeftButton);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), link + ": the output is the same file as the input " + in +
                                  "; no file changed (name another output)");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(test::readFile(in), GetParam().input);
    ::unlink(link.c_str());
}

TEST_P(WindowFaults, UnwritableOutputsAreReported) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for root; tavik-cli's tests play them as another user";
    }
    const std::string old = dir.file("sub/old.obj");
    ::chmod(old.c_str(), 0444);
    // Mode 0444 takes away writing but leaves reading, which start() needs to check the old
    // content.
    EXPECT_EQ(start(dir.file("in.obj"), old), old + ": cannot write the output file (error 13: Permission denied)");
    ::chmod(old.c_str(), 0644);
    // A read-only folder takes no new file (a writable one there is updated in place).
    ::chmod(dir.file("sub").c_str(), 0555);
    const std::string fresh = dir.file("sub/new.obj");
    EXPECT_EQ(start(dir.file("in.obj"), fresh),
              fresh + ": cannot create the output file (error 13: Permission denied)");
    ::chmod(dir.file("sub").c_str(), 0755);
}

// Makes `folder` the working folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

TEST(WindowPaths, ADashIsAFileOfThatName) {
    test::TempDir dir;
    // Declared after dir, so the process leaves the folder before dir is destroyed.
    const WorkingFolder here(dir.path());
    const std::string hex = ":02000000863048\r\n:00000001FF\r\n";
    test::writeFile(dir.file("-"), hex);
    test::writeFile(dir.file("in.hex"), hex);
    ConverterWindow window(kUnhexConverter);
    std::vector<std::string> reports;
    // "-" given twice is one file: refused, as any path given twice is.
    test::prepare(window, "-", "-", reports);
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    // The report for a relative path can go on with a second line naming the folder, so only the
    // first line is compared.
    EXPECT_EQ(reports[0].substr(0, reports[0].find('\n')),
              "-: the output is the input file itself; no file changed (name another output)");
    EXPECT_EQ(test::readFile(dir.file("-")), hex);
    // Read from the file "-", and written to it.
    test::setPath(window, "Text2", "list.obj");
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    // Now the other way round: in.hex holds the same records, so writing to the file "-" has to
    // give the same list as list.obj.
    test::setPath(window, "Text1", "in.hex");
    test::setPath(window, "Text2", "-");
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1u);
    const std::string list = test::hexHLo(std::map<int, std::string>{{0, "3086"}});
    EXPECT_EQ(test::readFile(dir.file("list.obj")), list);
    EXPECT_EQ(test::readFile(dir.file("-")), list);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"-", "in.hex", "list.obj"}));
}

TEST(WindowPaths, ARelativePathIsReportedWithItsFolder) {
    test::TempDir dir;
    const WorkingFolder here(dir.path());
    DisassemblerWindow window(kTavik);
    std::vector<std::string> reports;
    test::prepare(window, "missing.hex", "-", reports);
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    // The path comes from current_path() because the system gives the folder with symbolic links
    // resolved, which may be spelled differently from dir.path().
    EXPECT_EQ(reports[0], "missing.hex: cannot open the input file (error 2: No such file or directory)\n"
                          "(looked up in the folder " + std::filesystem::current_path().string() + ")");
}

TEST(WindowPaths, StartPathsAndADroppedFile) {
    ConverterWindow window(kWordsplitConverter);
    // A single path sets only the input; the output keeps the form's default.
    window.setPaths({"in.hlr"});
    EXPECT_EQ(child<QLineEdit>(window, "Text1")->text(), "in.hlr");
    EXPECT_EQ(child<QLineEdit>(window, "Text2")->text(), "hexhlo.obj");
    window.setPaths({"a", "b"});
    EXPECT_EQ(child<QLineEdit>(window, "Text2")->text(), "b");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/dropped.hlr")});
    // The events go straight to the window without a real drag, so acceptance needs its own check:
    // in a real drag, Qt gives no drop to a widget that refused it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_EQ(child<QLineEdit>(window, "Text1")->text(), "/tmp/dropped.hlr");
    EXPECT_EQ(child<QLineEdit>(window, "Text2")->text(), "b");
}

TEST(WindowRuns, AnEndlessRunLeavesTheWindowAliveAndClosingItChangesNoFile) {
    test::TempDir dir;
    test::writeFile(dir.file("out.obj"), "old");
    ConverterWindow window(kWordjoinConverter);
    std::vector<std::string> reports;
    // This input never ends, so the click returns only once the timer's close() has stopped the
    // run. If the run held up the window's events, the timer could not fire and the test would
    // hang.
    test::prepare(window, "/dev/zero", dir.file("out.obj"), reports);
    bool answered = false;
    QTimer::singleShot(300, &window, [&] {
        answered = true;  // the window's events go on during the run
        window.close();
    });
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(test::readFile(dir.file("out.obj")), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.obj"});
}

// The lambda turns the kind's name into the test's suffix, such as /mkhex, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowFaults, ::testing::ValuesIn(windowKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
