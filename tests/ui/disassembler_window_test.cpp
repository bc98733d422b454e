/*
 * Drives the disassembler window with mouse clicks and keys on the named form fields, then checks
 * the form, the listing file and the lines echoed in the window. Each test has a fixture folder
 * that holds the input file. The tests that run a program press Command1 and read the results
 * straight after, so a run has to be over when the click returns. Expected listings come from
 * calling disassemble directly on the same input.
 */
#include "ui/disassembler_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "common/print_surface.h"
#include "disasm/disassemble.h"
#include "disasm/profiles/disassembler_programs.h"
#include "support/form_access.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using test::child;
using test::lines;

// Intel HEX data at byte addresses 0 and 8, that is words 0 and 4, because a word takes two bytes.
// Words 1 to 3 stay unfilled, and the end record is the third line echoed.
const std::string kProgram = ":020000000528D1\r\n:0800080009008316FE3086009A\r\n:00000001FF\r\n";

class DisassemblerWindowTest : public ::testing::Test {
protected:
    DisassemblerWindowTest() { test::writeFile(dir.file("work.hex"), kProgram); }

    // A window whose paths point into the test's folder; failures are collected.
    std::unique_ptr<DisassemblerWindow> open(std::string_view program, const std::string& listing = "out.prn") {
        auto window = std::make_unique<DisassemblerWindow>(*findConfiguration(program));
        test::prepare(*window, dir.file("work.hex"), dir.file(listing), reports);
        return window;
    }

    static void click(QWidget& window, const char* name) {
        QTest::mouseClick(child<QWidget>(window, name), Qt::LeftButton);
    }

    // The listing that the core run writes for the same input and layout.
    std::string expectedListing(std::string_view program, const ListingSettings& settings) {
        // The echo lands in this surface and is dropped, since only the file counts here. The call
        // leaves expected.prn in the folder, so a test has to check dir.entries() before it asks
        // for this listing.
        MemorySurface surface;
        // The listings are compared byte for byte, so the encoding has to match the one the window
        // writes.
        disassemble(dir.file("work.hex"), dir.file("expected.prn"), *findConfiguration(program), settings,
                    ListingEncoding::ShiftJis, surface);
        return test::readFile(dir.file("expected.prn"));
    }

    test::TempDir dir;
    std::vector<std::string> reports;
};

TEST_F(DisassemblerWindowTest, FollowsTheForm) {
    for (const char* program : {"tavik", "tavik-max-r2"}) {
        SCOPED_TRACE(program);
        // The tavik-max form is 8 pixels narrower in its frame and third option: 129 and 105
        // instead of 137 and 113.
        const bool narrow = std::string_view(program).starts_with("tavik-max");
        // Built without open(), so the path fields still hold the form's own defaults.
        DisassemblerWindow window(*findConfiguration(program));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle(), "Form1");
        EXPECT_EQ(window.size(), QSize(412, 386));
        EXPECT_EQ(child<QLabel>(window, "Label1")->text(), "Input file(inhx8M) :");
        EXPECT_EQ(child<QLabel>(window, "Label1")->geometry(), QRect(32, 16, 169, 25));
        EXPECT_EQ(child<QLabel>(window, "Label2")->text(), "Output File");
        EXPECT_EQ(child<QLineEdit>(window, "Text1")->text(), "work.obj");
        EXPECT_EQ(child<QLineEdit>(window, "Text2")->text(), "disasm.prn");
        EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), "output type");
        EXPECT_EQ(child<QGroupBox>(window, "Frame1")->geometry(), QRect(16, 96, narrow ? 129 : 137, 105));
        EXPECT_EQ(child<QRadioButton>(window, "Option1")->text(), "text");
        EXPECT_EQ(child<QRadioButton>(window, "Option2")->geometry(), QRect(32, 136, 81, 33));
        EXPECT_EQ(child<QRadioButton>(window, "Option3")->text(), "forASSEMBLER");
        // Both widths end 8 pixels inside the frame's right edge: 32 + 113 = 145 against 16 + 137
        // = 153, or 137 against 145 when narrow.
        EXPECT_EQ(child<QRadioButton>(window, "Option3")->geometry(), QRect(32, 168, narrow ? 105 : 113, 25));
        EXPECT_EQ(child<QLabel>(window, "Label3")->text().toStdString(),
                  "forASSEMBLERは，cvasmで動作確認\u3000MPASMでも動作すると思われます（IND0は?）");
        EXPECT_EQ(child<QLabel>(window, "Label4")->text().toStdString(),
                  "どちらにしても，device行などのヘッダは自分で書いて下さい．でないと，アセンブルできません．");
        EXPECT_EQ(child<QLabel>(window, "Label4")->geometry(), QRect(16, 248, 313, 33));

        // The options belong to the window itself, not to the frame.
        EXPECT_EQ(child<QRadioButton>(window, "Option1")->parentWidget(), &window);
        EXPECT_TRUE(child<QRadioButton>(window, "Option1")->isChecked());
        EXPECT_EQ(window.listingSettings().mnemonicLead, ' ');

        // START has the focus; Tab goes to the paths, then the selected option.
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(window, "Command1"));
        for (const char* next : {"Text1", "Text2", "Option1"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window, next)) << next;
        }
    }
}

