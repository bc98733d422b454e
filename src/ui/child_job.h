// ChildJob: a window's run in a child process, its echo brought back over a pipe.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "common/print_surface.h"

namespace tavik {

/// One run of a window, done in a child process so that the window keeps
/// painting and can be closed meanwhile. What the run prints comes back over
/// a pipe and is printed on the window's surface in the same order; a run
/// that is cancelled is ended by a signal, whose handler removes the
/// temporary file of its output, so that no file changes.
class ChildJob {
public:
    using Job = std::function<void(PrintSurface& surface)>;

    /// Starts `job` in a child process; its prints arrive on `surface`.
    ChildJob(const Job& job, PrintSurface& surface);
    ChildJob(const ChildJob&) = delete;
    ChildJob& operator=(const ChildJob&) = delete;
    ~ChildJob();

    /// Turns the event loop until the run has ended; returns the message of
    /// its failure, or nothing when it succeeded or was cancelled.
    std::optional<std::string> wait();

    /// Ends the run; wait() then returns nothing.
    void cancel();

private:
    void readEcho();
    void replay();

    PrintSurface& surface_;
    pid_t child_ = -1;
    int pipe_ = -1;  // the reading end
    bool ended_ = false;
    bool cancelled_ = false;
    std::string received_;                 // bytes not yet replayed
    std::optional<std::string> failure_;   // as the child reported it
    std::optional<std::string> startFailure_;
};

}  // namespace tavik
