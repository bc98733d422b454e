// SearchBar: the tool bar's part chooser, Go to and Find, and where a typed Go to leads.
#pragma once

#include <optional>
#include <string_view>

#include <QToolBar>

#include "view/view_document.h"

class QComboBox;
class QLineEdit;

namespace tavik {

/// Where a text typed into Go to leads on a document.
struct GoToPlace {
    enum class Kind { Program, Configuration, IdLocations, Eeprom };
    Kind kind = Kind::Program;
    int value = 0;  // the program address, or the EEPROM cell
};

/// A program address or label (parseAddress), the configuration word
/// (2007h), an ID location (2000h–2003h), or an EEPROM cell (2100h on, or
/// F000h on as some tools number it, within the part's EEPROM); nothing else.
std::optional<GoToPlace> resolveGoTo(std::string_view text, const ViewDocument& document);

/// Back and Forward, the part the file is read for, Go to and Find. Escape in
/// Go to or Find gives the focus back (escapePressed()).
class SearchBar final : public QToolBar {
    Q_OBJECT
public:
    SearchBar(QAction* back, QAction* forward, QWidget* parent = nullptr);

    /// Shows part `key` as chosen, without emitting partChosen().
    void showPart(std::string_view key);
    void focusGoTo();
    void focusFind();
    QString goToText() const;
    QString findText() const;

signals:
    void partChosen(const QString& key);
    void goToWanted();
    void findWanted(const QString& text, bool forward);
    void escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* partBox_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
};

}  // namespace tavik
