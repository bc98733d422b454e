#include "ui/converter_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "convert/mkhex.h"
#include "convert/wordjoin.h"
#include "convert/wordsplit.h"
#include "image/load_hex_image.h"

namespace tavik {

ConverterWindow::ConverterWindow(ConverterForm form, QWidget* parent) : Form(parent), form_(std::move(form)) {
    auto* startButton = addStartButton({4560, 240, 1215, 495});
    addLabel("Label1", QString::fromUtf8(form_.inputCaption), {360, 240, 2655, 255}, captionFont());
    inputPathEdit_ = addTextBox("Text1", QString::fromUtf8(form_.paths.input), {3000, 240, 1215, 400});
    addLabel("Label2", QString::fromUtf8(form_.outputCaption), {0, 840, 3135, 375}, captionFont());
    outputPathEdit_ = addTextBox("Text2", QString::fromUtf8(form_.paths.output), {3000, 840, 1215, 400});
    if (form_.note != nullptr) addLabel("Label3", QString::fromUtf8(form_.note), {120, 1440, 4575, 975}, font());

    setTabOrder(startButton, inputPathEdit_);
    setTabOrder(inputPathEdit_, outputPathEdit_);
    startButton->setFocus();
    connect(startButton, &QPushButton::clicked, this, &ConverterWindow::start);
}

void ConverterWindow::start() {
    const std::string input = inputPathEdit_->text().toStdString();
    const std::string output = outputPathEdit_->text().toStdString();
    runGuarded([&] { form_.run(input, output, *this); });
}

ConverterForm wordjoinForm() {
    return {
        .inputCaption = "Input file(HexHLo) :",
        .outputCaption = "Output File(HexHLr) :",
        .paths = kWordjoinPaths,
        .run = [](const std::string& input, const std::string& output, PrintSurface&) { wordjoin(input, output); },
    };
}

ConverterForm wordsplitForm() {
    return {
        .inputCaption = "Input file(HexHLr) :",
        .outputCaption = "Output File(HexHLo) :",
        .paths = kWordsplitPaths,
        .run = [](const std::string& input, const std::string& output, PrintSurface&) { wordsplit(input, output); },
    };
}

ConverterForm unhexForm() {
    return {
        .inputCaption = "Input file(inhx8M) :",
        .outputCaption = "Output File(HexHLo) :",
        .paths = kUnhexPaths,
        .run = [](const std::string& input, const std::string& output,
                  PrintSurface& surface) { loadHexImage(input, output, surface); },
    };
}

ConverterForm mkhexForm() {
    return {
        .inputCaption = "Input file(HexHL) :",
        .outputCaption = "Output File(inhx8M) :",
        .paths = kMkhexPaths,
        // Fewer than 1024 words is an error, words beyond are ignored, and the
        // configuration, data and end records are the user's to add.
        .note = "※入力ファイルに１０２４語以上ないと，エラーになります（超過分は無視されます）．また，コンフィグ行やデータ行，終了行は自分でつけて下さい．特に，終了行やコンフィグ行は，絶対に必要です．",
        .run = [](const std::string& input, const std::string& output, PrintSurface&) { mkhex(input, output); },
    };
}

}  // namespace tavik
