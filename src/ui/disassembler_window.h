#pragma once

#include "disasm/listing_settings.h"
#include "disasm/profiles/disassembler_config.h"
#include "ui/form.h"

namespace tavik {

/// The window of the seven disassembler programs: input and listing paths,
/// START, and three option buttons that choose the listing's layout. The
/// programs differ only in the configuration they pass in.
class DisassemblerWindow : public Form {
    Q_OBJECT
public:
    explicit DisassemblerWindow(const DisassemblerConfig& config, QWidget* parent = nullptr);

    /// The run of a press of START.
    void start();

    const ListingSettings& listingSettings() const { return settings_; }

private:
    const DisassemblerConfig& config_;
    ListingSettings settings_ = kTextLayout;  // the window's load sets the text layout
    QLineEdit* inputPathEdit_;
    QLineEdit* listingPathEdit_;
};

}  // namespace tavik
