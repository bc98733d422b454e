// RunError: a failed run, naming the file, what went wrong and the system's error.
#include "common/run_error.h"

#include <algorithm>
#include <cstring>

#include "common/utf8.h"

namespace tavik {

namespace {

// Composes the text of a failed run and makes the file name in it printable. The four-argument
// constructor, and with it fromErrno and content, goes through composeMessage, which shows the
// path by way of quotedName; closedStream brings a finished message to the private constructor
// instead. Only what() holds the quoted name: path() returns the path as it was given.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string quotedName(std::string_view name, ForeignBytes foreign) {
    // The length of the character at `at` as the name is shown; 0 for a byte
    // that is spelled out.
    const auto shownLength = [&](std::size_t at) -> std::size_t {
        if (isControl(name[at])) return 0;
        // Kept steps byte by byte, so only control characters are spelled out; Escaped steps by
        // whole characters, and 0 from utf8Length marks a foreign byte.
        return foreign == ForeignBytes::Kept ? 1 : utf8Length(name, at);
    };
    // A first pass stops at the first byte to spell out; a name without one is returned unquoted,
    // even with spaces or apostrophes in it.
    bool plain = true;
    for (std::size_t i = 0; i < name.size() && plain;) {
        const std::size_t length = shownLength(i);
        plain = length != 0;
        i += length;
    }
    if (plain) return std::string(name);
    constexpr char kOctal[] = "01234567";
    std::string quoted;
    bool inQuotes = false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = shownLength(i);
        const auto byte = static_cast<unsigned char>(name[i]);
        if (length == 0) {
            if (inQuotes) quoted += '\'';
            inQuotes = false;
            switch (byte) {
                case '\n': quoted += "$'\\n'"; break;
                case '\t': quoted += "$'\\t'"; break;
                case '\r': quoted += "$'\\r'"; break;
                default:
                    quoted += "$'\\";
                    // Three octal digits, high bits first: the escape character, 1Bh, gives 0, 3
                    // and 3, so $'\033'.
                    quoted += {kOctal[byte >> 6], kOctal[(byte >> 3) & 7], kOctal[byte & 7], '\''};
            }
            ++i;
            continue;
        }
        if (!inQuotes) quoted += '\'';
        inQuotes = true;
        // An apostrophe cannot stand inside single quotes: the quotes are closed, an escaped one
        // is added and they are opened again, so inQuotes stays true.
        if (byte == '\'') {
            quoted += "'\\''";
        } else {
            quoted.append(name.substr(i, length));
        }
        i += length;
    }
    if (inQuotes) quoted += '\'';
    return quoted;
}

namespace {

std::string composeMessage(const std::string& path, const std::string& action, int errorNumber,
                           const std::string& description) {
    std::string message = quotedName(path) + ": " + action;
    if (errorNumber != 0) {
        message += " (error " + std::to_string(errorNumber) + ": " + description + ")";
    }
    return message;
}

}  // namespace

// The base is initialised before the members, so the message is composed while the strings are
// still whole; only then are they moved.
RunError::RunError(std::string path, std::string action, int errorNumber, std::string description)
    : std::runtime_error(composeMessage(path, action, errorNumber, description)),
      path_(std::move(path)),
      action_(std::move(action)),
      errorNumber_(errorNumber),
      description_(std::move(description)) {}

RunError RunError::fromErrno(std::string path, std::string action, int errorNumber) {
    return RunError(std::move(path), std::move(action), errorNumber, std::strerror(errorNumber));
}

RunError RunError::content(std::string path, std::string what) {
    return RunError(std::move(path), std::move(what), 0, {});
}

RunError::RunError(std::string message, std::string path, std::string action)
    : std::runtime_error(std::move(message)), path_(std::move(path)), action_(std::move(action)), errorNumber_(0) {}

RunError RunError::closedStream(std::string stream) {
    // Built first, because the next line moves `stream` away.
    std::string message = stream + " is closed";
    return RunError(std::move(message), std::move(stream), "is closed");
}

}  // namespace tavik
