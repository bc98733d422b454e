// Form: the window every program shows, its print surface, and the controls all forms share.
#include "ui/form.h"

#include <filesystem>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "ui/child_job.h"

namespace tavik {

namespace {

// The client area in twips, 1440 to the logical inch: at 96 dpi it is 6180 * 96 / 1440 = 412
// pixels wide and 386 high.
constexpr int kClientWidthTwips = 6180;
constexpr int kClientHeightTwips = 5790;

// Falls back to 96 dpi when there is no primary screen.
double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

QFont formFont(double points, bool bold) {
    QFont font(QString::fromUtf8(kFormFontFamily));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont captionFont() { return formFont(14.25, true); }

QFont pathFont() { return formFont(11.25, false); }

Form::Form(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle("Form1");
    // The size is fixed, which lineIsVisible() relies on: a line judged to lie below the edge is
    // not stored and could not appear later in a taller window.
    setFixedSize(twipsToPixels(kClientWidthTwips, logicalDpi()), twipsToPixels(kClientHeightTwips, logicalDpi()));
    reportError_ = [this](const QString& message) { QMessageBox::critical(this, "Form1", message); };
    setAcceptDrops(true);
}

void Form::place(QWidget* control, const char* name, TwipsRect where) const {
    control->setObjectName(name);
    control->setAutoFillBackground(true);  // controls hide what is printed behind them
    control->setGeometry(twipsToPixels(where, logicalDpi()));
}

QLabel* Form::addLabel(const char* name, const QString& text, TwipsRect where, const QFont& font) {
    auto* label = new QLabel(text, this);
    place(label, name, where);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QLineEdit* Form::addTextBox(const char* name, const QString& text, TwipsRect where) {
    auto* box = new QLineEdit(text, this);
    place(box, name, where);
    box->setFont(pathFont());
    return box;
}

// Has to run before setPaths() or start(), which use the two boxes it creates. It returns the last
// control in the tab order, so that a form can chain its own controls after it.
QLineEdit* Form::addPathControls(const PathCaptions& captions, DefaultPaths paths) {
    auto* startButton = new QPushButton("START", this);
    place(startButton, "Command1", {4560, 240, 1215, 495});
    startButton->setAutoDefault(false);
    addLabel("Label1", captions.input, captions.inputPlace, captionFont());
    inputPathEdit_ = addTextBox("Text1", QString::fromUtf8(paths.input), {3000, 240, 1215, 400});
    addLabel("Label2", captions.output, captions.outputPlace, captionFont());
    outputPathEdit_ = addTextBox("Text2", QString::fromUtf8(paths.output), {3000, 840, 1215, 400});

    setTabOrder(startButton, inputPathEdit_);
    setTabOrder(inputPathEdit_, outputPathEdit_);
    startButton->setFocus();
    connect(startButton, &QPushButton::clicked, this, &Form::start);
    return outputPathEdit_;
}

namespace {

// The path as a file's path: the core reads "-" as a standard stream, and a
// window has none to offer.
std::string filePath(const QLineEdit& box) {
    const std::string path = box.text().toStdString();
    return path == "-" ? "./-" : path;
}

// The report of a failed run: the file named as the user typed it and, for
// a relative path, the folder it was looked up in.
QString describeFailure(std::string message, const QStringList& typedPaths, const QStringList& usedPaths) {
    // Looks for the path at the head of the message, followed by ": ". For a typed "-", used as
    // "./-", the message "./-: reason" becomes "-: reason", and the folder is added because the
    // typed path does not begin with a slash. Only the first path that matches is replaced; a
    // message that names neither stays as it is.
    for (qsizetype i = 0; i < typedPaths.size(); ++i) {
        const std::string typed = typedPaths[i].toStdString();
        const std::string used = usedPaths[i].toStdString();
        if (!message.starts_with(used + ": ")) continue;
        message.replace(0, used.size(), typed);
        if (!typed.starts_with('/')) message += "\n(looked up in the folder " + std::filesystem::current_path().string() + ")";
        break;
    }
    return QString::fromStdString(message);
}

}  // namespace

// Paths that are not given leave the default text in their box, and those after the second are
// ignored.
void Form::setPaths(const QStringList& paths) {
    if (!paths.empty()) inputPathEdit_->setText(paths[0]);
    if (paths.size() > 1) outputPathEdit_->setText(paths[1]);
}

void Form::start() {
    // wait() turns an event loop inside this call, so START can be clicked again while a run is
    // still going.
    if (job_ != nullptr) return;  // one run at a time
    const std::string input = filePath(*inputPathEdit_);
    const std::string output = filePath(*outputPathEdit_);
    // The job runs in the child, on its own copy of the window, and prints into the pipe; the
    // surface passed last is this form, on which the parent replays the echo.
    ChildJob job([this, &input, &output](PrintSurface& surface) { runJob(input, output, surface); }, *this);
    // Lets closeEvent() reach the run. The pointer is cleared as soon as wait() returns, since the
    // job lives only on this stack frame.
    job_ = &job;
    const std::optional<std::string> failure = job.wait();
    job_ = nullptr;
    update();
    if (failure) {
        reportError_(describeFailure(*failure, {inputPathEdit_->text(), outputPathEdit_->text()},
                                     {QString::fromStdString(input), QString::fromStdString(output)}));
    }
}

void Form::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dragged URLs counts, here and in dropEvent().
    if (!urls.empty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void Form::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.empty() || !urls.front().isLocalFile()) return;
    inputPathEdit_->setText(urls.front().toLocalFile());
    event->acceptProposedAction();
}

void Form::closeEvent(QCloseEvent* event) {
    // Cancelling makes wait() return nothing, so no error box appears after the window has been
    // closed.
    if (job_ != nullptr) job_->cancel();
    QWidget::closeEvent(event);
}

bool Form::lineIsVisible(long index) const {
    return index * fontMetrics().lineSpacing() < height();
}

void Form::printItem(std::string_view text) {
    const QString item = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    currentText_.append(text);
    if (lineIsVisible(printedLines_)) currentSegments_.append({currentX_, item});
    // The position moves on by the item's measured width, so that the next item starts where this
    // one ends.
    currentX_ += fontMetrics().horizontalAdvance(item);
}

void Form::nextZone() {
    currentText_.nextZone();
    const int zone = PrintSurface::kZoneColumns * fontMetrics().averageCharWidth();
    // Goes to the next zone's start even from exactly on one: with zones of 98 pixels, 0 leads to
    // 98, 98 to 196 and 100 to 196.
    currentX_ = (currentX_ / zone + 1) * zone;
}

void Form::endLine() {
    const std::string text = currentText_.take();
    // Lines below the window's edge are counted but not kept, so a long echo does not fill the
    // memory with text that cannot be seen.
    if (lineIsVisible(printedLines_)) {
        visibleText_.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        visibleSegments_.append(std::exchange(currentSegments_, {}));
    }
    currentSegments_.clear();
    currentX_ = 0;
    ++printedLines_;
}

void Form::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // drawText() takes the baseline, so the first line lies one ascent below the top. The stored
    // lines are the first ones printed, without gaps, and the same spacing as in lineIsVisible()
    // puts each in its row.
    int baseline = metrics.ascent();
    for (const QList<Segment>& line : visibleSegments_) {
        for (const Segment& segment : line) painter.drawText(segment.x, baseline, segment.text);
        baseline += metrics.lineSpacing();
    }
}

}  // namespace tavik
