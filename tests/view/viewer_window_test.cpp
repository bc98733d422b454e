// The viewer window on the offscreen platform: its model, jumps, Back and Forward, find, export, files and panels.
#include "view/viewer_window.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest/QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/byte_sink.h"
#include "listing/list_command.h"
#include "parts/parts.h"
#include "support/test_files.h"
#include "view/listing_model.h"
#include "view/memory_map.h"

namespace tavik {
namespace {

// The sample most tests open, read as a PIC16F877 program. The addresses the tests expect, such as
// 0x2D, 0x900, 0x1A05 and 0x1A0C, belong to its content, so a change to the file means changing
// those numbers too.
const QString kList877 = TAVIK_TEST_DATA "/list877.hex";
// The 1-based column at which the long-line test puts its stray text: the test writes one space
// fewer than this and the text begins right after them.
constexpr std::size_t kLongLineColumn = 2000000;

// Looks a widget up by its object name, so the names passed here are a contract with the window:
// renaming a widget there breaks the tests. A miss is recorded without ending the test, and the
// null pointer goes back to the caller.
template <typename T>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Opens a file and waits for the read to end: true when its document is shown.
template <typename Path>
bool openAndWait(ViewerWindow& window, const Path& path, const Part* part = nullptr) {
    // The spy has to exist before openFile runs. QSignalSpy::wait counts only signals that arrive
    // after the wait begins, so this helper relies on loadFinished coming through the event loop,
    // for refused files as well. A read that takes over 30 seconds returns false, just like a
    // failed one.
    QSignalSpy finished(&window, &ViewerWindow::loadFinished);
    window.openFile(path, part);
    if (!finished.wait(30000)) return false;
    return finished.front().front().toBool();
}

// Exports and waits for the writing to end: the problem, empty on success.
template <typename Path>
QString exportAndWait(ViewerWindow& window, const QString& format, const Path& path) {
    // Unlike a load, an export may report its end before exportTo returns, so the code looks at
    // the spy first and waits only if it is empty. Without that check an early signal would cost
    // the full 30 seconds and end as "no end", which the callers see as a problem text.
    QSignalSpy finished(&window, &ViewerWindow::exportFinished);
    window.exportTo(format, path);
    if (finished.isEmpty() && !finished.wait(30000)) return "no end";
    return finished.front().front().toString();
}

// Waits for the read that `start` begins (a part chosen, a menu entry).
template <typename Start>
bool waitForLoad(ViewerWindow& window, Start start) {
    // Taking the trigger as a callable lets the spy be set up before the load starts, whatever
    // starts it: a combo box signal, a menu action or a drop event. The result is loadFinished's
    // first argument, as in openAndWait.
    QSignalSpy finished(&window, &ViewerWindow::loadFinished);
    start();
    if (!finished.wait(30000)) return false;
    return finished.front().front().toBool();
}

// Goes by program address and not by row, since gap rows make the two differ; rowOf does the
// translation. The view's model must be a ListingModel, as the cast does not check it.
QString cell(QTableView* view, int address, int column) {
    auto* model = static_cast<ListingModel*>(view->model());
    return model->data(model->index(model->rowOf(address), column)).toString();
}

// Gives each test a window of its own that already shows the sample, with the keyboard focus in
// the listing. The ASSERTs in SetUp are fatal, so a test body does not run on a window that failed
// to appear or to load, and the view pointer stays null until the load has worked.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        // Waits until the window is really on the platform's screen: later checks read focus,
        // visibility and cell rectangles, which are settled only for an exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(openAndWait(window, kList877, findPart("16f877"))) << window.errorText().toStdString();
        view = child<QTableView>(window, "listingView");
        view->setFocus();
    }
    void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(to, k, modifiers);
    }
    ViewerWindow window;
    QTableView* view = nullptr;
};

// Ties the model to known words of the sample: address, instruction, label and jump target. Jump
// targets are read through TargetRole at column 0, and a word that is no jump, such as the CLRF at
// 0x3A, gives an invalid variant, not address 0.
TEST_F(ViewerTest, TheModelShowsTheListingAsListNamesIt) {
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("list877.hex — tavik-view"));
    auto* model = static_cast<ListingModel*>(view->model());
    int words = 0;  // the rows that are words; gap rows stand between them
    for (int row = 0; row < model->rowCount(); ++row) words += !model->isGap(row);
    EXPECT_EQ(words, window.document()->firmware.programSpan().count);
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(cell(view, 0x2D, ListingModel::AddressColumn), "002D");
    EXPECT_EQ(cell(view, 0x2D, ListingModel::InstructionColumn), "CALL sub_0900");
    EXPECT_EQ(model->data(model->index(model->rowOf(0x2D), 0), ListingModel::TargetRole).toInt(), 0x900);
    EXPECT_EQ(cell(view, 0x3A, ListingModel::InstructionColumn), "CLRF TRISC");
    EXPECT_EQ(cell(view, 0x900, ListingModel::LabelColumn), "sub_0900:");
    EXPECT_EQ(cell(view, 0x1A0D, ListingModel::InstructionColumn), "MOVF TRISE, W");
    EXPECT_EQ(cell(view, 0, ListingModel::LabelColumn), "reset_vector:");
    EXPECT_FALSE(model->data(model->index(model->rowOf(0x3A), 0), ListingModel::TargetRole).isValid());
    // Every label of the listing, in the side list.
    auto* labels = child<QListWidget>(window, "labelList");
    QStringList names;
    for (int i = 0; i < labels->count(); ++i) names << labels->item(i)->text();
    EXPECT_TRUE(names.contains("sub_0900") && names.contains("sub_1A0C") && names.contains("interrupt_vector"))
        << names.join(' ').toStdString();
    // Selecting a row in code does not emit itemClicked, so the signal is sent by hand to reach
    // the window's handler as a mouse click would.
    labels->setCurrentRow(static_cast<int>(names.indexOf("sub_1A0C")));
    emit labels->itemClicked(labels->currentItem());
    EXPECT_EQ(window.currentAddress(), 0x1A0C);
}

