// DisassemblerWindow: the window of the seven disassembler programs.
#pragma once

#include <array>

#include "disasm/listing_settings.h"
#include "disasm/profiles/disassembler_config.h"
#include "ui/form.h"

class QRadioButton;

namespace tavik {

/// The window of the seven disassembler programs: input and listing paths,
/// START, and three option buttons that choose the listing's layout. The
/// programs differ only in the configuration they pass in.
class DisassemblerWindow : public Form {
    Q_OBJECT
public:
    explicit DisassemblerWindow(const DisassemblerConfig& config, QWidget* parent = nullptr);

    const ListingSettings& listingSettings() const { return kListingLayouts[layout_].settings; }

protected:
    void runJob(const std::string& inputPath, const std::string& listingPath, PrintSurface& surface) override;

private:
    /// What a click on an option button does: the layout of the next run.
    void chooseLayout(std::size_t layout);

    const DisassemblerConfig& config_;
    std::array<QRadioButton*, kListingLayouts.size()> options_{};
    std::size_t layout_ = 0;
};

}  // namespace tavik
