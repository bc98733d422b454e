#pragma once

#include <iconv.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavik {

/// Converts UTF-8 texts to Shift_JIS as Windows defines it (code page 932),
/// through the C library's iconv. CP932 and not plain SHIFT_JIS: the latter
/// refuses full-width forms that code page 932 maps, such as U+FF5E.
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
    // Texts already converted: a listing repeats the same few comments on
    // line after line, and a lookup costs far less than a conversion.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    static constexpr std::size_t kMaxRemembered = 1024;

    std::string convert(std::string_view utf8);

    iconv_t converter_;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> converted_;
};

}  // namespace tavik