// Walks 0x2D, 0x900, 0x1A05, 0x1A0C by Enter, by a typed address and by a click, then retraces
// that path. An Enter that does not move must leave no entry, or the Back steps below would stop
// at 0x900 twice.
TEST_F(ViewerTest, EnterAndClickJumpAlongCallsAndBackForwardRetrace) {
    // With false as the second argument the place left behind is not recorded. That is why Back
    // later ends at 0x2D and a further press changes nothing.
    window.goTo(0x2D, false);
    key(view, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x900);
    key(view, Qt::Key_Return);  // not a jump: stays
    EXPECT_EQ(window.currentAddress(), 0x900);
    // Ctrl+G, an address, Enter.
    key(view, Qt::Key_G, Qt::ControlModifier);
    auto* address = child<QLineEdit>(window, "addressEdit");
    EXPECT_TRUE(address->hasFocus());
    // Digits without a prefix are read as hexadecimal, in lower case too: "1a05" goes to 0x1A05.
    // Enter also hands the focus back to the listing, so the next shortcut works there.
    QTest::keyClicks(address, "1a05");
    key(address, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x1A05);
    EXPECT_TRUE(view->hasFocus());
    // A click on the CALL's instruction follows it.
    const QModelIndex call = view->model()->index(static_cast<ListingModel*>(view->model())->rowOf(0x1A05),
                                                  ListingModel::InstructionColumn);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(call).center());
    EXPECT_EQ(window.currentAddress(), 0x1A0C);

    const int expectedBack[] = {0x1A05, 0x900, 0x2D};
    for (const int to : expectedBack) {
        key(view, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(window.currentAddress(), to);
    }
    key(view, Qt::Key_Left, Qt::AltModifier);  // nothing further back
    EXPECT_EQ(window.currentAddress(), 0x2D);
    // Only two of the three steps forward are taken, so 0x1A0C still lies ahead when the next jump
    // is made.
    for (const int to : {0x900, 0x1A05}) {
        key(view, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(window.currentAddress(), to);
    }
    // A jump from the middle forgets what lay ahead.
    window.goTo(0x3A);
    // The jump from 0x1A05 to 0x3A has dropped 0x1A0C from the forward side, while 0x1A05 itself
    // became the place Back returns to.
    EXPECT_FALSE(window.goForward());
    EXPECT_TRUE(window.goBack());
    EXPECT_EQ(window.currentAddress(), 0x1A05);
    // Something that names no address says so and stays.
    key(view, Qt::Key_G, Qt::ControlModifier);
    // The field still has its earlier text, so it is selected first and the typed name replaces
    // it.
    address->selectAll();
    QTest::keyClicks(address, "sub_9999");
    key(address, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x1A05);
    EXPECT_TRUE(window.errorText().contains("sub_9999"));
}

// Enter in the find field moves on to the next match, Shift+F3 moves back one, and the search
// ignores case: "eeadr" finds EEADR. The current address is read after each key, because the move
// itself is the result.
TEST_F(ViewerTest, FindGoesFromMatchToMatchAndSaysWhenThereIsNone) {
    key(view, Qt::Key_F, Qt::ControlModifier);
    auto* find = child<QLineEdit>(window, "findEdit");
    EXPECT_TRUE(find->hasFocus());
    QTest::keyClicks(find, "eeadr");
    std::vector<int> found;
    for (int i = 0; i < 3; ++i) {
        key(find, Qt::Key_Return);
        found.push_back(window.currentAddress());
    }
    EXPECT_EQ(found[0], 0x36);  // CLRF EEADR
    EXPECT_EQ(found[1], 0x3F);
    // The third match either lies further on or is the first one again, after the search has
    // wrapped round. Both are accepted, so the test does not depend on how often the sample names
    // the register.
    EXPECT_TRUE(found[2] > 0x3F || found[2] == 0x36) << found[2];
    key(find, Qt::Key_F3, Qt::ShiftModifier);  // back one
    EXPECT_EQ(window.currentAddress(), found[1]);
    // Back returns from a find, too.
    EXPECT_TRUE(window.goBack());
    // The Shift+F3 step from found[2] to found[1] went into the history like a jump, so Back
    // undoes it and lands on found[2], not on the place before the search.
    EXPECT_EQ(window.currentAddress(), found[2]);

    find->selectAll();
    QTest::keyClicks(find, "nothing like this");
    key(find, Qt::Key_Return);
    // A search without a match leaves the current word alone and puts the searched text into the
    // error message.
    EXPECT_EQ(window.currentAddress(), found[2]);
    EXPECT_TRUE(window.errorText().contains("nothing like this"));
    key(find, Qt::Key_Escape);
    EXPECT_TRUE(view->hasFocus());
}

// Uses the command-line listing as the reference: for each format the same input is written once
// by the window and once by listFirmware, and the two files must agree byte for byte. A change to
// the output on one side only fails here.
TEST_F(ViewerTest, ExportWritesWhatListWritesInEachFormat) {
    test::TempDir dir;
    for (const char* format : {"text", "source", "json", "csv"}) {
        const std::string mine = dir.file(std::string("view.") + format);
        const std::string cli = dir.file(std::string("cli.") + format);
        EXPECT_EQ(exportAndWait(window, format, QString::fromStdString(mine)), "") << format;
        StringSink errors;
        ASSERT_NO_THROW(listFirmware(*findPart("16f877"), *findListingFormat(format), kList877.toStdString(), cli,
                                     errors, errors))
            << errors.text;
        EXPECT_EQ(test::readFile(mine), test::readFile(cli)) << format;
        // Two empty files would also compare equal, so the content is checked as well.
        EXPECT_FALSE(test::readFile(mine).empty());
    }
    // A place that cannot be written: said, and nothing left there.
    const QString problem = exportAndWait(window, "text", QString::fromStdString(dir.file("no/such/folder/x.lst")));
    EXPECT_TRUE(problem.contains("no/such/folder")) << problem.toStdString();
    EXPECT_EQ(window.errorText(), problem);
    // A file that already exists must survive an export that fails: the unknown format has to be
    // turned down before the target is opened for writing, or "old" would be gone.
    test::writeFile(dir.file("kept.lst"), "old");
    EXPECT_NE(exportAndWait(window, "no-such-format", QString::fromStdString(dir.file("kept.lst"))), "");
    EXPECT_EQ(test::readFile(dir.file("kept.lst")), "old");
}

// One path does not exist and the other holds text that is no hex record. Both loads must end with
// false and an error naming the path, while the file opened by SetUp stays current.
TEST_F(ViewerTest, FilesThatCannotBeShownAreSaidAndTheWindowStays) {
    test::TempDir dir;
    test::writeFile(dir.file("text.hex"), "hello\n");
    for (const std::string& path : {dir.file("missing.hex"), dir.file("text.hex")}) {
        EXPECT_FALSE(openAndWait(window, QString::fromStdString(path)));
        EXPECT_TRUE(window.errorText().contains(QString::fromStdString(path))) << window.errorText().toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.filePath(), kList877);  // what was open stays open
    }
    EXPECT_TRUE(openAndWait(window, kList877));
    // A load that succeeds clears the message the failed ones left.
    EXPECT_EQ(window.errorText(), "");
}

