// The two edges of every program, the window's and the command line's: set-up, signals and the one catch.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tavik {

/// What every program does before anything else:
/// - standard input, output and error that were closed are opened on
///   /dev/null, so that no file the run opens takes their place; the stand-in
///   is opened close-on-exec, which is how the process remembers that the
///   stream was closed (a descriptor inherited through exec never carries
///   that flag), see standardStreamClosed;
/// - a write beyond the file-size limit fails with EFBIG, and a write to a
///   closed pipe with EPIPE, and each is reported like any other failed write
///   instead of ending the process;
/// - a signal that ends the process (SIGINT, SIGTERM, SIGHUP ...) first
///   removes the temporary file of the output being written, if any.
void prepareProcess();

/// True when standard stream `fd` (0, 1 or 2) was closed when the process
/// started and stands on /dev/null since prepareProcess: a run whose output
/// is standard output then fails ("standard output is closed") rather than
/// write its result nowhere.
bool standardStreamClosed(int fd);

/// The temporary file that a terminating signal removes: its name in the
/// folder open as `folderFd`. One file at a time: while one is registered,
/// another registration is refused (returns false) and that file is only
/// removed by its owner.
bool registerTemporaryFile(int folderFd, const std::string& name);

/// Forgets the registered file (it has been renamed or removed).
void unregisterTemporaryFile();

/// Runs `job` with the terminating signals held back, so that it is not cut
/// off half-way; a signal that came meanwhile takes effect afterwards.
void withSignalsHeld(const std::function<void()>& job);

/// Runs one job and catches what ended it: the message of a RunError (or of
/// any other exception), or nothing when the job succeeded.
std::optional<std::string> failureOf(const std::function<void()>& job);

}  // namespace tavik
