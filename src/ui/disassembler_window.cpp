#include "ui/disassembler_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/default_paths.h"
#include "disasm/disassemble.h"

namespace tavik {

namespace {

constexpr const char* kAssemblerNote =
    "forASSEMBLERは，cvasmで動作確認　MPASMでも動作すると思われます（IND0は?）";
constexpr const char* kHeaderNote =
    "どちらにしても，device行などのヘッダは自分で書いて下さい．でないと，アセンブルできません．";

}  // namespace

DisassemblerWindow::DisassemblerWindow(const DisassemblerConfig& config, QWidget* parent)
    : Form(parent), config_(config) {
    // The PIC16F877 programs have a narrower frame and third option.
    const bool narrow = config.profile == &kF877;

    auto* startButton = addStartButton({4560, 240, 1215, 495});
    addLabel("Label1", "Input file(inhx8M) :", {480, 240, 2535, 375}, captionFont());
    inputPathEdit_ = addTextBox("Text1", kDisasmPaths.input, {3000, 240, 1215, 400});
    addLabel("Label2", "Output File", {480, 840, 2535, 375}, captionFont());
    listingPathEdit_ = addTextBox("Text2", kDisasmPaths.output, {3000, 840, 1215, 400});

    auto* frame = new QGroupBox("output type", this);
    place(frame, "Frame1", {240, 1440, narrow ? 1935 : 2055, 1575});

    // The option buttons lie on the frame but belong to the window: one group.
    const struct {
        const char* name;
        const char* caption;
        TwipsRect place;
        const ListingSettings& settings;
    } options[] = {
        {"Option1", "text", {480, 1680, 1215, 495}, kTextLayout},
        {"Option2", "csv file", {480, 2040, 1215, 495}, kCsvLayout},
        {"Option3", "forASSEMBLER", {480, 2520, narrow ? 1575 : 1695, 375}, kAssemblerLayout},
    };
    QWidget* previous = listingPathEdit_;
    setTabOrder(startButton, inputPathEdit_);
    setTabOrder(inputPathEdit_, listingPathEdit_);
    for (const auto& option : options) {
        auto* button = new QRadioButton(option.caption, this);
        place(button, option.name, option.place);
        const ListingSettings& settings = option.settings;
        connect(button, &QRadioButton::clicked, this, [this, &settings] { settings_ = settings; });
        setTabOrder(previous, button);
        previous = button;
    }
    findChild<QRadioButton*>("Option1")->setChecked(true);

    addLabel("Label3", QString::fromUtf8(kAssemblerNote), {240, 3240, 4695, 375}, font());
    addLabel("Label4", QString::fromUtf8(kHeaderNote), {240, 3720, 4695, 495}, font());

    startButton->setFocus();
    connect(startButton, &QPushButton::clicked, this, &DisassemblerWindow::start);
}

void DisassemblerWindow::start() {
    const std::string input = inputPathEdit_->text().toStdString();
    const std::string listing = listingPathEdit_->text().toStdString();
    runGuarded([&] { disassemble(input, listing, config_, settings_, ListingEncoding::ShiftJis, *this); });
}

}  // namespace tavik