// Checks the map in both directions: cellRect turns an address into a rectangle and addressAt
// turns a point back into an address, so the centre of a cell must give its own address. A click
// on the map goes into the history, which is why Back returns to 0x2D.
TEST_F(ViewerTest, TheMemoryMapMarksTheCurrentWordAndAClickGoesThere) {
    auto* map = child<MemoryMap>(window, "memoryMap");
    window.goTo(0x2D);
    EXPECT_EQ(map->current(), 0x2D);
    const QRect target = map->cellRect(0x1A0C);
    // Fatal, since the centre of an empty rectangle would make the click below meaningless.
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(map->addressAt(target.center()), 0x1A0C);
    EXPECT_EQ(map->addressAt(map->cellRect(0x7FF).center()), 0x7FF);
    EXPECT_EQ(map->addressAt(map->cellRect(0x800).center()), 0x800);  // page 1 starts a block of its own
    // 0x7FF is the last word of the first 2048-word page and 0x800 the first of the next. Their
    // cells must lie more than four pixels apart vertically, not just on neighbouring rows.
    EXPECT_GT(map->cellRect(0x800).top(), map->cellRect(0x7FF).bottom() + 4);
    // A point that lies on no cell gives -1, which cannot be mistaken for address 0.
    EXPECT_EQ(map->addressAt(QPoint(0, 0)), -1);
    QTest::mouseClick(map, Qt::LeftButton, {}, target.center());
    EXPECT_EQ(window.currentAddress(), 0x1A0C);
    EXPECT_TRUE(window.goBack());
    EXPECT_EQ(window.currentAddress(), 0x2D);
}

// Compares the panel with decodeConfig's own answer instead of fixed strings, so the test follows
// changes in the part data and fails only when the panel shows something else.
TEST_F(ViewerTest, TheConfigurationPanelDecodesTheWordAsThePartsLayerDoes) {
    auto* tree = child<QTreeWidget>(window, "configTree");
    QTreeWidgetItem* config = tree->topLevelItem(0);
    const std::uint16_t word = window.document()->firmware.config.value;
    ASSERT_TRUE(window.document()->firmware.config.isSet());
    // Four upper-case hex digits, padded with zeros, then a lower-case h: 0x3F would read "003Fh".
    // The h is added after toUpper so that it keeps its case.
    EXPECT_EQ(config->text(1), QString::number(word, 16).toUpper().rightJustified(4, '0') + 'h');
    const std::vector<DecodedField> fields = decodeConfig(*findPart("16f877"), word);
    // The counts must agree before the loop, which uses the tree's child index to reach into the
    // vector of fields.
    ASSERT_EQ(config->childCount(), static_cast<int>(fields.size()));
    for (int i = 0; i < config->childCount(); ++i) {
        EXPECT_EQ(config->child(i)->text(0).toStdString(), fields[static_cast<std::size_t>(i)].field);
        EXPECT_EQ(config->child(i)->text(1).toStdString(), fields[static_cast<std::size_t>(i)].setting);
    }
}

