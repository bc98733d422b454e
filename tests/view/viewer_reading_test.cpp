// The viewer for reading a firmware: labels panel, gap rows, diagnostics that select their words, copy, small screens.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "parts/parts.h"
#include "support/test_files.h"
#include "view/labels_panel.h"
#include "view/listing_model.h"
#include "view/memory_map.h"
#include "view/viewer_window.h"

namespace tavik {
namespace {

// Drives a real ViewerWindow and reads the outcome back from its child widgets, which are looked
// up by object name, so renaming one in the viewer breaks these tests. openAndWait comes first in
// each test's use of a file: the model, document and panels are read only once it has returned
// true. Three numberings meet here: the program address, the document's row, which exists for set
// words only, and the model's row, which also counts a gap row for each run of unset words between
// them. Small hex texts give known gaps and faults, and list877.hex gives a real program.
const QString kList877 = TAVIK_TEST_DATA "/list877.hex";
// CALL 0010h (a word the file does not set), NOP, then RETURN at 0008h after a gap.
constexpr const char* kGapHex = ":0400000010200000CC\n:020010000800E6\n:00000001FF\n";
// Word 1's record (line 2) has a bad checksum; words 0 and 2 read.
constexpr const char* kDamagedHex = ":02000000863048\n:020002000030CD\n:020004000800F2\n:00000001FF\n";

// The spy is made before the load starts so that it sees the signal, which has to arrive from the
// event loop after openFile returns. A timeout gives false, as does a load whose signal carries
// false.
bool openAndWait(ViewerWindow& window, const std::string& path, const Part* part) {
    QSignalSpy finished(&window, &ViewerWindow::loadFinished);
    window.openFile(path, part);
    return finished.wait(30000) && finished.front().front().toBool();
}

// The cast is unchecked and needs the view to hold the ListingModel itself; a proxy model put
// between them would make it invalid. Call it after a load.
ListingModel* modelOf(ViewerWindow& window) {
    return static_cast<ListingModel*>(window.findChild<QTableView*>("listingView")->model());
}

TEST(ViewerReading, LabelsPanelKeepsSubroutinesApartWithTheirCallersAndFilters) {
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, kList877.toStdString(), findPart("16f877")));
    auto* list = window.findChild<QListWidget*>("labelList");
    ASSERT_NE(list, nullptr);
    const std::vector<int> callers = callerCounts(window.document()->analysis);
    int subroutines = 0;
    int others = 0;
    bool inSubroutines = false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Headings are items of the same list, so each one sets the section for the labels that
        // follow it, and it carries no address to check.
        if (item->data(LabelsPanel::HeadingRole).toBool()) {
            inSubroutines = item->text().startsWith("Subroutines");
            continue;
        }
        const int address = item->data(Qt::UserRole).toInt();
        const AnalysedWord& word = window.document()->analysis.at(address);
        // Tested both ways: a called word must be under Subroutines, and a label that no CALL
        // marks must not be, even if jumps reach it.
        EXPECT_EQ((word.labels & kLabelCall) != 0, inSubroutines) << item->text().toStdString();
        EXPECT_EQ(item->data(LabelsPanel::CallersRole).toInt(), callers[static_cast<std::size_t>(address)]);
        (inSubroutines ? subroutines : others) += 1;
    }
    EXPECT_TRUE(list->item(0)->text() == QStringLiteral("Subroutines (%1)").arg(subroutines)) << list->item(0)->text().toStdString();
    // Without labels in both sections the loop above would prove nothing.
    ASSERT_GT(subroutines, 0);
    ASSERT_GT(others, 0);
    // sub_0900 is called: its count is that of the CALLs to it.
    int calls = 0;
    // The set test comes first so that only words present in the file are asked for their
    // instruction. Each match adds one.
    for (const AnalysedWord& w : window.document()->analysis.words) calls += w.set && w.in.op() == Op::Call && w.target == 0x900;
    // Only a lower bound: a caller count above the number of CALLs passes too.
    EXPECT_GE(callers[0x900], calls);
    EXPECT_GT(calls, 0);

    // Filtering hides items and does not remove them, so the loop below has to ask isHidden. Case
    // is ignored, the heading's count falls to the labels still shown, and the heading of the
    // other section disappears.
    window.findChild<QLineEdit*>("labelFilter")->setText("SUB_1a0c");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isHidden()) shown << list->item(i)->text();
    }
    EXPECT_EQ(shown, QStringList({"Subroutines (1)", "sub_1A0C"}));
}

