/*
 * Drives the converter windows as a user would, finding each control by its form name and checking
 * what the window, its printed lines and the disk show afterwards. The tests that convert go
 * through test::prepare, which routes failure reports into a local vector, fills in Text1 and
 * Text2 and shows the window; a click on Command1 then runs the conversion. Unhex has tests of its
 * own because it prints lines as it runs, while the other three converters share one table of
 * cases. Files live in a TempDir declared before the window, so the folder outlives it.
 */
#include "ui/converter_window.h"

#include <map>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "support/form_access.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using test::child;
using test::lines;

TEST(UnhexWindow, FollowsTheForm) {
    ConverterWindow window(kUnhexConverter);
    window.show();
    // Later steps send keys to QApplication::focusWidget(), which can be null until the window is
    // up, so the test stops here if it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Form1");
    // 15 twips a pixel at the offscreen platform's 96 DPI.
    EXPECT_EQ(window.size(), QSize(412, 386));
    EXPECT_EQ(child<QLabel>(window, "Label1")->geometry(), QRect(24, 16, 177, 17));
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), "Input file(inhx8M) :");
    EXPECT_EQ(child<QLabel>(window, "Label2")->text(), "Output File(HexHLo) :");
    EXPECT_EQ(child<QLineEdit>(window, "Text1")->text(), "inhx8m.obj");
    EXPECT_EQ(child<QLineEdit>(window, "Text2")->geometry(), QRect(200, 56, 81, 27));
    EXPECT_EQ(child<QLineEdit>(window, "Text2")->text(), "hexhlo.obj");
    EXPECT_EQ(child<QPushButton>(window, "Command1")->geometry(), QRect(304, 16, 81, 33));
    EXPECT_TRUE(child<QLabel>(window, "Label1")->font().bold());
    EXPECT_DOUBLE_EQ(child<QLineEdit>(window, "Text1")->font().pointSizeF(), 11.25);
    // findChild is called directly because child() would count the expected null as a failure.
    EXPECT_EQ(window.findChild<QLabel*>("Label3"), nullptr);

    // START has the focus; Tab goes on to the input path, then the output path.
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(window, "Command1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(window, "Text1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(window, "Text2"));
}

// The data record holds the bytes 86 30 at address 0, low byte first, so word 0 becomes 3086 and
// the other 1023 words stay 3FFF. Each run prints one line for that record and one for the end
// record. The second run replaces the output file but adds its lines below those of the first.
TEST(UnhexWindow, StartWritesTheListAndEchoesTwoRunsOneAfterTheOther) {
    test::TempDir dir;
    test::writeFile(dir.file("in.hex"), ":02000000863048\r\n:00000001FF\r\n");
    ConverterWindow window(kUnhexConverter);
    std::vector<std::string> reports;
    test::prepare(window, dir.file("in.hex"), dir.file("out.obj"), reports);

    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);

    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(test::readFile(dir.file("out.obj")), test::hexHLo(std::map<int, std::string>{{0, "3086"}}));
    const std::string first = " 1             0 ";
    const std::string end = " 0             0 ";
    EXPECT_EQ(lines(window), (std::vector<std::string>{first, end, first, end}));
    EXPECT_EQ(window.printedLineCount(), 4);
}

// Two failures in a row: an input that does not exist, then one cut off inside its second record.
// Neither may touch the existing output, so "old" must survive both.
TEST(UnhexWindow, AFailureIsReportedAndTheWindowStays) {
    test::TempDir dir;
    test::writeFile(dir.file("out.obj"), "old");
    test::writeFile(dir.file("cut.hex"), ":02000000111100\r\n:0200");
    ConverterWindow window(kUnhexConverter);
    std::vector<std::string> reports;
    test::prepare(window, dir.file("missing.hex"), dir.file("out.obj"), reports);

    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
    test::setPath(window, "Text1", dir.file("cut.hex"));
    QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], dir.file("missing.hex") + ": cannot open the input file (error 2: No such file or directory)");
    EXPECT_EQ(reports[1], dir.file("cut.hex") + ": the file ends inside the record that starts on line 2");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(test::readFile(dir.file("out.obj")), "old");
    // The missing file prints nothing; the cut file prints its first record before the failure is
    // found, so that line stays on the window.
    EXPECT_EQ(lines(window), (std::vector<std::string>{" 1             0 "}));
}

// One row for each converter without printed lines: the texts its form shows, a good run and a
// refused one.
struct ConverterCase {
    const char* name;
    const Converter* converter;
    const char* inputCaption;
    const char* inputPath;
    const char* outputCaption;
    const char* outputPath;
    // Written to in.obj as it stands, line ends included.
    std::string input;
    // The start of the expected output, not necessarily all of it.
    std::string output;
    std::string badInput;   // refused by the run; no file at all where empty
    std::string badReport;  // what the report says after the bad input's path
};