TEST(Viewer, APartFromGputilsIsChosenAndBothConfigurationWordsDecoded) {
    // Parts beyond the built-in ones depend on an installed gputils, so without it the test is
    // skipped and not failed.
    if (lookupPart("16f887") == nullptr) GTEST_SKIP() << "gputils' part files are not installed";
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("f887.hex"));
    // Hex records hold byte addresses, two per word, low byte first. 400Eh is therefore word
    // 2007h, where F2 2F reads 2FF2h, and the next word, 2008h, is FF 3E, or 3EFFh. Bit 8 is clear
    // in that second word, which gives the BOR21V setting expected below; the low three bits of
    // the first, 010, give HS.
    test::writeFile(path.toStdString(), ":040000008316FF3F25\n:04400E00F22FFF3E50\n:00000001FF\n");
    ViewerWindow window;
    ASSERT_TRUE(openAndWait(window, path, findPart("16f877")));
    auto* parts = child<QComboBox>(window, "partBox");
    const int index = parts->findData("16f887");
    ASSERT_GE(index, 0);
    EXPECT_EQ(parts->itemText(index), "PIC16F887");
    // setCurrentIndex changes the box without emitting activated, which Qt reserves for a choice
    // by the user. The test sets the index and then emits the signal itself, inside waitForLoad so
    // that the end of the new read is caught.
    parts->setCurrentIndex(index);
    ASSERT_TRUE(waitForLoad(window, [&] { emit parts->activated(index); }));
    ASSERT_EQ(window.document()->part->key, "16f887");
    auto* tree = child<QTreeWidget>(window, "configTree");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "2FF2h");
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(1), "HS");  // FOSC
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Configuration word 2008h");
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "BOR4V");
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(1), "BOR21V");
    EXPECT_EQ(window.errorText(), "");
}

// Follows a diagnostic from the list to the text of its line: selecting the entry fills a second
// view with the line and a caret under the reported column.
TEST(Viewer, ADiagnosticShowsItsLineOfTheFile) {
    ViewerWindow window;
    window.show();
    test::TempDir dir;
    // Line 2 has a bad checksum; line 1 is read.
    test::writeFile(dir.file("d.hex"), ":02000000863048\n:020002000030CA\n:00000001FF\n");
    ASSERT_TRUE(openAndWait(window, QString::fromStdString(dir.file("d.hex")), findPart("16f84")));
    auto* list = child<QListWidget>(window, "diagnosticList");
    ASSERT_GE(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("d.hex:2:")) << list->item(0)->text().toStdString();
    list->setCurrentRow(0);
    auto* lineView = child<QPlainTextEdit>(window, "fileLineView");
    // Polled, because the line need not be in the view yet when setCurrentRow returns.
    QTRY_VERIFY_WITH_TIMEOUT(lineView->toPlainText().startsWith("2 | "), 5000);
    const QStringList shown = lineView->toPlainText().split('\n');
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "2 | :020002000030CA");
    const int column = static_cast<int>(list->item(0)->text().section(':', 2, 2).toInt());
    // The entry reads file:line:column, so the third field is the 1-based column. The prefix "2 |
    // " is four characters wide, so a column of 14 would put the caret at index 4 + 14 - 1 = 17.
    EXPECT_EQ(shown[1].indexOf('^'), QString("2 | ").size() + column - 1);
}

// The two files have the same content, so a part can be remembered correctly only by file, not by
// what is in it. The first window is destroyed before the second is made, so both the parts and
// the recent list must outlive a window.
TEST(Viewer, ThePartIsRememberedForEachFileAndAChangeReanalyses) {
    test::TempDir dir;
    const QString a = QString::fromStdString(dir.file("a.hex"));
    const QString b = QString::fromStdString(dir.file("b.hex"));
    QFile::copy(TAVIK_TEST_DATA "/list628.hex", a);
    QFile::copy(TAVIK_TEST_DATA "/list628.hex", b);
    {
        ViewerWindow window;
        ASSERT_TRUE(openAndWait(window, a, findPart("16f628")));
        ASSERT_TRUE(openAndWait(window, b, findPart("16f877a")));
        auto* parts = child<QComboBox>(window, "partBox");
        EXPECT_EQ(parts->currentText(), "PIC16F877A");
        // Choosing another part analyses the same file again for it.
        parts->setCurrentIndex(parts->findData("16f84a"));
        ASSERT_TRUE(waitForLoad(window, [&] { emit parts->activated(parts->currentIndex()); }));
        EXPECT_EQ(window.document()->part->key, "16f84a");
    }
    ViewerWindow window;
    // Open Recent lists the files, the latest first.
    const QList<QAction*> recent = child<QMenu>(window, "recentMenu")->actions();
    ASSERT_GE(recent.size(), 2);
    EXPECT_TRUE(recent[0]->text().endsWith(QFileInfo(b).absoluteFilePath())) << recent[0]->text().toStdString();
    EXPECT_TRUE(recent[1]->text().endsWith(QFileInfo(a).absoluteFilePath()));
    ASSERT_TRUE(waitForLoad(window, [&] { recent[1]->trigger(); }));
    EXPECT_EQ(window.filePath(), QFileInfo(a).absoluteFilePath());
    ASSERT_TRUE(openAndWait(window, a));
    // No part is passed this time, so the choice comes from memory: for a the one it was opened
    // with, for b the later one from the combo box, not the 16f877a it was first opened with.
    EXPECT_EQ(window.document()->part->key, "16f628");
    ASSERT_TRUE(openAndWait(window, b));
    EXPECT_EQ(window.document()->part->key, "16f84a");
    EXPECT_EQ(child<QComboBox>(window, "partBox")->currentText(), "PIC16F84A");
}

