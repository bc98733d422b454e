// ConverterWindow: the window of unhex, wordjoin, wordsplit and mkhex.
#include "ui/converter_window.h"

#include <QLabel>

namespace tavik {

namespace {

// Passes the size along because a string_view need not end in a null character.
QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Only a reference to the converter is kept, so it must outlive the window.
ConverterWindow::ConverterWindow(const Converter& converter, QWidget* parent) : Form(parent), converter_(converter) {
    addPathControls({.input = qtText(converter.inputCaption),
                     .inputPlace = {360, 240, 2655, 255},
                     .output = qtText(converter.outputCaption),
                     .outputPlace = {0, 840, 3135, 375}},
                    converter.paths);
    if (!converter.note.empty()) addLabel("Label3", qtText(converter.note), {120, 1440, 4575, 975}, font());
}

void ConverterWindow::runJob(const std::string& inputPath, const std::string& outputPath,
                             PrintSurface& surface) {
    // Called in the child process that Form::start() sets off: what it changes in memory does not
    // reach the window, only what it prints.
    converter_.run(inputPath, outputPath, surface);
}

}  // namespace tavik
