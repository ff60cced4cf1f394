// The temporary files of outputs being written, removed when the process is ended by SIGINT,
// SIGTERM or SIGHUP before they were renamed into place; the process then ends as the signal
// ends it. A signal the process ignores stays ignored, and a handler that was installed before
// runs after the files are gone.
#pragma once

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#endif

namespace base {

// Keeps the path for removal on a signal; gives the slot to release it by, or -1 where no slot
// is free (the file is then not removed on a signal). Call with the signals blocked.
int KeepForRemovalOnSignal(const std::filesystem::path &path);
void ReleaseRemovalOnSignal(int slot);

// SIGINT, SIGTERM and SIGHUP held back for its lifetime, so that a file is never created
// without being kept for removal.
class TSignalsHeldBack {
public:
    TSignalsHeldBack();
    ~TSignalsHeldBack();
    TSignalsHeldBack(const TSignalsHeldBack &) = delete;
    TSignalsHeldBack &operator=(const TSignalsHeldBack &) = delete;

private:
#ifndef _WIN32
    sigset_t FSaved; // the signal mask before
#endif
};

} // namespace base