// Takes one path through a replacement by rename, a write in place, a removal and a return, and
// then loads another file by drop. The two samples yield different row counts for the same part,
// so a changed count is the sign that a reload has finished.
TEST(Viewer, ReloadsWhenTheFileChangesOnDiskAndOpensADroppedFile) {
    test::TempDir dir;
    const std::string path = dir.file("live.hex");
    test::writeFile(path, test::readFile(TAVIK_TEST_DATA "/list628.hex"));
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, QString::fromStdString(path), findPart("16f877")));
    const std::size_t before = window.document()->rows.size();
    window.goTo(0x10);
    // An editor replaces the file: written beside it and renamed over it.
    test::writeFile(path + ".new", test::readFile(TAVIK_TEST_DATA "/list877.hex"));
    // The rename puts a different file under the same name. A watch bound to the old file would
    // hear nothing more, so the write in place that follows shows whether the watch was renewed.
    std::filesystem::rename(path + ".new", path);
    QTRY_VERIFY_WITH_TIMEOUT(window.document()->rows.size() != before, 5000);
    EXPECT_EQ(window.currentAddress(), 0x10);  // the place is kept
    // And again: the new file is watched too.
    const std::size_t second = window.document()->rows.size();
    test::writeFile(path, test::readFile(TAVIK_TEST_DATA "/list628.hex"));
    QTRY_VERIFY_WITH_TIMEOUT(window.document()->rows.size() != second, 5000);
    // Removed, said, and read again when it comes back.
    const std::size_t third = window.document()->rows.size();
    std::filesystem::remove(path);
    QTRY_VERIFY_WITH_TIMEOUT(window.errorText().contains("live.hex"), 5000);
    // Runs the event loop with the file still gone, so that its return is tested apart from its
    // removal.
    QTest::qWait(300);
    test::writeFile(path, test::readFile(TAVIK_TEST_DATA "/list877.hex"));
    QTRY_VERIFY_WITH_TIMEOUT(window.document()->rows.size() != third, 5000);
    EXPECT_EQ(window.errorText(), "");

    // A hex file dropped on the window opens.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(kList877)});
    // Drag events are sent straight to the window, as no real drag can be made here. The enter
    // event has to be accepted first: in Qt a widget that refuses it is not offered the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(waitForLoad(window, [&] { QApplication::sendEvent(&window, &drop); }));
    EXPECT_EQ(window.filePath(), kList877);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("list877.hex — tavik-view"));
}

// What is no regular file is refused at once, and what is shown stays: a FIFO
// nobody writes, /dev/zero, a link to it, the open file replaced by such a
// link (the reload refuses it), an export to a FIFO nobody reads.
TEST_F(ViewerTest, NoPipeOrDeviceHoldsTheWindow) {
    test::TempDir dir;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and /dev/zero
    // has no end. The kind of file must therefore be found out before a plain open and read, or
    // the load would not finish.
    ASSERT_EQ(::mkfifo(dir.file("fifo.hex").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.hex"));
    const ViewDocument* shown = window.document();
    for (const std::string& path : {dir.file("fifo.hex"), std::string("/dev/zero"), dir.file("zero.hex")}) {
        EXPECT_FALSE(openAndWait(window, path)) << path;
        EXPECT_TRUE(window.errorText().contains(QString::fromStdString(path) + ": cannot open the input file: it is a "))
            << window.errorText().toStdString();
        // Comparing the pointer, not the content, shows that the document was left in place and
        // not rebuilt.
        EXPECT_EQ(window.document(), shown);
        EXPECT_EQ(window.filePath(), kList877);
    }
    // The writing side has the same trap: opening a FIFO for output blocks while nobody reads it,
    // so the export must refuse it with a message.
    const QString problem = exportAndWait(window, "text", dir.file("fifo.hex"));
    EXPECT_TRUE(problem.contains("it is a pipe (FIFO), not a regular file")) << problem.toStdString();

    const std::string live = dir.file("live.hex");
    test::writeFile(live, test::readFile(TAVIK_TEST_DATA "/list628.hex"));
    ASSERT_TRUE(openAndWait(window, live, findPart("16f628")));
    const ViewDocument* before = window.document();
    std::filesystem::create_symlink("/dev/zero", dir.file("live.new"));
    // Rename replaces the regular file by the link itself, so the watched path now leads to a
    // device. The reload meets the same check as openFile, and the document read before stays.
    std::filesystem::rename(dir.file("live.new"), live);
    QTRY_VERIFY_WITH_TIMEOUT(window.errorText().contains("character device"), 5000);
    EXPECT_EQ(window.document(), before);
    EXPECT_FALSE(window.isLoading());
}

// A large file is read while the window goes on (it moves, shows how far the
// read has got, keeps what it shows); Stop ends the read and nothing changes.
TEST_F(ViewerTest, ALargeFileIsReadBesideTheWindowAndCanBeStopped) {
    test::TempDir dir;
    const std::string big = dir.file("big.hex");
    test::writeFile(big, "");
    // The cast comes before the shift because 4 << 30 does not fit in a 32-bit int. The hole reads
    // as zero bytes, which gives the reader enough work to be caught halfway.
    std::filesystem::resize_file(big, std::uintmax_t{4} << 30);  // 4 GB, no byte on disk
    const ViewDocument* shown = window.document();
    QSignalSpy finished(&window, &ViewerWindow::loadFinished);
    window.openFile(big);
    EXPECT_TRUE(window.isLoading());
    auto* progress = child<QProgressBar>(window, "progressBar");
    // Waits for a value above zero, so the checks that follow run while the read is really under
    // way and not before it has begun.
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible() && progress->value() > 0, 10000);
    EXPECT_TRUE(window.goTo(0x900));
    EXPECT_EQ(window.currentAddress(), 0x900);
    EXPECT_EQ(window.document(), shown);
    EXPECT_EQ(window.filePath(), kList877);
    EXPECT_TRUE(window.isLoading());
    auto* stop = child<QPushButton>(window, "cancelButton");
    EXPECT_TRUE(stop->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    // Stop takes effect within the click: with no event loop in between, isLoading is already
    // false and loadFinished(false) has been emitted.
    EXPECT_FALSE(window.isLoading());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.front().front().toBool());
    EXPECT_EQ(window.document(), shown);
    EXPECT_FALSE(progress->isVisible());
    // Gives a result still queued from the reading side the time to arrive; the count must stay at
    // one, or a stopped read would report twice.
    QTest::qWait(100);
    EXPECT_EQ(finished.size(), 1);  // and no late result
}

// A diagnostic far into a long line shows a bounded piece of the line, the
// caret under its column.
TEST(Viewer, ADiagnosticFarIntoALongLineShowsABoundedPieceOfIt) {
    test::TempDir dir;
    const std::string path = dir.file("long.hex");
    test::writeFile(path, ":02000000863048\n:00000001FF\n");
    {
        // After the end record: 2 000 000 spaces, then text the loader reports.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << std::string(kLongLineColumn - 1, ' ') << "junk\n";
    }
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, path, findPart("16f84"))) << window.errorText().toStdString();
    auto* list = child<QListWidget>(window, "diagnosticList");
    int far = -1;
    // Looks the diagnostic up by its large column and not by a fixed place in the list. The index
    // also serves as the list's row, so the list must keep the order of the document's
    // diagnostics.
    for (std::size_t i = 0; i < window.document()->diagnostics.size(); ++i) {
        if (window.document()->diagnostics[i].column > 1000) far = static_cast<int>(i);
    }
    ASSERT_GE(far, 0) << list->item(0)->text().toStdString();
    const Diagnostic& d = window.document()->diagnostics[static_cast<std::size_t>(far)];
    list->setCurrentRow(far);
    auto* lineView = child<QPlainTextEdit>(window, "fileLineView");
    const QString prefix = QStringLiteral("%1 | ").arg(d.line);
    QTRY_VERIFY_WITH_TIMEOUT(lineView->toPlainText().startsWith(prefix), 10000);
    const QStringList shown = lineView->toPlainText().split('\n');
    ASSERT_EQ(shown.size(), 2);
    // The source line has over two million characters; 600 is a loose ceiling for the piece shown,
    // prefix included, and the caret line is held to it too.
    EXPECT_LT(shown[0].size(), 600);
    EXPECT_LT(shown[1].size(), 600);
    EXPECT_TRUE(shown[0].startsWith(prefix + QStringLiteral("…")));
    const qsizetype caret = shown[1].indexOf('^');
    // The caret's index is used in the line above it, which works only if both lines count the
    // same characters before it: the prefix, the ellipsis (one QChar) and the same cut.
    EXPECT_EQ(shown[0][caret], 'j');  // the column's byte
}

