// alturo-batch run as a user runs it: its exit status, what it printed, and, for a run in the
// background, its process to send a signal to.
#pragma once

#include "FileText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TRun {
    int Exit = -1; // 128 + the signal for a run a signal ended, as a shell tells it
    std::string Out;
    std::string Err;
};

// Started in the C locale, so that the regional separators are the same on every machine.
// Standard output goes to `stdoutFile` where one is given, else it is kept for Wait().
class TBatchProcess {
public:
    explicit TBatchProcess(const std::vector<std::string> &args,
                           const std::string &stdoutFile = "") {
        static std::atomic<int> runs{0};
        const auto dir = std::filesystem::temp_directory_path();
        const std::string tag = std::to_string(getpid()) + "-" + std::to_string(runs++);
        FOut = stdoutFile.empty() ? dir / ("alturo-batch-out-" + tag) : "";
        FErr = dir / ("alturo-batch-err-" + tag);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = stdoutFile.empty() ? FOut.string() : stdoutFile;
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> argv = {ALTURO_BATCH_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char *> argp;
        for (auto &a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::string lcAll = "LC_ALL=C";
        std::vector<char *> envp = {lcAll.data(), nullptr};
        const int spawned =
            posix_spawn(&FPid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argp[0] << ": " << std::strerror(spawned);
            FPid = -1;
        }
    }
    ~TBatchProcess() {
        if (FPid > 0)
            Wait();
    }

    pid_t Pid() const { return FPid; }

    TRun Wait() {
        TRun run;
        if (FPid <= 0)
            return run;
        int status = 0;
        while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
        run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (!FOut.empty()) {
            run.Out = Slurp(FOut);
            std::filesystem::remove(FOut);
        }
        run.Err = Slurp(FErr);
        std::filesystem::remove(FErr);
        return run;
    }

private:
    pid_t FPid = -1;
    std::filesystem::path FOut;
    std::filesystem::path FErr;
};

inline TRun RunBatch(const std::vector<std::string> &args, const std::string &stdoutFile = "") {
    return TBatchProcess(args, stdoutFile).Wait();
}

// A folder of its own for one test, removed with it.
class TTempFolder {
public:
    explicit TTempFolder(const std::string &name)
        : Path(std::filesystem::temp_directory_path() /
               ("alturo-batch-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder() { std::filesystem::remove_all(Path); }
    std::string operator/(const std::string &name) const { return (Path / name).string(); }
    std::size_t Count() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Path),
                                                      std::filesystem::directory_iterator()));
    }
    const std::filesystem::path Path;
};
