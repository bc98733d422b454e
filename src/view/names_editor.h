// NamesEditor: renaming and commenting in the viewer, undone and redone, each change saved at once to the names file beside the firmware.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "view/names_edit.h"
#include "view/view_document.h"

class QAction;
class QMenu;
class QWidget;

namespace tavik {

class FileWatcher;

/// Names labels, registers and RAM cells, and comments lines, of the document
/// shown. Every change is written at once to FILE.tavik.json beside the
/// firmware (atomically; the file keeps its "device" and every other entry;
/// a new file names the part in use) and only then shown: a change that
/// cannot be saved is not made, and the reason, naming the file, goes to
/// failed(). Undo and Redo go back and forth through the changes the same
/// way. A change of the names file by anyone else (not by this editor's own
/// saves) is told by changedOnDisk().
class NamesEditor final : public QObject {
    Q_OBJECT
public:
    /// Asks for a text: the dialog's title, what it asks, the text to start
    /// with; nothing when the person cancels.
    using Asker = std::function<std::optional<QString>(const QString& title, const QString& prompt, const QString& text)>;

    /// `window`: the dialogs' parent.
    explicit NamesEditor(QWidget* window);
    ~NamesEditor() override;

    /// Adds Undo, Redo, Rename (N) and Comment (;) to `menu`; N and ; act
    /// while `listing` has the focus, on the program word `address()` gives
    /// (-1: none), naming its operand first when `operandFirst()` says so.
    void addActions(QMenu* menu, QWidget* listing, std::function<int()> address, std::function<bool()> operandFirst);
    /// The document now shown: from a read of the file (the changes start
    /// afresh) or the one this editor made.
    void setDocument(std::shared_ptr<const ViewDocument> document);
    /// Replaces the input dialog (tests answer it themselves).
    void setAsker(Asker asker) { asker_ = std::move(asker); }

    /// Asks for a new name for what the row of program word `address`
    /// offers (placeToName), again with the reason while the name typed
    /// cannot stand; empty brings the generated name back.
    bool renameAt(int address, bool operandFirst);
    /// Asks for the comment of program word `address`; empty removes it.
    bool commentAt(int address);
    /// Gives `place` the name or comment `text` (empty: removes the person's
    /// own). Returns why it was not done, "" when it was.
    QString setName(NamePlace place, const QString& text);
    bool undo();
    bool redo();
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < changes_.size(); }

signals:
    /// A change made, undone or redone: the document to show in place of the old one.
    void documentChanged(std::shared_ptr<const ViewDocument> document);
    /// A name refused, or a names file that could not be read or written.
    void failed(const QString& message);
    /// What was changed and where it was saved.
    void saved(const QString& message);
    /// The names file changed on disk, not through this editor.
    void changedOnDisk();

private:
    struct Change {
        NamePlace place;
        std::string before;
        std::string after;
    };
    /// Writes `text` at `place` in the names file, then shows it; what was there goes to `before`.
    bool write(NamePlace place, const std::string& text, std::string& before);
    void diskChanged();
    void updateActions();
    std::string namesPath() const;

    QWidget* window_;
    Asker asker_;
    std::shared_ptr<const ViewDocument> document_;
    std::vector<Change> changes_;
    std::size_t done_ = 0;  // changes_[0, done_) are in effect
    std::optional<std::string> known_;  // the names file as last read or written (nothing: no file)
    FileWatcher* watcher_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* renameAction_ = nullptr;
    QAction* commentAction_ = nullptr;
};

}  // namespace tavik
