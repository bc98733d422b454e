// The viewer's References panel, renaming with N, comments with ;, Undo and Redo, each change saved to the names file beside the firmware.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/names_file.h"
#include "parts/parts.h"
#include "support/test_files.h"
#include "view/listing_model.h"
#include "view/names_editor.h"
#include "view/references_panel.h"
#include "view/viewer_window.h"

namespace tavik {
namespace {

// list877.hex, the words gpasm made of list877.asm:
constexpr int kCallSetupC = 0x1D;  // call setup_c (again at 1Fh)
constexpr int kSetupC = 0x39;      // setup_c, generated sub_0039
constexpr int kIncfCount = 0x0E;   // incf count, f (count: 0x020)
constexpr int kMovwfDigit = 0x27;  // movwf digit (digit: 0x021)
constexpr int kMovfDigit = 0x28;   // main: movf digit, w (generated lbl_0028)
constexpr int kReadEe = 0x3E;      // read_ee, generated sub_003E

// A copy of list877.hex in a folder of its own, open in a window, whose
// dialogs are answered from a list (what each asked is kept).
class NamesEditing : public ::testing::Test {
protected:
    void SetUp() override {
        hex = dir.file("fw.hex");
        names = dir.file("fw.hex.tavik.json");
        test::writeFile(hex, test::readFile(TAVIK_TEST_DATA "/list877.hex"));
        window.resize(1400, 1000);  // room for the panels under the listing
        window.show();  // the keys reach the Edit menu's shortcuts in the active window
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(open());
        window.namesEditor()->setAsker([this](const QString&, const QString& prompt, const QString& text) {
            prompts.push_back(prompt);
            shownTexts.push_back(text);
            if (answers.empty()) return std::optional<QString>();
            const QString next = answers.front();
            answers.erase(answers.begin());
            return std::optional<QString>(next);
        });
    }

    bool open() {
        QSignalSpy finished(&window, &ViewerWindow::loadFinished);
        window.openFile(hex, findPart("16f877"));
        return finished.wait(30000) && finished.front().front().toBool();
    }

    QTableView* listing() { return window.findChild<QTableView*>("listingView"); }
    ListingModel* model() { return static_cast<ListingModel*>(listing()->model()); }
    QString cell(int address, int column) { return model()->index(model()->rowOf(address), column).data().toString(); }
    QString label(int address) { return cell(address, ListingModel::LabelColumn); }
    QString instruction(int address) { return cell(address, ListingModel::InstructionColumn); }
    QString comment(int address) { return cell(address, ListingModel::CommentColumn); }

    // Presses `key` on the row of `address`, the column `column` current.
    void press(int address, int column, Qt::Key key) {
        window.goTo(address);
        listing()->setCurrentIndex(model()->index(model()->rowOf(address), column));
        listing()->setFocus();
        QTest::keyClick(listing(), key);
    }

    QStringList labelsShown() {
        QStringList shown;
        auto* list = window.findChild<QListWidget*>("labelList");
        for (int i = 0; i < list->count(); ++i) {
            if (!list->item(i)->data(Qt::UserRole + 2).toBool()) shown << list->item(i)->text();
        }
        return shown;
    }

    // The References panel: its groups' titles, and each line as "ADDRESS HOW", apart by '|'.
    std::string references(int lines = 1000) {
        const QStringList all = referenceLines();
        return all.mid(0, lines).join(u'|').toStdString();
    }

    QStringList referenceLines() {
        QStringList lines;
        QTreeWidget* tree = window.findChild<QTreeWidget*>("referencesTree");
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree->topLevelItem(g);
            lines << group->text(0);
            for (int i = 0; i < group->childCount(); ++i) lines << group->child(i)->text(0) + u' ' + group->child(i)->text(1);
        }
        return lines;
    }

