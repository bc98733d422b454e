// LabelsPanel: the labels of the listing, to go to one.
#pragma once

#include <QWidget>

#include "view/view_document.h"

class QListWidget;

namespace tavik {

/// The labels of the listing in address order; a click on one asks to go there.
class LabelsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit LabelsPanel(QWidget* parent = nullptr);

    void fill(const ViewDocument& document);

signals:
    void addressChosen(int address);

private:
    QListWidget* list_ = nullptr;
};

}  // namespace tavik
