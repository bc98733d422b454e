// RunError: a failed run, naming the file, what went wrong and the system's error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tavik {

/// A failed run: which file, what went wrong, and the system's error number
/// and description (number 0 when the fault lies in the file's content rather
/// than in a system call). Thrown where the fault is found and caught once, at
/// the edge of the program. what() reads "PATH: action (error N: description)",
/// or "PATH: action" when there is no system error number.
class RunError : public std::runtime_error {
public:
    RunError(std::string path, std::string action, int errorNumber, std::string description);

    /// A system call failed: errno and strerror() give the number and text.
    static RunError fromErrno(std::string path, std::string action, int errorNumber);

    /// The file itself is at fault (a record cut short, too few words ...).
    static RunError content(std::string path, std::string what);

    /// A standard stream the process was started without: what() reads
    /// "standard output is closed".
    static RunError closedStream(std::string stream);

    const std::string& path() const { return path_; }
    const std::string& action() const { return action_; }
    int errorNumber() const { return errorNumber_; }
    const std::string& description() const { return description_; }

private:
    RunError(std::string message, std::string path, std::string action);

    std::string path_;
    std::string action_;
    int errorNumber_;
    std::string description_;
};

/// What `quotedName` does with bytes that are not UTF-8.
enum class ForeignBytes {
    Kept,     // carried as they are (a terminal shows them in its own encoding)
    Escaped,  // spelled out like control characters (a window, which needs Unicode)
};

/// A file name as every message, summary and header line shows it: as it is,
/// unless it holds control characters (a line end, a terminal's escape), which
/// are spelled out the way a shell reads them back: 'a'$'\n''b'. A name so
/// shown cannot forge a line of its own.
std::string quotedName(std::string_view name, ForeignBytes foreign = ForeignBytes::Kept);

}  // namespace tavik
