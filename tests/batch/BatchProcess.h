// alturo-batch run as a user runs it: its exit status, what it printed, and, for a run in the
// background, its process to send a signal to.
#pragma once

#include "FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TRun {
    int Exit = -1; // 128 + the signal for a run a signal ended, as a shell tells it
    std::string Out;
    std::string Err;
};

// Where a run's standard output and error go, and the limit it runs under.
struct TRunSetting {
    std::string StdoutFile; // a file or device to write standard output to
    int StdoutFd = -1;      // else a descriptor of the test's own; else kept for Wait()
    int StderrFd = -1;      // a descriptor of the test's own; else kept for Wait()
    rlim_t FileSizeLimit = RLIM_INFINITY; // in bytes, as ulimit -f sets it
};

// Started in the C locale, with every signal at its default and none blocked, as from a shell, and
// without core files.
class TBatchProcess {
public:
    explicit TBatchProcess(const std::vector<std::string> &args, const TRunSetting &setting = {}) {
        static std::atomic<int> runs{0};
        const auto dir = std::filesystem::temp_directory_path();
        const std::string tag = std::to_string(getpid()) + "-" + std::to_string(runs++);
        const bool keepOut = setting.StdoutFile.empty() && setting.StdoutFd < 0;
        FOut = keepOut ? dir / ("alturo-batch-out-" + tag) : "";
        FErr = setting.StderrFd < 0 ? dir / ("alturo-batch-err-" + tag) : "";

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        Redirect(actions, 1, setting.StdoutFd,
                 setting.StdoutFile.empty() ? FOut.string() : setting.StdoutFile);
        Redirect(actions, 2, setting.StderrFd, FErr.string());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::vector<std::string> argv = {ALTURO_BATCH_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char *> argp;
        for (auto &a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::string lcAll = "LC_ALL=C";
        std::vector<char *> envp = {lcAll.data(), nullptr};
        // The limits are inherited: set here for the child's sake, and put back at once.
        rlimit core{};
        rlimit size{};
        ::getrlimit(RLIMIT_CORE, &core);
        ::getrlimit(RLIMIT_FSIZE, &size);
        const rlimit noCore{0, core.rlim_max};
        const rlimit limited{std::min(setting.FileSizeLimit, size.rlim_max), size.rlim_max};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        const int spawned =
            posix_spawn(&FPid, argp[0], &actions, &attributes, argp.data(), envp.data());
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_CORE, &core);
        posix_spawnattr_destroy(&attributes);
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
        if (!FErr.empty()) {
            run.Err = Slurp(FErr);
            std::filesystem::remove(FErr);
        }
        return run;
    }

private:
    static void Redirect(posix_spawn_file_actions_t &actions, int stream, int fd,
                         const std::string &file) {
        if (fd >= 0)
            posix_spawn_file_actions_adddup2(&actions, fd, stream);
        else
            posix_spawn_file_actions_addopen(&actions, stream, file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }

    pid_t FPid = -1;
    std::filesystem::path FOut;
    std::filesystem::path FErr;
};

inline TRun RunBatch(const std::vector<std::string> &args, const TRunSetting &setting = {}) {
    return TBatchProcess(args, setting).Wait();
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
