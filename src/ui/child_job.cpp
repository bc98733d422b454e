// ChildJob: a window's run in a child process, its echo brought back over a pipe.
#include "ui/child_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <QEventLoop>
#include <QSocketNotifier>

#include "common/process_edge.h"
#include "common/run_error.h"

namespace tavik {

namespace {

// The records on the pipe: an item (kind, 4-byte length, text), the next zone,
// the end of a line, and the run's failure (kind, length, message).
constexpr char kItem = 'I';
constexpr char kZone = 'Z';
constexpr char kLine = 'L';
constexpr char kFailure = 'F';
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kSendAt = 16 * 1024;

// Writes the length lowest byte first, the order in which replay() puts it together again: a text
// of 300 bytes (0x12C) is preceded by the bytes 2C 01 00 00.
void appendRecord(std::string& out, char kind, std::string_view text) {
    out += kind;
    const auto length = static_cast<std::uint32_t>(text.size());
    for (std::size_t i = 0; i < kLengthBytes; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
    out.append(text);
}

// The child's side: the surface the run prints on, sent as records.
class PipeSurface final : public PrintSurface {
public:
    explicit PipeSurface(int fd) : fd_(fd) {}

    void printItem(std::string_view text) override {
        appendRecord(pending_, kItem, text);
        sendIfFull();
    }
    // A zone adds a single byte, so the size check is left to the item or line end that follows.
    void nextZone() override { pending_ += kZone; }
    void endLine() override {
        pending_ += kLine;
        sendIfFull();
    }
    // write() may take only part of the data, so the loop goes on from where it stopped, and a
    // call interrupted by a signal is repeated. Any other error is thrown, which ends the run as a
    // failure.
    void flush() override {
        const char* data = pending_.data();
        std::size_t left = pending_.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw RunError::fromErrno("the window", "cannot show the echo", errno);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        pending_.clear();
    }
    void sendFailure(const std::string& message) {
        appendRecord(pending_, kFailure, message);
        flush();
    }

private:
    void sendIfFull() {
        if (pending_.size() >= kSendAt) flush();
    }

    int fd_;
    std::string pending_;
};

[[noreturn]] void runChild(const ChildJob::Job& job, int fd, pid_t parent) {
    // The run ends with the window: a window killed meanwhile takes the run's
    // temporary file with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork() and prctl(), its death signal would never come; a changed
    // parent id shows that case and ends the child before the job starts.
    if (::getppid() != parent) ::_exit(1);
    PipeSurface surface(fd);
    // The last flush lies inside failureOf, so that an echo that cannot be delivered counts as a
    // failure of the run. The child then leaves by _exit, which skips the exit handlers and static
    // destructors it inherited from the window's process.
    const std::optional<std::string> failure = failureOf([&] {
        job(surface);
        surface.flush();
    });
    if (failure) {
        (void)failureOf([&] { surface.sendFailure(*failure); });
    }
    ::_exit(failure ? 1 : 0);
}

}  // namespace

ChildJob::ChildJob(const Job& job, PrintSurface& surface) : surface_(surface) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        startFailure_ = RunError::fromErrno("the window", "cannot start the run", errno).what();
        return;
    }
    // Taken before the fork, so that the child can compare it with getppid().
    const pid_t parent = ::getpid();
    child_ = ::fork();
    if (child_ == 0) {
        ::close(fds[0]);
        runChild(job, fds[1], parent);
    }
    // close() may change errno, so fork's error is saved first. The parent has to give up its
    // writing end: read() reports the end of the pipe only when no process holds one open.
    const int error = errno;
    ::close(fds[1]);
    if (child_ < 0) {
        ::close(fds[0]);
        startFailure_ = RunError::fromErrno("the window", "cannot start the run", error).what();
        return;
    }
    pipe_ = fds[0];
}

ChildJob::~ChildJob() {
    // Reached with a live child when wait() was not run to its end. The child is stopped and then
    // collected, so that no zombie stays behind; after wait(), ended_ keeps the same pid from
    // being waited for twice.
    if (child_ > 0 && !ended_) {
        cancel();
        ::waitpid(child_, nullptr, 0);
    }
    if (pipe_ >= 0) ::close(pipe_);
}

// Sends the signal at most once, and not after the run has ended. The flag does the rest: replay()
// stops printing and wait() returns no message.
void ChildJob::cancel() {
    if (child_ > 0 && !ended_ && !cancelled_) ::kill(child_, SIGTERM);
    cancelled_ = true;
}

// Does one read for each activation of the notifier, so the window handles its other events
// between chunks. Zero bytes mean that the child's end is closed; an error other than an
// interruption or an empty pipe also counts as the end.
void ChildJob::readEcho() {
    char chunk[64 * 1024];
    const ssize_t got = ::read(pipe_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
        ended_ = true;
        return;
    }
    received_.append(chunk, static_cast<std::size_t>(got));
    replay();
}

// A chunk can stop in the middle of a record. Whole records are replayed and the rest waits in
// received_: an item "AB" takes 1 + 4 + 2 = 7 bytes, so with 6 of them there nothing is printed
// until the next read.
void ChildJob::replay() {
    std::size_t at = 0;
    while (at < received_.size()) {
        const char kind = received_[at];
        if (kind == kZone || kind == kLine) {
            // After a cancel the records are still consumed, but not shown.
            if (!cancelled_) kind == kZone ? surface_.nextZone() : surface_.endLine();
            ++at;
            continue;
        }
        if (received_.size() - at < 1 + kLengthBytes) break;
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < kLengthBytes; ++i) {
            // Without the step through unsigned char, a byte such as 0xC8 could be sign-extended
            // and set all the higher bits of the length.
            length |= static_cast<std::uint32_t>(static_cast<unsigned char>(received_[at + 1 + i])) << (8 * i);
        }
        if (received_.size() - at < 1 + kLengthBytes + length) break;
        const std::string_view text(received_.data() + at + 1 + kLengthBytes, length);
        if (kind == kItem && !cancelled_) surface_.printItem(text);
        if (kind == kFailure) failure_ = std::string(text);
        at += 1 + kLengthBytes + length;
    }
    received_.erase(0, at);
}

std::optional<std::string> ChildJob::wait() {
    if (startFailure_) return startFailure_;
    if (!ended_) {
        QEventLoop loop;
        QSocketNotifier notifier(pipe_, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
            readEcho();
            if (ended_) loop.quit();
        });
        loop.exec();
        // The loop also ends when the application quits: the run goes with it.
        if (!ended_) cancel();
    }
    int status = 0;
    // The end of the pipe does not give the exit status; this collects it and frees the process
    // entry.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    // The order matters: a cancelled child usually died by the signal sent to it, which must not
    // be reported as a failure, and a message from the child itself says more than its exit
    // status.
    if (cancelled_) return std::nullopt;
    if (failure_) return failure_;
    if (WIFSIGNALED(status)) {
        return "the run was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               std::string(::strsignal(WTERMSIG(status))) + ")";
    }
    if (WEXITSTATUS(status) != 0) return std::string("the run failed");
    return std::nullopt;
}

}  // namespace tavik