// The mkhex row needs a full list of 1024 words, hence hexHLo. Its word 2805 comes out low byte
// first as 0528, followed by seven words 3FFF as FF3F: 16 bytes, the 10 after the colon. The next
// record therefore starts at address 0010.
std::vector<ConverterCase> converterCases() {
    const std::string list = test::hexHLo(std::map<int, std::string>{{0, "2805"}});
    return {
        {"wordjoin", &kWordjoinConverter, "Input file(HexHLo) :", "hexhlo.obj", "Output File(HexHLr) :", "hexhlr.obj",
         "3FFF\r\n0183\r\n", "3FFF0183", "", ": cannot open the input file (error 2: No such file or directory)"},
        {"wordsplit", &kWordsplitConverter, "Input file(HexHLr) :", "hexhlr.obj", "Output File(HexHLo) :", "hexhlo.obj",
         "3FFF0183", "3FFF\r\n0183\r\n", "3FFF0", ": the length, 5 characters, is not a multiple of four"},
        {"mkhex", &kMkhexConverter, "Input file(HexHL) :", "hexhl.obj", "Output File(inhx8M) :", "inhx8m.obj", list,
         ":100000000528FF3FFF3FFF3FFF3FFF3FFF3FFF3F11\r\n:10001000", "3FFF\r\n",
         ": the list holds 1 word; 1024 are needed"},
    };
}

TEST(ConverterWindows, ShowTheirTexts) {
    for (const ConverterCase& c : converterCases()) {
        ConverterWindow window(*c.converter);
        EXPECT_EQ(window.windowTitle(), "Form1") << c.name;
        EXPECT_EQ(child<QLabel>(window, "Label1")->text(), c.inputCaption) << c.name;
        EXPECT_EQ(child<QLineEdit>(window, "Text1")->text(), c.inputPath) << c.name;
        EXPECT_EQ(child<QLabel>(window, "Label2")->text(), c.outputCaption) << c.name;
        EXPECT_EQ(child<QLineEdit>(window, "Text2")->text(), c.outputPath) << c.name;
        // Only the mkhex form has a note label, and the row's name decides it, so renaming that
        // row means changing this line too.
        EXPECT_EQ(window.findChild<QLabel*>("Label3") != nullptr, std::string(c.name) == "mkhex") << c.name;
    }
}

TEST(ConverterWindows, StartConvertsAndAFailureLeavesTheOldOutput) {
    for (const ConverterCase& c : converterCases()) {
        test::TempDir dir;
        test::writeFile(dir.file("in.obj"), c.input);
        if (!c.badInput.empty()) test::writeFile(dir.file("bad.obj"), c.badInput);
        ConverterWindow window(*c.converter);
        std::vector<std::string> reports;
        test::prepare(window, dir.file("in.obj"), dir.file("out.obj"), reports);

        QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
        EXPECT_TRUE(reports.empty()) << c.name;
        // Kept whole, so that the check after the failed run covers the entire file and not just
        // the prefix compared next.
        const std::string output = test::readFile(dir.file("out.obj"));
        EXPECT_EQ(output.substr(0, c.output.size()), c.output) << c.name;
        // Taken after the good run, which creates out.obj; the same list after the failed run
        // shows that it left no extra file behind.
        const auto entries = dir.entries();

        // Only the input path changes, so the failing run still aims at the output just written.
        test::setPath(window, "Text1", dir.file("bad.obj"));
        QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
        // One report over both runs; the assertion also guards the index below.
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0], dir.file("bad.obj") + c.badReport) << c.name;
        EXPECT_TRUE(window.isVisible()) << c.name;
        EXPECT_EQ(test::readFile(dir.file("out.obj")), output) << c.name;
        EXPECT_EQ(dir.entries(), entries) << c.name;
        EXPECT_TRUE(window.visibleLines().isEmpty()) << c.name;
    }
}

TEST(MkhexWindow, ShowsItsNoteBelowThePaths) {
    ConverterWindow window(kMkhexConverter);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QLabel* note = child<QLabel>(window, "Label3");
    EXPECT_EQ(note->text(), QString::fromUtf8("※入力ファイルに１０２４語以上ないと，エラーになります（超過分は無視されます）．"
                                              "また，コンフィグ行やデータ行，終了行は自分でつけて下さい．"
                                              "特に，終了行やコンフィグ行は，絶対に必要です．"));
    EXPECT_EQ(note->geometry(), QRect(8, 96, 305, 65));  // 120, 1440, 4575 x 975 twips
    // The note uses the window's plain font.
    EXPECT_EQ(note->font(), window.font());
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(window, "Command1"));
}

}  // namespace
}  // namespace tavik
