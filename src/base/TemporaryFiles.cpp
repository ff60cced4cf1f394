#include "base/TemporaryFiles.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#endif

namespace base {

#ifdef _WIN32

// Windows has no such signals; a console's Ctrl+C ends the process as it is.
int KeepForRemovalOnSignal(const std::filesystem::path &) {
    return -1;
}
void ReleaseRemovalOnSignal(int) {}
void ReportWriteFailuresAsErrors() {}
TSignalsHeldBack::TSignalsHeldBack() = default;
TSignalsHeldBack::~TSignalsHeldBack() = default;

#else

namespace {

// Fixed slots, so that the handler reads nothing that may be freed under it.
constexpr int SlotCount = 16;
constexpr std::size_t PathCapacity = 4096;
enum TSlotState : int { Free = 0, Filling = 1, Kept = 2 };

struct TSlot {
    std::atomic<int> State{Free};
    char Path[PathCapacity];
};

TSlot Slots[SlotCount];

// Every signal that ends the process unless it is caught (SIGKILL and SIGSTOP cannot be), but
// SIGXFSZ: a write past the file-size limit is that write's error, reported with the file.
constexpr int Signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
struct sigaction Previous[std::size(Signals)];

void OnSignal(int signal, siginfo_t *info, void *context) {
    for (TSlot &slot : Slots)
        if (slot.State.load(std::memory_order_acquire) == Kept)
            ::unlink(slot.Path);
    for (std::size_t k = 0; k < std::size(Signals); ++k) {
        if (Signals[k] != signal)
            continue;
        const struct sigaction &before = Previous[k];
        const bool handled = before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN;
        if (handled && (before.sa_flags & SA_SIGINFO)) {
            before.sa_sigaction(signal, info, context);
        } else if (handled) {
            before.sa_handler(signal);
        } else {
            // End as the signal ends a process, with its usual status: it is held back while
            // this handler runs and delivered as soon as it returns.
            ::sigaction(signal, &before, nullptr);
            ::raise(signal);
        }
    }
}

void IgnoreWhereDefault(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        current.sa_handler = SIG_IGN;
        ::sigaction(signal, &current, nullptr);
    }
}

// The signals by which a user or the system asks the process to end: a handler installed before
// runs once the files are removed. Any other signal (a timer, a profiler's tick, a user signal) is
// taken over only where it would end the process: a handler of its own may well go on.
bool AsksToEnd(int signal) {
    return signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
}

void InstallHandlers() {
    IgnoreWhereDefault(SIGXFSZ);
    for (std::size_t k = 0; k < std::size(Signals); ++k) {
        if (::sigaction(Signals[k], nullptr, &Previous[k]) != 0 ||
            Previous[k].sa_handler == SIG_IGN)
            continue; // ignored (nohup): stays ignored
        if (Previous[k].sa_handler != SIG_DFL && !AsksToEnd(Signals[k]))
            continue;
        struct sigaction handler {};
        handler.sa_sigaction = OnSignal;
        handler.sa_flags = SA_SIGINFO | SA_RESTART;
        sigfillset(&handler.sa_mask);
        ::sigaction(Signals[k], &handler, nullptr);
    }
}

sigset_t HeldBackSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : Signals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

int KeepForRemovalOnSignal(const std::filesystem::path &file) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    const char *const path = file.c_str();
    if (std::strlen(path) >= PathCapacity)
        return -1;
    for (int k = 0; k < SlotCount; ++k) {
        int expected = Free;
        if (!Slots[k].State.compare_exchange_strong(expected, Filling))
            continue;
        std::strcpy(Slots[k].Path, path);
        Slots[k].State.store(Kept, std::memory_order_release);
        return k;
    }
    return -1;
}

void ReleaseRemovalOnSignal(int slot) {
    if (slot >= 0 && slot < SlotCount)
        Slots[slot].State.store(Free, std::memory_order_release);
}

void ReportWriteFailuresAsErrors() {
    IgnoreWhereDefault(SIGPIPE);
    IgnoreWhereDefault(SIGXFSZ);
}

TSignalsHeldBack::TSignalsHeldBack() {
    const sigset_t held = HeldBackSignals();
    pthread_sigmask(SIG_BLOCK, &held, &FSaved);
}

TSignalsHeldBack::~TSignalsHeldBack() {
    pthread_sigmask(SIG_SETMASK, &FSaved, nullptr);
}

#endif

} // namespace base