// Names with a line end or bytes that are not UTF-8 open, export, and are
// shown spelled out: in the title, the diagnostics, the status bar and Open Recent.
TEST(Viewer, OddFileNamesOpenExportAndAreShownSpelledOut) {
    test::TempDir dir;
    const std::string content = ":02000000863048\n:020002000030CA\n:00000001FF\n";  // line 2: a bad checksum
    // Expected names use the shell's quoting: the odd byte goes into $'...' and the rest into
    // plain quotes. E9h is 351 in octal (3*64 + 5*8 + 1 = 233) and is not valid UTF-8 before a
    // dot.
    const struct {
        std::string name, shown;
    } cases[] = {
        {"a\nb.hex", "'a'$'\\n''b.hex'"},
        {"caf\xE9.hex", "'caf'$'\\351''.hex'"},
    };
    for (const auto& c : cases) {
        // The path stays a std::string from here on, since a QString cannot be relied on to carry
        // a lone E9h byte there and back. nativePath must return the same bytes.
        const std::string path = dir.file(c.name);
        test::writeFile(path, content);
        ViewerWindow window;
        window.show();
        ASSERT_TRUE(openAndWait(window, path, findPart("16f84"))) << window.errorText().toStdString();
        EXPECT_EQ(window.nativePath(), path);
        EXPECT_EQ(window.windowTitle(), QString::fromStdString(c.shown) + QString::fromUtf8(" — tavik-view"));
        auto* list = child<QListWidget>(window, "diagnosticList");
        EXPECT_TRUE(list->item(0)->text().startsWith(QString::fromStdString(c.shown) + ":2:"))
            << list->item(0)->text().toStdString();
        list->setCurrentRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(child<QPlainTextEdit>(window, "fileLineView")->toPlainText().startsWith("2 | :0200"),
                                 5000);
        // Exported under a name of the same kind, the bytes as given.
        const std::string out = path + ".lst";
        EXPECT_EQ(exportAndWait(window, "text", out), "");
        EXPECT_FALSE(test::readFile(out).empty());
        // Open Recent lists it on one line and opens those very bytes again.
        const QList<QAction*> recent = child<QMenu>(window, "recentMenu")->actions();
        ASSERT_FALSE(recent.isEmpty());
        EXPECT_FALSE(recent[0]->text().contains('\n'));
        // The menu shows the whole path, so its opening quote stands before the folder and not
        // before the name. mid(1) drops that quote from the expected text before the ends are
        // compared.
        EXPECT_TRUE(recent[0]->text().endsWith(QString::fromStdString(c.shown).mid(1)))  // the folder before it
            << recent[0]->text().toStdString();
        ASSERT_TRUE(openAndWait(window, kList877, findPart("16f877")));
        // Opening the sample has put it first in the menu, so the file with the odd name is now
        // the second entry.
        ASSERT_TRUE(waitForLoad(window, [&] { child<QMenu>(window, "recentMenu")->actions()[1]->trigger(); }));
        EXPECT_EQ(window.nativePath(), path);
        EXPECT_EQ(window.document()->part->key, "16f84");  // remembered for those bytes
    }
    // Dropped, the URL's percent-encoding keeps the bytes.
    ViewerWindow window;
    QMimeData data;
    // The byte E9h becomes %E9, while "/" is left out of the encoding so the folders stay
    // separate. Building the URL from encoded bytes avoids a pass through QString, where the byte
    // could be lost. The file is the one the loop's second case wrote.
    data.setUrls({QUrl::fromEncoded(QByteArray("file://") +
                                    QByteArray::fromStdString(dir.file("caf\xE9.hex")).toPercentEncoding("/"))});
    window.show();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(waitForLoad(window, [&] { QApplication::sendEvent(&window, &drop); })) << window.errorText().toStdString();
    EXPECT_EQ(window.nativePath(), dir.file("caf\xE9.hex"));
}

