// NamesEditor: renaming and commenting in the viewer, undone and redone, each change saved at once to the names file beside the firmware.
#include "view/names_editor.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QWidget>

#include "common/run_error.h"
#include "listing/names_read.h"
#include "view/file_watcher.h"
#include "view/view_paths.h"
#include "view/view_text.h"

namespace tavik {

namespace {

// Lets a person rename and comment on the shown firmware, saving each change before showing it.
// renameAt and commentAt ask for text and hand it to setName, which checks it; setName, undo and
// redo then share write, which updates the names file, replaces the document and announces it.
// History is one list, changes_, with done_ counting the changes in force: those before it can be
// undone, those from it on redone. known_ keeps the file text last read or written here, so that
// diskChanged can tell an outside edit from the editor's own save.
std::optional<QString> askWithDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& text) {
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &ok);
    // Cancelling gives no value, which differs from accepting an empty text: that one removes the
    // name or comment.
    if (!ok) return std::nullopt;
    return typed;
}

}  // namespace

NamesEditor::NamesEditor(QWidget* window) : QObject(window), window_(window) {
    asker_ = [this](const QString& title, const QString& prompt, const QString& text) {
        return askWithDialog(window_, title, prompt, text);
    };
    watcher_ = new FileWatcher(this);
    connect(watcher_, &FileWatcher::changed, this, [this] { diskChanged(); });
}

NamesEditor::~NamesEditor() = default;

void NamesEditor::addActions(QMenu* menu, QWidget* listing, std::function<int()> address,
                             std::function<bool()> operandFirst) {
    undoAction_ = menu->addAction(tr("&Undo"), this, [this] { undo(); });
    undoAction_->setObjectName("undoAction");
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = menu->addAction(tr("&Redo"), this, [this] { redo(); });
    redoAction_->setObjectName("redoAction");
    redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu->addSeparator();
    // `address` and `operandFirst` are copied into the action and called when it is triggered, so
    // they give the row current at that moment. Whatever they refer to must live as long as the
    // action.
    renameAction_ = menu->addAction(tr("Re&name…"), this, [this, address, operandFirst] {
        renameAt(address(), operandFirst());
    });
    renameAction_->setObjectName("renameAction");
    renameAction_->setShortcut(Qt::Key_N);
    renameAction_->setToolTip(tr("Name the label, register or RAM cell of the current line"));
    commentAction_ = menu->addAction(tr("&Comment…"), this, [this, address] { commentAt(address()); });
    commentAction_->setObjectName("commentAction");
    commentAction_->setShortcut(Qt::Key_Semicolon);
    for (QAction* action : {renameAction_, commentAction_}) {
        // The shortcuts are bare keys, N and semicolon, so they act only while the listing or a
        // child of it has the focus. Adding the action to the listing is what ties the shortcut to
        // that widget.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        listing->addAction(action);
    }
    updateActions();
}

std::string NamesEditor::namesPath() const { return document_ ? namesPathFor(document_->path) : std::string(); }

void NamesEditor::setDocument(std::shared_ptr<const ViewDocument> document) {
    // write sets document_ before emitting documentChanged, so a receiver that passes the same
    // document back here returns at once and the undo history survives.
    if (document == document_) return;
    document_ = std::move(document);
    changes_.clear();
    done_ = 0;
    // Cleared before the read, so a file that cannot be read leaves no text of the previous
    // document behind.
    known_.reset();
    if (document_) {
        try {
            known_ = readSmallFile(namesPath());
        } catch (const RunError&) {
            // Unreadable: opening said so already; a change will say it again.
        }
        watcher_->watch(namesPath());
    }
    updateActions();
}

bool NamesEditor::renameAt(int address, bool operandFirst) {
    if (!document_ || address < 0) return false;
    std::string why;
    const std::optional<NamePlace> place = placeToName(*document_, address, operandFirst, why);
    if (!place) {
        emit failed(tr("Nothing to rename: %1").arg(fromStd(why)));
        return false;
    }
    const QString asked = tr("New name for %1 (empty: the one made for it):").arg(fromStd(placeText(*place)));
    QString prompt = asked;
    QString text = fromStd(shownName(*document_, *place));
    // Asks again until a name is accepted or the person cancels.
    for (;;) {
        const std::optional<QString> typed = asker_(tr("Rename"), prompt, text);
        if (!typed) return false;
        const std::string name = typed->trimmed().toStdString();
        const std::string problem = nameProblem(*document_, *place, name);
        if (problem.empty()) {
            // Compared with what is shown, generated names included, so accepting the prefilled
            // text does not store a generated label as the person's own.
            if (name == shownName(*document_, *place)) return false;  // left as it was
            // setName returns the reason for a refusal, so an empty string means success.
            return setName(*place, fromStd(name)).isEmpty();
        }
        const QString refusal = tr("'%1' cannot name %2: %3").arg(fromStd(name), fromStd(placeText(*place)), fromStd(problem));
        emit failed(refusal);
        // Built from `asked` and not from the last prompt, so repeated refusals do not pile up.
        // The typed text is offered again for correction.
        prompt = refusal + u'\n' + asked;
        text = *typed;
    }
}

