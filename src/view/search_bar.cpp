// SearchBar: the tool bar's part chooser, Go to and Find, and where a typed Go to leads.
#include "view/search_bar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "parts/parts.h"
#include "view/view_text.h"

namespace tavik {

namespace {
constexpr int kOtherEepromNumbering = 0xF000;
constexpr int kGoToWidth = 200;
constexpr int kFindWidth = 260;
}  // namespace

std::optional<GoToPlace> resolveGoTo(std::string_view text, const ViewDocument& document) {
    if (const std::optional<int> address = parseAddress(text, document)) return GoToPlace{GoToPlace::Kind::Program, *address};
    const std::optional<int> number = parseHexNumber(text);
    if (!number) return std::nullopt;
    if (*number == kConfigAddress) return GoToPlace{GoToPlace::Kind::Configuration, *number};
    if (*number >= kIdFirstAddress && *number < kIdFirstAddress + kIdWords) return GoToPlace{GoToPlace::Kind::IdLocations, *number};
    for (const int first : {kEepromFirstAddress, kOtherEepromNumbering}) {
        if (*number >= first && *number < first + document.part->eepromBytes) return GoToPlace{GoToPlace::Kind::Eeprom, *number - first};
    }
    return std::nullopt;
}

SearchBar::SearchBar(QAction* back, QAction* forward, QWidget* parent) : QToolBar(tr("Navigation"), parent) {
    setObjectName("navigationBar");
    setMovable(false);
    addAction(back);
    addAction(forward);
    addSeparator();
    addWidget(new QLabel(tr(" Part ")));
    partBox_ = new QComboBox;
    partBox_->setObjectName("partBox");
    for (const Part* part : kParts) partBox_->addItem(fromStd(part->name), fromStd(part->key));
    for (const std::string& key : gputilsPartKeys(gputilsFolders())) {
        if (findPart(key) == nullptr) partBox_->addItem(fromStd(partDisplayName(key)), fromStd(key));
    }
    partBox_->setToolTip(tr("The part the file is for; remembered for each file"));
    connect(partBox_, &QComboBox::activated, this,
            [this](int index) { emit partChosen(partBox_->itemData(index).toString()); });
    addWidget(partBox_);
    addSeparator();
    addWidget(new QLabel(tr(" Go to ")));
    addressEdit_ = new QLineEdit;
    addressEdit_->setObjectName("addressEdit");
    addressEdit_->setPlaceholderText(tr("address or label (Ctrl+G)"));
    addressEdit_->setMaximumWidth(kGoToWidth);
    addressEdit_->installEventFilter(this);
    connect(addressEdit_, &QLineEdit::returnPressed, this, &SearchBar::goToWanted);
    addWidget(addressEdit_);
    addWidget(new QLabel(tr(" Find ")));
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName("findEdit");
    findEdit_->setPlaceholderText(tr("text or hex words, 30?? 0086 (Ctrl+F)"));
    findEdit_->setMaximumWidth(kFindWidth);
    findEdit_->setClearButtonEnabled(true);
    findEdit_->installEventFilter(this);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { emit findWanted(findEdit_->text(), true); });
    addWidget(findEdit_);
}

void SearchBar::showPart(std::string_view key) {
    const QSignalBlocker blocker(partBox_);
    partBox_->setCurrentIndex(partBox_->findData(fromStd(key)));
}

void SearchBar::focusGoTo() {
    addressEdit_->setFocus();
    addressEdit_->selectAll();
}

void SearchBar::focusFind() {
    findEdit_->setFocus();
    findEdit_->selectAll();
}

QString SearchBar::goToText() const { return addressEdit_->text(); }

QString SearchBar::findText() const { return findEdit_->text(); }

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == addressEdit_ || watched == findEdit_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit escapePressed();
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}

}  // namespace tavik
