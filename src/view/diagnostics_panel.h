// DiagnosticsPanel: the loader's diagnostics, and the line of the file the chosen one is about.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QWidget>

#include "view/view_document.h"

class QListWidget;
class QPlainTextEdit;

namespace tavik {

class BackgroundTask;

/// The program words a diagnostic concerns, first and last: those the file
/// sets from its line, else those its line's data record names (":LLAAAA00",
/// read from `lineText`, the line's start) within the part's program memory.
std::optional<std::pair<int, int>> wordsOfDiagnostic(const ViewDocument& document, const Diagnostic& diagnostic,
                                                     std::string_view lineText = {});

/// The diagnostics as the compilers write them (FILE:LINE:COLUMN: error|warning:
/// message), errors red and warnings amber; choosing one shows its line of the
/// file with a caret under the column, read off the window's thread, and
/// tells which program words it concerns.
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

signals:
    /// A diagnostic was chosen that concerns program words `first` to `last`.
    void wordsConcerned(int first, int last);

private:
    void showLine(int index);

    std::shared_ptr<const ViewDocument> document_;
    std::string path_;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* lineView_ = nullptr;
    std::unique_ptr<BackgroundTask> lineTask_;
};

}  // namespace tavik