bool NamesEditor::commentAt(int address) {
    if (!document_ || address < 0) return false;
    const NamePlace place{NameKind::Comment, address};
    const std::optional<QString> typed =
        asker_(tr("Comment"), tr("Comment on %1h (empty: none):").arg(hexText(address)),
               fromStd(shownName(*document_, place)));
    if (!typed) return false;
    return setName(place, typed->trimmed()).isEmpty();
}

QString NamesEditor::setName(NamePlace place, const QString& text) {
    if (!document_) return tr("No file is open");
    const std::string after = text.toStdString();
    // renameAt has tested the name already, but a direct call to setName has not. Comments pass
    // whatever their text.
    if (const std::string problem = nameProblem(*document_, place, after); !problem.empty()) {
        const QString refusal = tr("'%1' cannot name %2: %3").arg(text, fromStd(placeText(place)), fromStd(problem));
        emit failed(refusal);
        return refusal;
    }
    std::string before;
    if (!write(place, after, before)) return tr("Not saved");
    // `before` is what the file held at the place, so saving the same text again adds no undo
    // step.
    if (before != after) {
        // Drops the undone changes, which can no longer be redone. With five changes and done_ at
        // 3, the last two go, the new one becomes the fourth and done_ ends at 4.
        changes_.resize(done_);
        changes_.push_back({place, before, after});
        done_ = changes_.size();
    }
    updateActions();
    return {};
}

bool NamesEditor::undo() {
    if (!canUndo()) return false;
    // `change` refers into changes_ and write still uses its text after emitting documentChanged,
    // so a receiver must not load another document from that signal.
    const Change& change = changes_[done_ - 1];
    std::string ignored;
    if (!write(change.place, change.before, ignored)) return false;
    // Moves only after write succeeded, so a failed save leaves the step there to try again.
    --done_;
    updateActions();
    return true;
}

bool NamesEditor::redo() {
    if (!canRedo()) return false;
    const Change& change = changes_[done_];
    std::string ignored;
    if (!write(change.place, change.after, ignored)) return false;
    ++done_;
    updateActions();
    return true;
}

// The file first: what cannot be saved is not shown either.
bool NamesEditor::write(NamePlace place, const std::string& text, std::string& before) {
    const std::string path = namesPath();
    ProgramNames names;
    bool written = false;
    try {
        // Read afresh from disk for each change, so entries edited by hand elsewhere in the file
        // are kept and not overwritten from the shown document.
        names = namesToChange(path, *document_->part);
        before = putName(names, *document_->part, place, text);
        written = writeNamesFile(path, names);
        // Recorded at once so that the watcher's notice of this save finds equal text in
        // diskChanged and stays silent.
        known_ = namesText(names);
    } catch (const RunError& error) {
        emit failed(tr("%1; nothing was changed").arg(fromBytes(error.what())));
        return false;
    }
    watcher_->rewatch();
    document_ = withNames(*document_, names, path);
    emit documentChanged(document_);
    const QString what = text.empty() ? tr("%1 as it was made").arg(fromStd(placeText(place)))
                                      : tr("%1: %2").arg(fromStd(placeText(place)), fromStd(text));
    // The file is mentioned only when writeNamesFile returned true.
    emit saved(written ? tr("%1; saved to %2").arg(what, shownPath(fileNameOf(path))) : what);
    return true;
}

void NamesEditor::diskChanged() {
    watcher_->rewatch();  // a file replaced by a rename is watched afresh
    std::optional<std::string> now;
    try {
        now = readSmallFile(namesPath());
    } catch (const RunError&) {
        // known_ keeps its value, so the next notice is still compared with the last text read or
        // written.
        return;
    }
    // Both sides are optional, so a file that appeared or vanished counts as a change too. known_
    // is not updated here, so the signal comes again on later notices while the texts differ.
    if (now != known_) emit changedOnDisk();
}

void NamesEditor::updateActions() {
    // setDocument may run before addActions. One test covers all four actions, since addActions
    // creates them all before calling this.
    if (undoAction_ == nullptr) return;
    undoAction_->setEnabled(canUndo());
    redoAction_->setEnabled(canRedo());
    // The canUndo test also guards the index, as done_ - 1 has no entry when nothing is in force.
    undoAction_->setText(canUndo() ? tr("&Undo: %1").arg(fromStd(placeText(changes_[done_ - 1].place))) : tr("&Undo"));
    redoAction_->setText(canRedo() ? tr("&Redo: %1").arg(fromStd(placeText(changes_[done_].place))) : tr("&Redo"));
    renameAction_->setEnabled(document_ != nullptr);
    commentAction_->setEnabled(document_ != nullptr);
}

}  // namespace tavik
