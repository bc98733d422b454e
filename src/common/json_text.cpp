// JSON text: a string quoted and escaped as JSON writes it.
#include "common/json_text.h"

#include <cstdio>

#include "common/utf8.h"

namespace tavik {

namespace {

// Walks a text one ASCII byte or one whole UTF-8 sequence at a time, with utf8Length() giving 0
// where no valid sequence starts. Both functions apply the same rules, so where jsonPlain() is
// true, jsonQuoted() only adds the quotes.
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
