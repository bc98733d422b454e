// The two edges of every program, the window's and the command line's: set-up, signals and the one catch.
#include "common/process_edge.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

namespace tavik {

namespace {

// The signals that end a process and that a handler may catch. Signals of a
// fault (SIGSEGV, SIGABRT ...) are left to the system and to the sanitizers.
constexpr std::array kTerminatingSignals{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                         SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// The one temporary file a signal removes. A signal handler can be handed no
// context, so this is the process's only shared state: claimed by one output
// at a time, which writes the name (at most NAME_MAX bytes) and then
// publishes it through `folderFd`.
struct TemporaryFile {
    std::atomic<bool> claimed{false};
    std::atomic<int> folderFd{-1};
    std::array<char, 256> name{};
};

constinit TemporaryFile gTemporaryFile;

extern "C" void removeTemporaryFileAndDie(int signalNumber) {
    const int folderFd = gTemporaryFile.folderFd.exchange(-1);
    if (folderFd >= 0) ::unlinkat(folderFd, gTemporaryFile.name.data(), 0);
    // The handler was installed with SA_RESETHAND: the signal, raised again,
    // now ends the process as it would have without us.
    ::raise(signalNumber);
}

sigset_t terminatingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kTerminatingSignals) sigaddset(&set, signalNumber);
    return set;
}

}  // namespace

void prepareProcess() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Takes the lowest free number: fd. Close-on-exec marks it as a stand-in.
        if (::fcntl(fd, F_GETFD) < 0) ::open("/dev/null", O_RDWR | O_CLOEXEC);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = removeTemporaryFileAndDie;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);
    for (const int signalNumber : kTerminatingSignals) {
        struct sigaction old {};
        // A signal ignored when the process started (nohup) stays ignored.
        if (::sigaction(signalNumber, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

bool standardStreamClosed(int fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    return flags < 0 || (flags & FD_CLOEXEC) != 0;
}

bool registerTemporaryFile(int folderFd, const std::string& name) {
    if (folderFd < 0 || name.size() >= gTemporaryFile.name.size() || gTemporaryFile.claimed.exchange(true)) {
        return false;
    }
    std::memcpy(gTemporaryFile.name.data(), name.c_str(), name.size() + 1);
    gTemporaryFile.folderFd.store(folderFd);
    return true;
}

void unregisterTemporaryFile() {
    gTemporaryFile.folderFd.store(-1);
    gTemporaryFile.claimed.store(false);
}

void withSignalsHeld(const std::function<void()>& job) {
    const sigset_t held = terminatingSignals();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &held, &old);
    try {
        job();
    } catch (...) {
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        throw;
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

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