    test::TempDir dir;
    std::string hex;
    std::string names;
    ViewerWindow window;
    std::vector<QString> answers;
    std::vector<QString> prompts;
    std::vector<QString> shownTexts;
};

TEST_F(NamesEditing, ReferencesShowWhatReachesALabelAndWhatTouchesACellAndAClickGoesThere) {
    struct Case {
        int address;
        QStringList lines;
    };
    const Case cases[] = {
        // A label, then the register of its instruction (STATUS).
        {kSetupC, {"sub_0039 (0039h): reached from 2 places", "001Dh call", "001Fh call", "STATUS (0x03): "}},
        // A CALL: its target's callers.
        {kCallSetupC, {"sub_0039 (0039h): reached from 2 places", "001Dh call", "001Fh call"}},
        {kMovwfDigit, {"0x21: 1 read, 1 written, 0 maybe", "0027h write", "0028h read"}},
        {kIncfCount, {"0x20: 2 read, 2 written, 0 maybe", "000Eh read, write", "0906h read, write"}},
        // The table behind ADDWF PCL: the computed jump reaches its first entry.
        {0x49, {"0049h: reached from 1 place", "0048h computed jump"}},
    };
    for (const Case& c : cases) {
        window.goTo(c.address);
        const QStringList shown = referenceLines().mid(0, c.lines.size());
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            EXPECT_TRUE(i < shown.size() && shown[i].startsWith(c.lines[i]))
                << std::hex << c.address << ": " << references() << "\n wanted: " << c.lines.join(u'|').toStdString();
        }
    }
    // A click on a line goes to its word, and Back returns.
    window.goTo(kSetupC);
    QTreeWidget* tree = window.findChild<QTreeWidget*>("referencesTree");
    QTreeWidgetItem* second = tree->topLevelItem(0)->child(1);
    tree->scrollToItem(second);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(second).center());
    EXPECT_EQ(window.currentAddress(), 0x1F);
    EXPECT_TRUE(window.goBack());
    EXPECT_EQ(window.currentAddress(), kSetupC);
    // Enter on a line too.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(window.currentAddress(), kCallSetupC);
}

// N names what the row offers: its label, or with the instruction column
// current its register operand or branch target; the name is shown on every
// row, in the labels and references, and saved at once.
TEST_F(NamesEditing, RenameShowsTheNameEverywhereAndSavesIt) {
    answers = {"init_portc"};
    press(kSetupC, ListingModel::LabelColumn, Qt::Key_N);
    ASSERT_EQ(shownTexts.size(), 1u);
    EXPECT_EQ(shownTexts.back(), "sub_0039");
    EXPECT_EQ(label(kSetupC), "init_portc:");
    EXPECT_EQ(instruction(kCallSetupC), "CALL init_portc");
    EXPECT_EQ(instruction(0x1F), "CALL init_portc");
    EXPECT_TRUE(labelsShown().contains("init_portc"));
    EXPECT_FALSE(labelsShown().contains("sub_0039"));
    EXPECT_EQ(references(1), "init_portc (0039h): reached from 2 places");
    // Go to and Find know the name.
    EXPECT_EQ(parseAddress("INIT_PORTC", *window.document()), kSetupC);
    EXPECT_EQ(matchingRows(*window.document(), "init_portc").size(), 3u);  // the label and both CALLs
    EXPECT_NE(test::readFile(names).find("\"0x0039\": \"init_portc\""), std::string::npos) << test::readFile(names);
    EXPECT_NE(test::readFile(names).find("\"device\": \"16f877\""), std::string::npos);

    answers = {"shown_digit"};
    press(kMovwfDigit, ListingModel::InstructionColumn, Qt::Key_N);
    EXPECT_EQ(shownTexts.back(), "0x21");
    EXPECT_EQ(instruction(kMovfDigit), "MOVF shown_digit, W");
    EXPECT_EQ(instruction(kMovwfDigit), "MOVWF shown_digit");
    EXPECT_EQ(references(1), "shown_digit (0x21): 1 read, 1 written, 0 maybe");
    EXPECT_NE(test::readFile(names).find("\"0x021\": \"shown_digit\""), std::string::npos) << test::readFile(names);

    // N on a CALL's target, then an empty name: the generated one again.
    answers = {"read_eeprom"};
    press(0x26, ListingModel::InstructionColumn, Qt::Key_N);
    EXPECT_EQ(label(kReadEe), "read_eeprom:");
    answers = {""};
    press(kReadEe, ListingModel::LabelColumn, Qt::Key_N);
    EXPECT_EQ(label(kReadEe), "sub_003E:");
    EXPECT_EQ(test::readFile(names).find("read_eeprom"), std::string::npos);
    EXPECT_TRUE(window.errorText().isEmpty()) << window.errorText().toStdString();

    // Opened again, the file gives the same names.
    ViewerWindow again;
    QSignalSpy finished(&again, &ViewerWindow::loadFinished);
    again.openFile(hex, findPart("16f877"));
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(again.document()->names);
    EXPECT_EQ(again.document()->names->labels.at(kSetupC), "init_portc");
    EXPECT_EQ(again.document()->names->registers.at(0x21), "shown_digit");
}

