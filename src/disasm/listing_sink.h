// ListingSink: the listing file's bytes, input bytes as they came and the program's texts encoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/byte_sink.h"
#include "common/cp932_encoder.h"
#include "disasm/listing_settings.h"

namespace tavik {

/// The listing file's bytes, a line at a time. Two kinds of text go in: bytes
/// from the input (word characters), written exactly as they came, whatever
/// their value; and the program's own texts, UTF-8 in the source, converted
/// to Shift_JIS or kept as UTF-8 as the encoding says.
class ListingSink {
public:
    /// Throws RunError when the encoding is Shift_JIS and the system has no
    /// converter for it.
    ListingSink(ByteSink& out, ListingEncoding encoding);

    /// Input bytes, never converted.
    void bytes(std::string_view raw) { line_.append(raw); }
    void bytes(char raw) { line_.push_back(raw); }

    /// One of the program's own texts.
    void text(std::string_view utf8) {
        if (encoder_) {
            encoder_->append(utf8, line_);
        } else {
            line_.append(utf8);
        }
    }

    /// Ends the line with CR LF and hands it to the output.
    void endLine();

private:
    ByteSink& out_;
    std::optional<Cp932Encoder> encoder_;
    std::string line_;
};

}  // namespace tavik
