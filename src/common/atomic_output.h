// AtomicOutput: an output file that replaces its target only when the run has succeeded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "common/output_path.h"

namespace tavik {

/// The output file of one run. Bytes go to a private (0600) temporary file,
/// and the target takes the new content only on commit(); a run that fails
/// before that, or is ended by a signal, leaves the old file as it was and no
/// temporary file behind.
///
/// The target keeps what it was: where a rename keeps everything (a new file,
/// or one link, our own, no extended attributes, a folder we may write), the
/// temporary file is renamed over it, taking its mode (and group); otherwise
/// the finished content is written into the existing file in place, its full
/// size reserved first, so that it keeps its links, owner, attributes and
/// ACLs. A symbolic link is written through, even a dangling one. "-" writes
/// straight to standard output, and so does a target that is no regular file
/// (a device or a pipe), which cannot be replaced. Standard output that was
/// closed when the process started is refused ("standard output is closed").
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

    /// Writes out what is buffered and puts the content in place of the target.
    void commit();

    const std::string& path() const { return path_; }

    /// True when the content would replace or go into the regular file
    /// `device`/`inode` (the target after following links, or standard output
    /// when it is a regular file): an input that must not be written over.
    bool writesInto(dev_t device, ino_t inode) const;

private:
    enum class Strategy { Direct, Rename, InPlace };

    void createTemporaryFile(int folderFd);
    void removeTemporaryFile();
    void commitByRename();
    void commitInPlace();
    void flush();
    void writeAll(std::string_view bytes);
    [[noreturn]] void fail(const char* action, int errorNumber) const;

    std::string path_;  // as the user named it, for messages
    Strategy strategy_ = Strategy::Direct;
    OutputPlace target_;            // the target's folder and name (links followed)
    bool targetExists_ = false;     // a regular file, whose identity follows
    dev_t targetDevice_ = 0;
    ino_t targetInode_ = 0;
    FileDescriptor targetFd_;       // in place: the existing file, open for writing
    mode_t finalMode_ = 0;          // the mode the content takes at commit
    FileDescriptor tempFolder_;     // where the temporary file is
    std::string tempName_;          // its name there; empty when there is none
    bool registered_ = false;       // a signal removes it
    int fd_ = -1;                   // where bytes go
    FileDescriptor ownFd_;          // fd_, when it is ours to close
    std::vector<char> buffer_;      // what is not written yet: its first used_ bytes
    std::size_t used_ = 0;
};

}  // namespace tavik
