// Cp932Encoder: UTF-8 to code page 932 through the C library's iconv.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace tavik {

/// Converts UTF-8 texts to Shift_JIS as Windows defines it (code page 932),
/// through the C library's iconv. CP932 and not plain SHIFT_JIS: the latter
/// refuses full-width forms that code page 932 maps, such as U+FF5E.
///
/// Used when building, to make the table of the listing's texts in CP932
/// (see disasm/cp932_table.h), and by the tests that check that table; a
/// run of the programs loads no converter.
class Cp932Encoder {
public:
    /// Throws RunError when the system has no CP932 converter.
    Cp932Encoder();
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;
    ~Cp932Encoder();

    /// Appends `utf8` in CP932 to `out`; ASCII is copied as it is. Throws
    /// RunError for a text that is no UTF-8 or has no CP932 form.
    void append(std::string_view utf8, std::string& out);

private:
    iconv_t converter_;
};

}  // namespace tavik
