/*
 * Opens and writes one shared, appended log stream under a mutex; lines written before a
 * successful Open are dropped.
 */
#include "CallLog.h"

void TCallLog::Open(const std::string &path) {
    std::lock_guard guard(FLock);
    FOut.open(path, std::ios::app | std::ios::binary);
}

void TCallLog::Write(const std::string &line) {
    std::lock_guard guard(FLock);
    // Flushing after each line puts it in the file at once.
    if (FOut.is_open())
        FOut << line << '\n' << std::flush;
}

TCallLog &CallLog() {
    static TCallLog log;
    return log;
}
