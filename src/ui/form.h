// Form: the window every program shows, its print surface, and the controls all forms share.
#pragma once

#include <functional>
#include <string>

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/file_run.h"
#include "common/print_surface.h"
#include "ui/twips.h"

class QLabel;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;

namespace tavik {

/// The face the forms ask for; where it is missing a metric-compatible free
/// face stands in (see setUpApplication).
inline constexpr const char* kFormFontFamily = "ＭＳ Ｐゴシック";

/// The fonts of the forms' captions and path boxes.
QFont captionFont();  // 14.25 pt bold
QFont pathFont();     // 11.25 pt

/// The window every program shows: caption "Form1", a fixed client area of
/// 6180 x 5790 twips, controls placed in twips, and a print surface behind
/// the controls on which runs echo their lines. Printed lines are kept, so a
/// repaint draws them again; lines that fall below the bottom edge are never
/// seen and only counted.
class Form : public QWidget, public PrintSurface {
    Q_OBJECT
public:
    using ErrorReporter = std::function<void(const QString& message)>;

    explicit Form(QWidget* parent = nullptr);

    /// Replaces the message box that reports a failed run (tests).
    void setErrorReporter(ErrorReporter reporter) { reportError_ = std::move(reporter); }

    /// Puts the paths a program was started with in the boxes: the input,
    /// and the output when there is a second one (a file manager's "Open
    /// with" gives one).
    void setPaths(const QStringList& paths);

    /// The run of a press of START: the job, with the paths the boxes hold,
    /// done in a child process while the window goes on painting; a failure
    /// is reported and the window stays open for the next run. In a window a
    /// path is a path: "-" is the file of that name, not a standard stream.
    void start();

    // PrintSurface
    void printItem(std::string_view text) override;
    void nextZone() override;
    void endLine() override;

    /// The lines printed so far that lie on the window, zones padded with
    /// blanks as the command line prints them.
    const QStringList& visibleLines() const { return visibleText_; }
    /// Every line printed since the window opened, seen or not.
    long printedLineCount() const { return printedLines_; }

protected:
    /// The captions of the two path boxes, and where each stands.
    struct PathCaptions {
        QString input;
        TwipsRect inputPlace;
        QString output;
        TwipsRect outputPlace;
    };

    /// The controls every form has: START (Command1), the input caption and
    /// path (Label1, Text1), the output caption and path (Label2, Text2).
    /// START has the focus, Tab goes from it to Text1 and on to Text2, and a
    /// press runs the job. Returns Text2, after which a form's own controls
    /// follow in the tab order.
    QLineEdit* addPathControls(const PathCaptions& captions, DefaultPaths paths);

    /// The job of one START, echoing on `surface`; a RunError (or any other
    /// failure) it throws is reported.
    virtual void runJob(const std::string& inputPath, const std::string& outputPath, PrintSurface& surface) = 0;

    /// Closing the window during a run cancels it: no file changes.
    void closeEvent(QCloseEvent* event) override;
    /// A file dropped on the window becomes the input.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// Names a control after the form's control and puts it at its place.
    void place(QWidget* control, const char* name, TwipsRect where) const;
    QLabel* addLabel(const char* name, const QString& text, TwipsRect where, const QFont& font);

    void paintEvent(QPaintEvent* event) override;

private:
    struct Segment {
        int x;
        QString text;
    };

    bool lineIsVisible(long index) const;

    QLineEdit* addTextBox(const char* name, const QString& text, TwipsRect where);

    ErrorReporter reportError_;
    QLineEdit* inputPathEdit_ = nullptr;
    QLineEdit* outputPathEdit_ = nullptr;
    class ChildJob* job_ = nullptr;  // the run under way, if any
    QList<QList<Segment>> visibleSegments_;
    QStringList visibleText_;
    QList<Segment> currentSegments_;
    ZoneLine currentText_;
    int currentX_ = 0;
    long printedLines_ = 0;
};

}  // namespace tavik
