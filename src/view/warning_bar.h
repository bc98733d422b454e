// WarningBar: the bar above the listing of a damaged file.
#pragma once

#include <QFrame>

#include "view/view_document.h"

class QLabel;

namespace tavik {

/// For a file with errors: how many, the first, and a button to the rest;
/// hidden for a file without.
class WarningBar final : public QFrame {
    Q_OBJECT
public:
    explicit WarningBar(QWidget* parent = nullptr);

    /// Shows the bar for a document with errors, hides it otherwise.
    void showFor(const ViewDocument& document);

signals:
    /// The button asks for the diagnostics.
    void diagnosticsWanted();

private:
    QLabel* text_ = nullptr;
};

}  // namespace tavik