// A cell whose text the column cuts shows all of it in its tooltip; the
// comment column takes the width the others leave.
TEST_F(ViewerTest, CutCellsShowTheirWholeTextAndTheCommentTakesTheRest) {
    QHeaderView* header = view->horizontalHeader();
    // The comment column's left edge plus its width must equal the viewport's width: neither a gap
    // on the right nor a part hidden beyond it.
    EXPECT_EQ(header->sectionViewportPosition(ListingModel::CommentColumn) + header->sectionSize(ListingModel::CommentColumn),
              view->viewport()->width());
    window.resize(860, 600);  // now too narrow for every comment
    QTest::qWait(50);
    auto* model = static_cast<ListingModel*>(view->model());
    const QString comment = cell(view, 0x48, ListingModel::CommentColumn);  // "; computed jump into the table ..."
    ASSERT_GT(comment.size(), 30);
    window.goTo(0x48, false);
    // Sends the help event that hovering would cause, without waiting for the hover delay, and
    // returns the text shown, or an empty string if no tip appeared. The previous tip is dismissed
    // first so it is not taken for this cell's.
    const auto tooltipAt = [&](const QModelIndex& index) {
        QToolTip::hideText();
        const QPoint at = view->visualRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QModelIndex commentCell = model->index(model->rowOf(0x48), ListingModel::CommentColumn);
    // The tooltip check means something only if the text really is cut, so the cell must be
    // narrower than the comment drawn in the view's font.
    ASSERT_LT(view->visualRect(commentCell).width(), QFontMetrics(view->font()).horizontalAdvance(comment));
    EXPECT_EQ(tooltipAt(commentCell), comment);
    // A cell shown whole keeps the model's own tooltip.
    const QModelIndex call = model->index(model->rowOf(0x903), ListingModel::InstructionColumn);
    // The instruction fits its column, so the tip names the jump's target and does not repeat the
    // cell's text.
    EXPECT_EQ(tooltipAt(call), "Click or press Enter to go to 0909h");
    QToolTip::hideText();
}

// Only a plain click on a CALL's or GOTO's target text follows it: not with
// Shift or Ctrl (they select), not on the mnemonic, not beside the text.
TEST_F(ViewerTest, OnlyAPlainClickOnTheTargetTextFollowsIt) {
    auto* model = static_cast<ListingModel*>(view->model());
    window.goTo(0x1A05, false);  // scrolled into view, where it stays
    const QModelIndex call = model->index(model->rowOf(0x1A05), ListingModel::InstructionColumn);  // CALL sub_1A0C
    const QString text = call.data().toString();
    ASSERT_TRUE(text.startsWith("CALL ")) << text.toStdString();
    // The widths must come from the font the model gives this cell, not from the view's own, or
    // the computed points would drift off the text.
    const QFontMetrics metrics(call.data(Qt::FontRole).value<QFont>());
    const QRect rect = view->visualRect(call);
    // Qt's styles draw item text one pixel more than the focus frame margin inside the cell, so
    // this is where the C of CALL begins.
    const int left = rect.left() + view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // The width of "CALL " leads to the start of the target and that of "sub_" further into the
    // name, so the click lands inside sub_1A0C and not on its edge.
    const QPoint onTarget(left + metrics.horizontalAdvance("CALL ") + metrics.horizontalAdvance("sub_") , rect.center().y());
    const QPoint onMnemonic(left + metrics.horizontalAdvance("CA"), rect.center().y());
    const QPoint beside(left + metrics.horizontalAdvance(text) + 8, rect.center().y());
    // Makes sure the third point is still within the cell, so that it tests the empty space after
    // the text and not a neighbouring column.
    ASSERT_LT(beside.x(), rect.right());
    const struct {
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        bool follows;
    } cases[] = {
        {onTarget, Qt::ShiftModifier, false}, {onTarget, Qt::ControlModifier, false},
        {onMnemonic, Qt::NoModifier, false},  {beside, Qt::NoModifier, false},
        {onTarget, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        // Each case starts from the CALL again, so the address read afterwards is the result of
        // that one click.
        window.goTo(0x1A05, false);
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // each a click of its own, not a double click
        QTest::mouseClick(view->viewport(), Qt::LeftButton, c.modifiers, c.at);
        EXPECT_EQ(window.currentAddress(), c.follows ? 0x1A0C : 0x1A05) << c.at.x() << " " << int(c.modifiers);
    }
}

TEST_F(ViewerTest, FindSearchesWordsAndHexPatternsAndCountsAndGoToTakesLabelsInAnyCase) {
    auto* find = child<QLineEdit>(window, "findEdit");
    QTest::keyClicks(find, "0e?? 0083");
    key(find, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x11);
    EXPECT_EQ(window.statusBar()->currentMessage(), "The only match");
    find->clear();
    QTest::keyClicks(find, "2039");
    key(find, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x1D);
    EXPECT_EQ(window.statusBar()->currentMessage(), "Match 1 of 2");
    key(find, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x1F);
    EXPECT_EQ(window.statusBar()->currentMessage(), "Match 2 of 2");

    auto* address = child<QLineEdit>(window, "addressEdit");
    QTest::keyClicks(address, "SUB_0900");
    key(address, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), 0x900);
    EXPECT_EQ(window.errorText(), "");
}

// A damaged file opens with a bar that says so, and its button shows the diagnostics.
TEST(Viewer, ADamagedFileOpensWithAWarningBar) {
    test::TempDir dir;
    test::writeFile(dir.file("d.hex"), ":02000000863048\n:020002000030CA\n:00000001FF\n");  // line 2: a bad checksum
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, kList877, findPart("16f877")));
    auto* bar = child<QWidget>(window, "warningBar");
    // The bar must stay hidden for a file without damage, so its appearance after the next load is
    // due to that file.
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(openAndWait(window, dir.file("d.hex"), findPart("16f84")));
    EXPECT_TRUE(bar->isVisible());
    const QString text = child<QLabel>(window, "warningText")->text();
    EXPECT_TRUE(text.contains("1 error") && text.contains("line 2, column")) << text.toStdString();
    auto* tabs = child<QTabWidget>(window, "panelTabs");
    // Starts from another tab, so that the switch to index 1, the diagnostics, can only come from
    // the button.
    tabs->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(window, "warningButton"), Qt::LeftButton);
    EXPECT_EQ(tabs->currentIndex(), 1);
    ASSERT_TRUE(openAndWait(window, kList877, findPart("16f877")));
    EXPECT_FALSE(bar->isVisible());
}

