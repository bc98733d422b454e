// DisassemblerWindow: the window of the seven disassembler programs.
#include "ui/disassembler_window.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>

#include "disasm/disassemble.h"

namespace tavik {

namespace {

constexpr const char* kAssemblerNote =
    "forASSEMBLERは，cvasmで動作確認　MPASMでも動作すると思われます（IND0は?）";
constexpr const char* kHeaderNote =
    "どちらにしても，device行などのヘッダは自分で書いて下さい．でないと，アセンブルできません．";

// Where each layout's option button stands, in the order of the layouts.
constexpr const char* kOptionNames[] = {"Option1", "Option2", "Option3"};
// Stops the build when a layout is added without a button name; optionPlace() needs a matching
// entry as well.
static_assert(std::size(kOptionNames) == kListingLayouts.size());

// Places are measured from the window's corner, not the frame's, since the buttons are children of
// the window. Only the third depends on narrow: 1575 twips wide instead of 1695. The index must be
// below 3.
TwipsRect optionPlace(std::size_t layout, bool narrow) {
    const TwipsRect places[] = {
        {480, 1680, 1215, 495},
        {480, 2040, 1215, 495},
        {480, 2520, narrow ? 1575 : 1695, 375},
    };
    return places[layout];
}

}  // namespace

DisassemblerWindow::DisassemblerWindow(const DisassemblerConfig& config, QWidget* parent)
    : Form(parent), config_(config) {
    // Tab order continues from the output box, which addPathControls() returns, through the
    // buttons in layout order.
    QWidget* previous = addPathControls({.input = "Input file(inhx8M) :",
                                         .inputPlace = {480, 240, 2535, 375},
                                         .output = "Output File",
                                         .outputPlace = {480, 840, 2535, 375}},
                                        kDisasmPaths);

    auto* frame = new QGroupBox("output type", this);
    place(frame, "Frame1", {240, 1440, config.narrowFrame ? 1935 : 2055, 1575});

    // The option buttons lie on the frame but belong to the window: one group.
    for (std::size_t layout = 0; layout < kListingLayouts.size(); ++layout) {
        const std::string_view caption = kListingLayouts[layout].caption;
        auto* button = new QRadioButton(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), this);
        place(button, kOptionNames[layout], optionPlace(layout, config.narrowFrame));
        // The index is captured by value, as the loop variable is gone when the click comes. Qt
        // emits clicked for the user's action and not for setChecked(), so chooseLayout() does not
        // set itself off again.
        connect(button, &QRadioButton::clicked, this, [this, layout] { chooseLayout(layout); });
        setTabOrder(previous, button);
        previous = button;
        options_[layout] = button;
    }
    // Has to follow the loop, because it uses the button stored in options_[0].
    chooseLayout(0);  // the window's load sets the text layout

    addLabel("Label3", QString::fromUtf8(kAssemblerNote), {240, 3240, 4695, 375}, font());
    addLabel("Label4", QString::fromUtf8(kHeaderNote), {240, 3720, 4695, 495}, font());
}

void DisassemblerWindow::chooseLayout(std::size_t layout) {
    layout_ = layout;
    options_[layout]->setChecked(true);
}

void DisassemblerWindow::runJob(const std::string& inputPath, const std::string& listingPath,
                             PrintSurface& surface) {
    // The settings are read in the child, which holds the window's state as it was at the fork. A
    // click on another option during a run therefore counts for the next run only.
    disassemble(inputPath, listingPath, config_, listingSettings(), ListingEncoding::ShiftJis, surface);
}

}  // namespace tavik