TEST_F(DisassemblerWindowTest, OptionsChangeOnlyTheListing) {
    const struct {
        const char* option;
        const ListingSettings& settings;
    } layouts[] = {{"Option2", kCsvLayout}, {"Option3", kAssemblerLayout}, {"Option1", kTextLayout}};
    std::vector<std::string> firstEcho;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.option);
        // A new window for each layout starts with an empty echo; a reused one would add to the
        // earlier run's lines.
        auto window = open("tavik-mid-r2");
        click(*window, layout.option);
        EXPECT_TRUE(child<QRadioButton>(*window, layout.option)->isChecked());
        click(*window, "Command1");
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(test::readFile(dir.file("out.prn")) == expectedListing("tavik-mid-r2", layout.settings));
        // The first pass, with Option2, sets the reference that the later layouts have to repeat
        // line for line.
        if (firstEcho.empty()) firstEcho = lines(*window);
        EXPECT_EQ(lines(*window), firstEcho);
    }
    // Three records echoed, then the listing from word 0.
    ASSERT_GT(firstEcho.size(), 5u);
    // The record's bytes 05 28 are stored low byte first and make word 2805. Word 1 has no data
    // and is listed as 3FFF.
    EXPECT_EQ(firstEcho[3], "2805 0 GOTO  05h");
    EXPECT_EQ(firstEcho[4], "3FFF 1 ADDLW 0FFh");
}

TEST_F(DisassemblerWindowTest, TwoRunsGiveTheSameListingAndADoubledEcho) {
    auto window = open("tavik");
    click(*window, "Command1");
    const std::string first = test::readFile(dir.file("out.prn"));
    // Three echoed records plus one line for each of 1024 words, 1027 in all. The second run
    // appends to reach 2054, while the file is replaced.
    EXPECT_EQ(window->printedLineCount(), 3 + 1024);
    click(*window, "Command1");
    EXPECT_TRUE(test::readFile(dir.file("out.prn")) == first);
    EXPECT_EQ(window->printedLineCount(), 2 * (3 + 1024));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.prn", "work.hex"}));
}

TEST_F(DisassemblerWindowTest, AFailedRunIsReportedAndTheWindowStays) {
    test::writeFile(dir.file("out.prn"), "old listing");
    auto window = open("tavik-r1");
    // The output is still out.prn here, so a run that emptied it before opening the input would
    // lose the old listing.
    test::setPath(*window, "Text1", dir.file("missing.hex"));
    click(*window, "Command1");
    test::setPath(*window, "Text1", dir.file("work.hex"));
    test::setPath(*window, "Text2", dir.file("no-folder/out.prn"));
    click(*window, "Command1");

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], dir.file("missing.hex") + ": cannot open the input file (error 2: No such file or directory)");
    EXPECT_EQ(reports[1],
              dir.file("no-folder/out.prn") + ": cannot create the output file (error 2: No such file or directory)");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->printedLineCount(), 0);
    EXPECT_EQ(test::readFile(dir.file("out.prn")), "old listing");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.prn", "work.hex"}));

    // The window takes the next run as usual.
    test::setPath(*window, "Text2", dir.file("out.prn"));
    click(*window, "Command1");
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(test::readFile(dir.file("out.prn")) == expectedListing("tavik-r1", kTextLayout));
}

}  // namespace
}  // namespace tavik
