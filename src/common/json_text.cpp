// JSON text: a string quoted and escaped as JSON writes it.
#include "common/json_text.h"

#include <cstdio>

namespace tavik {

namespace {

// The length of the valid UTF-8 sequence that starts `text` at `at` (a byte
// below 80h included), or 0 when no valid sequence starts there: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, a
// value beyond U+10FFFF.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80;   // the bounds of the second byte, which rule out
    unsigned high = 0xBF;  // overlong forms, surrogates and values too large
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

bool needsEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\'; }

}  // namespace

bool jsonPlain(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (needsEscape(byte)) return false;
            ++at;
            continue;
        }
        const std::size_t length = utf8Length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string jsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    char escape[8];
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
            ++at;
        } else if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
            ++at;
        } else if (byte < 0x80) {
            quoted += c;
            ++at;
        } else if (const std::size_t length = utf8Length(text, at); length > 0) {
            quoted.append(text.substr(at, length));
            at += length;
        } else {
            std::snprintf(escape, sizeof escape, "\\udc%02x", byte);
            quoted += escape;
            ++at;
        }
    }
    return quoted + "\"";
}

}  // namespace tavik
