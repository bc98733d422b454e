// RunError: a failed run, naming the file, what went wrong and the system's error.
#include "common/run_error.h"

#include <algorithm>
#include <cstring>

namespace tavik {

namespace {

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string quotedName(std::string_view name) {
    if (std::none_of(name.begin(), name.end(), isControl)) return std::string(name);
    constexpr char kOctal[] = "01234567";
    std::string quoted;
    bool inQuotes = false;
    for (const char c : name) {
        if (isControl(c)) {
            if (inQuotes) quoted += '\'';
            inQuotes = false;
            const auto byte = static_cast<unsigned char>(c);
            switch (c) {
                case '\n': quoted += "$'\\n'"; break;
                case '\t': quoted += "$'\\t'"; break;
                case '\r': quoted += "$'\\r'"; break;
                default:
                    quoted += "$'\\";
                    quoted += {kOctal[byte >> 6], kOctal[(byte >> 3) & 7], kOctal[byte & 7], '\''};
            }
            continue;
        }
        if (!inQuotes) quoted += '\'';
        inQuotes = true;
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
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
    std::string message = stream + " is closed";
    return RunError(std::move(message), std::move(stream), "is closed");
}

}  // namespace tavik