TEST(ViewerReading, GapRowsStandForUnsetWordsAndABranchThereSaysSo) {
    test::TempDir dir;
    // Hex records count bytes, low byte first: 10 20 is word 2010h, CALL 0010h, and byte address
    // 0010h is word 0008h. Words 2 to 7 are left unset, 7 - 2 + 1 = 6 of them.
    test::writeFile(dir.file("gap.hex"), kGapHex);
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, dir.file("gap.hex"), findPart("16f84")));
    ListingModel* model = modelOf(window);
    ASSERT_EQ(model->rowCount(), 4);  // 0000, 0001, the gap, 0008
    EXPECT_TRUE(model->isGap(2));
    EXPECT_EQ(model->data(model->index(2, ListingModel::AddressColumn)).toString(), QString::fromUtf8("0002–0007"));
    EXPECT_EQ(model->data(model->index(2, ListingModel::CommentColumn)).toString(), "; 6 words not in the file");
    // A gap row has no single address, so callers must expect -1 from addressOf.
    EXPECT_EQ(model->addressOf(2), -1);
    EXPECT_EQ(model->rowOf(8), 3);
    EXPECT_EQ(model->rowOf(3), 3);  // an unset word: the next one set
    // The document holds rows for 0, 1 and 8 only, so model row 3 is its row 2, one less for the
    // gap above.
    EXPECT_EQ(model->documentRowOf(3), 2);
    const QString comment = model->data(model->index(0, ListingModel::CommentColumn)).toString();
    EXPECT_TRUE(comment.contains("the file does not set 0010h")) << comment.toStdString();
    // RETURN names no target, so it must not get the remark about an unset one.
    EXPECT_FALSE(model->data(model->index(3, ListingModel::CommentColumn)).toString().contains("does not set"));
    // Find and Go to pass over the gap.
    EXPECT_TRUE(window.findNext("RETURN"));
    EXPECT_EQ(window.currentAddress(), 8);
}

TEST(ViewerReading, EveryRowMapsToItsAddressAndBackOnARealProgram) {
    ViewerWindow window;
    ASSERT_TRUE(openAndWait(window, kList877.toStdString(), findPart("16f877")));
    ListingModel* model = modelOf(window);
    const ViewDocument& document = *window.document();
    int gaps = 0;
    // A gap lies wherever an address is not the one before it plus 1: 7FF followed by 900 adds
    // one, however many words are missing. Unset words before the first row would not be counted.
    for (std::size_t r = 1; r < document.rows.size(); ++r) gaps += document.rows[r] != document.rows[r - 1] + 1;
    EXPECT_GT(gaps, 0);
    ASSERT_EQ(model->rowCount(), static_cast<int>(document.rows.size()) + gaps);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->isGap(row)) continue;
        // Going from row to address and back must end on the same row, or selecting an address
        // would land beside it. Gap rows are left out because they have no address.
        EXPECT_EQ(model->rowOf(model->addressOf(row)), row);
        EXPECT_EQ(document.rows[static_cast<std::size_t>(model->documentRowOf(row))], model->addressOf(row));
    }
}