// EEPROM, ID and configuration as memories: the EEPROM as hex and text, opened
// at a cell by the map or by Go to (2100h or F000h on); the ID as __idlocs
// wrote it; Go to 2007 shows the configuration; the map says what a cell holds.
TEST(Viewer, EepromIdAndConfigurationShowAsMemories) {
    test::TempDir dir;
    // gpasm -a inhx8m of: __idlocs 0x1234 / org 0 / nop / org 0x2100 / de "Hi!", 0x3C (PIC16F84)
    test::writeFile(dir.file("id.hex"),
                    ":020000000000FE\n:084000000100020003000400AE\n:084200004800690021003C00A8\n:00000001FF\n");
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, dir.file("id.hex"), findPart("16f84")));
    auto* tree = child<QTreeWidget>(window, "configTree");
    EXPECT_TRUE(tree->topLevelItem(1)->text(1).startsWith("1234h (__idlocs 0x1234")) << tree->topLevelItem(1)->text(1).toStdString();
    auto* eeprom = child<QPlainTextEdit>(window, "eepromView");
    const QString first = eeprom->toPlainText().section('\n', 0, 0);
    EXPECT_TRUE(first.startsWith("2100  48 69 21 3C -- ")) << first.toStdString();
    // Sixteen places between the bars: the four characters from the file, then twelve dots for
    // cells the file does not set, which the hex part shows as "--".
    EXPECT_TRUE(first.endsWith("|Hi!<............|")) << first.toStdString();
    // Four lines have three line ends between them, so the text must not finish with one.
    EXPECT_EQ(eeprom->toPlainText().count('\n'), 3);  // 64 bytes, 16 a line

    auto* tabs = child<QTabWidget>(window, "panelTabs");
    auto* address = child<QLineEdit>(window, "addressEdit");
    // setText replaces what the field held, so successive calls do not run together as typed keys
    // would.
    const auto goTo = [&](const char* text) {
        address->setText(text);
        QTest::keyClick(address, Qt::Key_Return);
    };
    goTo("2102");
    EXPECT_EQ(tabs->currentWidget(), eeprom);
    EXPECT_EQ(eeprom->textCursor().selectedText(), "21");
    // F000h is a second base for the same memory: F003h and 2103h both mean EEPROM cell 3, which
    // holds 3Ch.
    goTo("0xF003");
    EXPECT_EQ(eeprom->textCursor().selectedText(), "3C");
    goTo("2007");
    EXPECT_EQ(tabs->currentWidget(), tree);
    EXPECT_EQ(window.errorText(), "");
    // 2100h + 64 is 2140h, the first address after the last cell, 213Fh. It must be refused with a
    // message and not rounded to the nearest cell.
    goTo("2140");  // past this part's 64 bytes
    EXPECT_TRUE(window.errorText().contains("2140"));

    auto* map = child<MemoryMap>(window, "memoryMap");
    EXPECT_EQ(map->describeAt(map->eepromCellRect(1).center()), "2101h (EEPROM 01h): 69h 'i'");
    EXPECT_EQ(map->describeAt(map->eepromCellRect(9).center()), "2109h (EEPROM 09h): not in the file");
    // Word 0 holds a NOP, whose code is 0000, and word 1 is not in the file at all. The map must
    // tell the two apart.
    EXPECT_EQ(map->describeAt(map->cellRect(0).center()), "0000h: 0000");
    EXPECT_EQ(map->describeAt(map->cellRect(1).center()), "0001h: not in the file");
    tabs->setCurrentIndex(0);
    QTest::mouseClick(map, Qt::LeftButton, {}, map->eepromCellRect(3).center());
    EXPECT_EQ(tabs->currentWidget(), eeprom);
    EXPECT_EQ(eeprom->textCursor().selectedText(), "3C");
}

}  // namespace
}  // namespace tavik
