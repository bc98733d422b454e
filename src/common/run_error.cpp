// RunError: a failed run, naming the file, what went wrong and the system's error.
#include "common/run_error.h"

#include <cstring>

namespace tavik {

namespace {

std::string composeMessage(const std::string& path, const std::string& action, int errorNumber,
                           const std::string& description) {
    std::string message = path + ": " + action;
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

}  // namespace tavik
