// Any bytes through the checked firmware loader, for any part or none: it never
// throws on content, reports diagnostics in the order of the file's lines,
// keeps no word wider than 14 bits or beyond the part, and a file read without
// a diagnostic gives the same model when read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "firmware/read_firmware.h"
#include "parts/parts.h"

namespace {

class OrderedSink final : public tavik::DiagnosticSink {
public:
    void report(tavik::Diagnostic d) override {
        // "no Intel HEX record" speaks of the whole file: at 1:1, after what the lines said.
        const bool wholeFile = d.line == 1 && d.message.rfind("no Intel HEX record", 0) == 0;
        if (d.line == 0 || d.column == 0 || (d.line < lastLine && !wholeFile) || d.message.empty()) std::abort();
        // Text runs are reported when the run ends, so only the line order holds.
        lastLine = d.line;
        ++count;
    }
    std::uint64_t lastLine = 0;
    std::uint64_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte picks a part of the table, or none (the choice past its
    // end), so every table is exercised.
    const std::size_t choice = size > 0 ? data[0] % (tavik::kParts.size() + 1) : tavik::kParts.size();
    const tavik::Part* part = choice < tavik::kParts.size() ? tavik::kParts[choice] : nullptr;
    tavik::ByteSource input = tavik::ByteSource::fromText(text, "fuzz.hex");
    OrderedSink sink;
    const tavik::Firmware firmware = tavik::readFirmware(input, part, sink);
    if (firmware.program.size() != tavik::Firmware::kMaxProgramWords) std::abort();
    for (const tavik::FirmwareCell& cell : firmware.program) {
        if (cell.isSet() && cell.value > tavik::kMaxWordValue) std::abort();
    }
    if (part != nullptr) {
        for (int address = part->programWords; address < tavik::Firmware::kMaxProgramWords; ++address) {
            if (firmware.program[static_cast<std::size_t>(address)].isSet()) std::abort();
        }
        (void)tavik::decodeConfig(*part, firmware.config.value);
    }
    if (sink.count == 0) {
        tavik::ByteSource again = tavik::ByteSource::fromText(text, "fuzz.hex");
        tavik::DiagnosticList none;
        const tavik::Firmware second = tavik::readFirmware(again, part, none);
        if (!none.items.empty()) std::abort();
        for (std::size_t i = 0; i < firmware.program.size(); ++i) {
            if (second.program[i].value != firmware.program[i].value) std::abort();
        }
    }
    return 0;
}
