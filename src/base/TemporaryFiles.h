// The temporary files of outputs being written, removed when a signal ends the process before
// they were renamed into place: every signal whose default is to end it and that can be caught
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGPIPE, SIGUSR1, ...). The process then ends as the
// signal ends it. A signal the process ignores stays ignored; a handler that was installed
// before runs after the files are gone where the signal asks the process to end (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT), and keeps any other signal to itself. SIGXFSZ is ignored once an
// output is written, so that a file-size limit (ulimit -f) is an error of the write ("File too
// large"), not the end.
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

// A closed pipe (SIGPIPE) and the file-size limit (SIGXFSZ) reported as the error of the write
// that meets them (EPIPE, EFBIG) instead of ending the process, where they still end it: for a
// program whose standard output and error are outputs like its files.
void ReportWriteFailuresAsErrors();

// The signals above held back for its lifetime, so that a file is never created without being
// kept for removal.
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
