// AtomicOutput: an output file that replaces its target only when the run has succeeded.
#pragma once

#include <string>
#include <vector>

#include "common/byte_sink.h"

namespace tavik {

/// The output file of one run. Bytes go to a temporary file in the target's
/// folder, which replaces the target only on commit(); a run that fails before
/// that leaves the old file as it was and no temporary file behind. "-" writes
/// straight to standard output, and so does a target that is no regular file
/// (a device or a pipe), which cannot be replaced.
class AtomicOutput final : public ByteSink {
public:
    /// Checks that the target may be written and creates the temporary file;
    /// throws RunError (naming `path`) when either fails.
    explicit AtomicOutput(std::string path);
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;
    /// Removes the temporary file unless commit() has succeeded.
    ~AtomicOutput() override;

    void write(std::string_view bytes) override;
    using ByteSink::write;

    /// Writes out what is buffered and puts the file in place of the target.
    void commit();

    const std::string& path() const { return path_; }

private:
    void flush();
    void fail(const char* action, int errorNumber);

    std::string path_;        // as the user named it, for messages
    std::string targetPath_;  // where the file ends up (a link is followed)
    std::string tempPath_;    // empty when writing straight to fd_
    int fd_ = -1;
    bool ownsFd_ = false;
    std::vector<char> buffer_;
};

}  // namespace tavik
