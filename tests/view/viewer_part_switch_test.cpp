// The viewer's warning bar for a part the file does not fit, and its one-click switch to a better part.
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <cstdlib>

#include <gtest/gtest.h>

#include "parts/parts.h"
#include "support/test_files.h"
#include "view/viewer_window.h"

namespace tavik {
namespace {

// Waits for the read that `start` begins: true when its document is shown.
template <typename Start>
bool loaded(ViewerWindow& window, Start start) {
    QSignalSpy finished(&window, &ViewerWindow::loadFinished);
    start();
    if (finished.isEmpty() && !finished.wait(30000)) return false;
    return finished.front().front().toBool();
}

// A PIC16F628A program (code past 1K words, code protection on) opened as a
// PIC16F84A: the bar says why it does not fit and offers the 16F628A; one
// click reads it as that part, and the choice is remembered for the file.
TEST(ViewerPartSwitch, AWrongPartIsSaidAndOneClickSwitchesAndIsRemembered) {
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("p.hex"));
    ASSERT_TRUE(QFile::copy(TAVIK_TEST_DATA "/viewer628a.hex", path));
    {
        ViewerWindow window;
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(loaded(window, [&] { window.openFile(path, findPart("16f84a")); }));
        auto* bar = window.findChild<QWidget*>("warningBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        const QString text = window.findChild<QLabel*>("warningText")->text();
        EXPECT_TRUE(text.contains("The file does not fit the PIC16F84A: ") && text.contains("CP does not decode"))
            << text.toStdString();
        auto* use = window.findChild<QPushButton*>("partSwitch0");
        ASSERT_NE(use, nullptr);
        EXPECT_EQ(use->text(), "Use PIC16F628A");
        EXPECT_TRUE(use->toolTip().contains("16f628a/16f648a")) << use->toolTip().toStdString();  // its whole class
        // TAVIK_VIEW_SHOT=FILE.png keeps a picture of the window, to see how the bar looks.
        if (const char* shot = std::getenv("TAVIK_VIEW_SHOT")) window.grab().save(shot);

        ASSERT_TRUE(loaded(window, [&] { QTest::mouseClick(use, Qt::LeftButton); }));
        EXPECT_EQ(window.document()->part->key, "16f628a");
        EXPECT_FALSE(bar->isVisible());  // the part fits: no warning, and the file had no fault for it
    }
    ViewerWindow again;
    ASSERT_TRUE(loaded(again, [&] { again.openFile(path); }));
    EXPECT_EQ(again.document()->part->key, "16f628a");
}

// A part that fits raises no bar.
TEST(ViewerPartSwitch, APartThatFitsRaisesNoBar) {
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(loaded(window, [&] { window.openFile(QString(TAVIK_TEST_DATA "/viewer628a.hex"), findPart("16f628a")); }));
    EXPECT_TRUE(window.document()->misfit.fits());
    EXPECT_FALSE(window.findChild<QWidget*>("warningBar")->isVisible());
}

}  // namespace
}  // namespace tavik
