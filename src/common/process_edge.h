// The two edges of every program, the window's and tavik-cli's: set-up and the one catch.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tavik {

/// What every program does before anything else: a write beyond the
/// file-size limit fails with EFBIG and is reported like any other failed
/// write, instead of ending the process.
void prepareProcess();

/// Runs one job and catches what ended it: the message of a RunError (or of
/// any other exception), or nothing when the job succeeded.
std::optional<std::string> failureOf(const std::function<void()>& job);

}  // namespace tavik
