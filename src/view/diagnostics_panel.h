// DiagnosticsPanel: the loader's diagnostics, and the line of the file the chosen one is about.
#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "view/view_document.h"

class QListWidget;
class QPlainTextEdit;

namespace tavik {

class BackgroundTask;

/// The diagnostics as the compilers write them (FILE:LINE:COLUMN: error|warning:
/// message), errors red and warnings amber; choosing one shows its line of the
/// file with a caret under the column, read off the window's thread.
class DiagnosticsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsPanel(QWidget* parent = nullptr);
    ~DiagnosticsPanel() override;

    /// Lists the document's diagnostics; `shownName` names the file in each,
    /// `path` is read for a diagnostic's line.
    void fill(std::shared_ptr<const ViewDocument> document, const QString& shownName, const std::string& path);
    /// The title of its tab: "Diagnostics (N)".
    QString title() const;
    /// Stops reading a line of the file.
    void stop();
    QListWidget* list() const { return list_; }

private:
    void showLine(int index);

    std::shared_ptr<const ViewDocument> document_;
    std::string path_;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* lineView_ = nullptr;
    std::unique_ptr<BackgroundTask> lineTask_;
};

}  // namespace tavik