TEST_F(NamesEditing, ANameThatCannotStandIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        int address;
        int column;
        const char* reason;
    };
    const Case cases[] = {
        {"9lives", kSetupC, ListingModel::LabelColumn, "starts with a letter"},
        {"has space", kSetupC, ListingModel::LabelColumn, "only letters, digits"},
        {"PORTB", kSetupC, ListingModel::LabelColumn, "a register, bit or symbol of p16f877.inc"},
        {"rp0", kMovfDigit, ListingModel::InstructionColumn, "a register, bit or symbol of p16f877.inc"},
        {"movlw", kSetupC, ListingModel::LabelColumn, "reserves"},
        {"sub_003E", kSetupC, ListingModel::LabelColumn, "already the label of 003Eh"},
        {"__mine", kMovfDigit, ListingModel::InstructionColumn, "the assembler's own"},
    };
    const std::string before = "{\"tavik\": 1, \"device\": \"16f877\",\n \"registers\": {\"0x020\": \"count\"}}\n";
    test::writeFile(names, before);
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        answers = {c.name};  // then the dialog, asked again with the reason, is cancelled
        prompts.clear();
        const QString shown = label(c.address) + instruction(c.address);
        press(c.address, c.column, Qt::Key_N);
        ASSERT_EQ(prompts.size(), 2u) << c.name;
        EXPECT_TRUE(prompts[1].contains(c.reason)) << c.name << ": " << prompts[1].toStdString();
        EXPECT_TRUE(window.errorText().contains(c.reason)) << window.errorText().toStdString();
        EXPECT_EQ(label(c.address) + instruction(c.address), shown);
    }
    // Another cell's name.
    answers = {"count"};
    prompts.clear();
    press(kMovfDigit, ListingModel::InstructionColumn, Qt::Key_N);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[1].contains("already the name of register 0x20")) << prompts[1].toStdString();
    EXPECT_EQ(test::readFile(names), before);
    EXPECT_FALSE(window.namesEditor()->canUndo());
}