TEST(ViewerReading, ADiagnosticSelectsTheWordsItConcerns) {
    test::TempDir dir;
    // The bytes 02, 02 and 30 of the second record add up to 34, so the checksum should be CC and
    // not CD. Its byte address 2 is word 1, which is therefore lost and becomes a gap.
    test::writeFile(dir.file("d.hex"), kDamagedHex);
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, dir.file("d.hex"), findPart("16f84")));
    auto* diagnostics = window.findChild<QListWidget*>("diagnosticList");
    auto* view = window.findChild<QTableView*>("listingView");
    ListingModel* model = modelOf(window);
    diagnostics->setCurrentRow(0);  // the checksum of line 2: word 1, which the file lost
    // Polls while events run, for up to five seconds, since the selection need not be in place
    // when setCurrentRow returns.
    QTRY_VERIFY_WITH_TIMEOUT(view->selectionModel()->isRowSelected(view->currentIndex().row()) &&
                                 model->isGap(view->currentIndex().row()),
                             5000);
    const int gap = view->currentIndex().row();
    // A gap of one word shows a single address, not a range.
    EXPECT_EQ(model->data(model->index(gap, ListingModel::AddressColumn)).toString(), "0001");
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
}

TEST(ViewerReading, CopyGivesAlignedColumns) {
    ViewerWindow window;
    window.show();
    ASSERT_TRUE(openAndWait(window, kList877.toStdString(), findPart("16f877")));
    auto* view = window.findChild<QTableView*>("listingView");
    ListingModel* model = modelOf(window);
    const int first = model->rowOf(0x2B);
    // The Rows flag widens the selection to whole rows, from 2B on for four rows.
    view->selectionModel()->select(QItemSelection(model->index(first, 0), model->index(first + 3, 4)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Skipping empty parts drops the piece after a final line break, which would otherwise count
    // as a fifth line.
    const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // Each line holds its row's instruction at the same column.
    qsizetype column = -1;
    for (int i = 0; i < 4; ++i) {
        const QString instruction = model->data(model->index(first + i, ListingModel::InstructionColumn)).toString();
        // Starts at character 12 so that the same letters earlier in the line cannot pass for the
        // instruction. The first line sets the column and the others must match it.
        const qsizetype at = lines[i].indexOf(instruction, 12);
        ASSERT_GE(at, 0) << lines[i].toStdString();
        if (column < 0) column = at;
        EXPECT_EQ(at, column) << lines[i].toStdString();
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith(model->data(model->index(first + i, 0)).toString() + "  ")) << lines[i].toStdString();
    }
}

// At 1024x600 the listing keeps 25 rows in view; the picture goes to
// TAVIK_VIEW_SCREENSHOT when that is set.
TEST(ViewerReading, ASmallScreenKeepsTwentyFiveListingRows) {
    test::TempDir dir;
    test::writeFile(dir.file("d.hex"), kDamagedHex);
    ViewerWindow window;
    window.resize(1024, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both files go through the same window, so the second also shows that the first left no panel
    // taking rows from the listing.
    for (const std::string& path : {dir.file("d.hex"), kList877.toStdString()}) {
        ASSERT_TRUE(openAndWait(window, path, findPart(path == dir.file("d.hex") ? "16f84" : "16f877")));
        // Gives the layout time to settle before the height is read.
        QTest::qWait(50);
        auto* view = window.findChild<QTableView*>("listingView");
        // Whole-number division counts only rows that fit completely: 519 pixels at 20 each would
        // be 25.
        const int rows = view->viewport()->height() / view->verticalHeader()->defaultSectionSize();
        EXPECT_GE(rows, 25) << path;
    }
    // The map gives cells only to the pages the program uses (list877 sets nothing in page 2).
    auto* map = window.findChild<MemoryMap*>("memoryMap");
    // A page is 800h words, so 1000h begins page 2 and 1A0Ch lies in page 3. An address in an
    // unused page gets an empty rectangle.
    EXPECT_TRUE(map->cellRect(0x1000).isEmpty());
    EXPECT_FALSE(map->cellRect(0x1A0C).isEmpty());
    EXPECT_EQ(map->addressAt(map->cellRect(0x1A0C).center()), 0x1A0C);
    // Taken after the loop, so the picture shows list877, the file loaded last.
    if (const QByteArray png = qgetenv("TAVIK_VIEW_SCREENSHOT"); !png.isEmpty()) window.grab().save(QString::fromLocal8Bit(png));
}

}  // namespace
}  // namespace tavik
