// The two edges of every program, the window's and tavik-cli's: set-up and the one catch.
#include "common/process_edge.h"

#include <csignal>
#include <exception>

namespace tavik {

void prepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<std::string> failureOf(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& error) {
        // RunError included: its what() is the whole message.
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace tavik