// Undo and Redo bring back the view and the file, byte for byte.
TEST_F(NamesEditing, CommentsAndUndoRedoRestoreTheViewAndTheFile) {
    ProgramNames kept;
    kept.device = "16f877a";
    kept.labels[kSetupC] = {"init_portc", 0};
    const std::string before = namesText(kept);  // as the window writes it: Undo gives these bytes back
    test::writeFile(names, before);
    ASSERT_TRUE(open());
    answers = {"PORTC all outputs"};
    press(kSetupC, ListingModel::AddressColumn, Qt::Key_Semicolon);
    EXPECT_EQ(comment(kSetupC), "; PORTC all outputs");
    const std::string commented = test::readFile(names);
    EXPECT_NE(commented.find("\"0x0039\": \"PORTC all outputs\""), std::string::npos) << commented;
    EXPECT_NE(commented.find("\"device\": \"16f877a\""), std::string::npos);

    answers = {"setup_portc"};
    press(kSetupC, ListingModel::LabelColumn, Qt::Key_N);
    EXPECT_EQ(shownTexts.back(), "init_portc");
    const std::string renamed = test::readFile(names);

    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(label(kSetupC), "init_portc:");
    EXPECT_EQ(test::readFile(names), commented);
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(comment(kSetupC), "");
    EXPECT_EQ(test::readFile(names), before);
    EXPECT_FALSE(window.namesEditor()->canUndo());
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(comment(kSetupC), "; PORTC all outputs");
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(label(kSetupC), "setup_portc:");
    EXPECT_EQ(instruction(kCallSetupC), "CALL setup_portc");
    EXPECT_EQ(test::readFile(names), renamed);

    // An empty comment removes it, and a new change forgets what Redo had.
    answers = {""};
    press(kSetupC, ListingModel::AddressColumn, Qt::Key_Semicolon);
    EXPECT_EQ(comment(kSetupC), "");
    EXPECT_FALSE(window.namesEditor()->canRedo());
}

// A names file that cannot be written: said with its name, nothing shown
// changes, nothing to undo, and the window stays.
TEST_F(NamesEditing, ASaveThatFailsChangesNothingAndSaysWhy) {
    struct Case {
        const char* what;
        bool needsNonRoot;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"a folder in the names file's place", false, [this] { std::filesystem::create_directory(names); }},
        {"an unwritable folder", true, [this] { ::chmod(dir.path().c_str(), 0555); }},
        {"an entry that cannot be read", false, [this] { test::writeFile(names, "{\"labels\": {\"0x0039\": 5}}\n"); }},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes anywhere
        std::filesystem::remove_all(names);
        ASSERT_TRUE(open());
        c.spoil();
        answers = {"init_portc"};
        press(kSetupC, ListingModel::LabelColumn, Qt::Key_N);
        EXPECT_TRUE(window.errorText().contains("fw.hex.tavik.json")) << c.what << ": " << window.errorText().toStdString();
        EXPECT_TRUE(window.errorText().contains("nothing was changed")) << c.what;
        EXPECT_EQ(label(kSetupC), "sub_0039:") << c.what;
        EXPECT_FALSE(window.namesEditor()->canUndo()) << c.what;
        EXPECT_TRUE(window.isVisible() || !window.isHidden());
        ::chmod(dir.path().c_str(), 0755);
        std::filesystem::remove_all(names);
    }
    // The names file back in order, the same change goes through.
    answers = {"init_portc"};
    press(kSetupC, ListingModel::LabelColumn, Qt::Key_N);
    EXPECT_EQ(label(kSetupC), "init_portc:");
    EXPECT_TRUE(window.errorText().isEmpty()) << window.errorText().toStdString();
}

// The window's own saves read nothing again; a change by someone else is read.
TEST_F(NamesEditing, OwnSavesDoNotReloadAndAnotherProgramsChangeDoes) {
    QSignalSpy loads(&window, &ViewerWindow::loadFinished);
    answers = {"init_portc"};
    press(kSetupC, ListingModel::LabelColumn, Qt::Key_N);
    answers = {"later"};
    press(kSetupC, ListingModel::AddressColumn, Qt::Key_Semicolon);
    QTest::qWait(700);
    EXPECT_EQ(loads.count(), 0);
    test::writeFile(names, "{\"tavik\": 1, \"device\": \"16f877\",\n \"labels\": {\"0x0039\": \"from_outside\"}}\n");
    ASSERT_TRUE(loads.wait(5000));
    EXPECT_EQ(label(kSetupC), "from_outside:");
    EXPECT_FALSE(window.namesEditor()->canUndo());
    QTest::qWait(700);
    EXPECT_EQ(loads.count(), 1);
}

}  // namespace
}  // namespace tavik
