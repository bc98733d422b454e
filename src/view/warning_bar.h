// WarningBar: the bar above the listing of a damaged file, or of one read for a part it does not fit.
#pragma once

#include <vector>

#include <QFrame>

#include "view/view_document.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tavik {

/// For a file with errors: how many, the first, and a button to the rest.
/// For a file that strong evidence says is not for the document's part (the
/// warning `tavik-cli list --device` gives): why, the better classes, and a
/// button per better class ("Use PIC16F628A") that switches to its first
/// part. Hidden when there is neither.
class WarningBar final : public QFrame {
    Q_OBJECT
public:
    explicit WarningBar(QWidget* parent = nullptr);

    /// Shows the bar for a document with errors or a part it does not fit, hides it otherwise.
    void showFor(const ViewDocument& document);

signals:
    /// The button asks for the diagnostics.
    void diagnosticsWanted();
    /// A switch button asks for the part of that key.
    void partWanted(const QString& key);

private:
    QLabel* text_ = nullptr;
    QHBoxLayout* switches_ = nullptr;
    QPushButton* diagnostics_ = nullptr;
    std::vector<QPushButton*> partButtons_;
};

}  // namespace tavik
