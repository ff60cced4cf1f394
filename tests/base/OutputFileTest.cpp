// An output file as a transaction, against what a folder shared with others or an unlucky user
// can put at its name: links, devices, pipes, folders, read-only files, a full disk.
#include "base/OutputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using base::EOutputError;
using base::TOutputFile;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only Commit makes the write take effect; without it the target keeps its old content.
void Write(const fs::path &path, const std::string &text) {
    TOutputFile file(path);
    file.Stream() << text;
    file.Commit();
}

// The message a failed write gives, or "" when it went through.
std::string WriteError(const fs::path &path, const std::string &text = "new") {
    // Only EOutputError is turned into its message; any other exception fails the test.
    try {
        Write(path, text);
        return "";
    } catch (const EOutputError &e) {
        return e.what();
    }
}

class OutputFile : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process id and test name, and starts it empty even
    // if an earlier run left one behind.
    void SetUp() override {
        Folder = fs::temp_directory_path() /
                 ("alturo-output-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    // Permissions are restored first, because tests lock folders read-only and remove_all could
    // not delete inside them otherwise; links are skipped so that one pointing out of the folder
    // changes nothing elsewhere.
    void TearDown() override {
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto &entry : fs::recursive_directory_iterator(Folder))
            if (!entry.is_symlink() && entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Folder);
    }
    // Counts the folder's direct entries, to show whether a temporary file was left beside the
    // target.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(Folder), fs::directory_iterator()));
    }
    fs::path Folder;
};

constexpr uid_t Nobody = 65534;

// Keeps the permission bits together with setuid, setgid and sticky; if stat fails, the zeroed
// struct gives 0.
mode_t Mode(const fs::path &path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

} // namespace

// Until Commit the new content sits in a temporary file beside the target, and the target keeps
// its old content; an uncommitted TOutputFile removes that file when it is destroyed.
TEST_F(OutputFile, ReplacesWholeOrNotAtAllAndLeavesNothingBeside) {
    const fs::path target = Folder / "out.dxf";
    Write(target, "first");
    EXPECT_EQ(Read(target), "first");
    Write(target, "second");
    EXPECT_EQ(Read(target), "second");

    {
        TOutputFile unfinished(target);
        unfinished.Stream() << "half";
        EXPECT_EQ(Entries(), 2u) << "the temporary file stands beside the target";
    } // not committed
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(OutputFile, NewFilesGetTheUsualPermissionsAndReplacedOnesKeepTheirs) {
    // A mask of 022 fixes the mode expected for a new file at 0644, whatever mask the runner had;
    // the old mask is restored at the end.
    const mode_t mask = ::umask(022);
    Write(Folder / "new.dxf", "x");
    EXPECT_EQ(Mode(Folder / "new.dxf"), 0644u);

    const fs::path secret = Folder / "secret.dxf";
    Write(secret, "x");
    ::chmod(secret.c_str(), 0600);
    // Replacing a file carries its old mode over, rather than applying the umask default.
    Write(secret, "y");
    EXPECT_EQ(Mode(secret), 0600u) << "a private drawing became readable by others";
    ::umask(mask);
}

TEST_F(OutputFile, ALinkAtTheNameIsFollowedAndKept) {
    fs::create_directory(Folder / "real");
    const fs::path link = Folder / "out.dxf";
    // The link is relative and dangles at first; writing follows it, creates the file inside real,
    // and keeps the link itself a link.
    fs::create_symlink("real/drawing.dxf", link);
    Write(link, "through a dangling link");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(Folder / "real" / "drawing.dxf"), "through a dangling link");

    Write(link, "again");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(Folder / "real" / "drawing.dxf"), "again");
    // Only the link and the real folder remain, with no temporary file.
    EXPECT_EQ(Entries(), 2u);

    // A link to itself cannot be resolved; the expected text uses strerror(ELOOP), so it matches
    // the system's own wording.
    fs::create_symlink("loop", Folder / "loop");
    EXPECT_EQ(WriteError(Folder / "loop"), "Cannot write file \"" + (Folder / "loop").string() +
                                               "\": " + std::strerror(ELOOP) + ".");
}

TEST_F(OutputFile, APipeIsWrittenDirectlyAndStaysAPipe) {
    const fs::path fifo = Folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader runs on another thread because opening a FIFO for writing blocks until a reader
    // opens it; writing through a renamed temporary file would replace the pipe instead of feeding
    // it.
    auto reader = std::async(std::launch::async, [&] { return Read(fifo); });
    Write(fifo, "through the pipe");
    EXPECT_EQ(reader.get(), "through the pipe");
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(OutputFile, ADeviceIsWrittenDirectlyWithItsErrors) {
    if (fs::exists("/dev/full")) {
        // On a full device, the write or flush fails with ENOSPC, and that must reach the caller
        // as an error.
        EXPECT_EQ(WriteError("/dev/full", std::string(100000, 'x')),
                  std::string("Cannot write file \"/dev/full\": ") + std::strerror(ENOSPC) + ".");
    }
    // A device node of our own, so that no test ever risks the system's /dev/null.
    const fs::path device = Folder / "null";
    // Making a device node usually needs privilege; without it, the rest of the test is skipped.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    EXPECT_EQ(WriteError(device), "");
    struct stat status {};
    ASSERT_EQ(::lstat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced by a file";
}

TEST_F(OutputFile, OtherKindsOfFileAndMissingFoldersAreRefusedWithTheSystemsReason) {
    const auto message = [](const fs::path &path, const std::string &reason) {
        return "Cannot write file \"" + path.string() + "\": " + reason + ".";
    };
    // A folder, and a path under a missing folder, are refused with the system's reason.
    EXPECT_EQ(WriteError(Folder), message(Folder, std::strerror(EISDIR)));
    const fs::path missing = Folder / "nodir" / "x.dxf";
    EXPECT_EQ(WriteError(missing), message(missing, std::strerror(ENOENT)));

    const fs::path socketPath = Folder / "socket";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte short of sun_path, so the zeroed address always keeps a terminating
    // zero.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // A socket cannot be opened for writing, so the message names the kind of file instead of an
    // errno text, and the socket stays in place.
    EXPECT_EQ(WriteError(socketPath), message(socketPath, "it is not a regular file"));
    ::close(s);
    EXPECT_TRUE(fs::is_socket(socketPath));
    EXPECT_EQ(Entries(), 1u) << "only the socket";
}

namespace {

// Runs `checks` as the user "nobody" in a child process; gives what it found wrong.
std::string AsNobody(const std::function<std::string()> &checks) {
    // A child process is needed because dropping to another user cannot be undone; the parent
    // keeps its own user for the rest of the test.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is set first: once the user has changed, setgid would no longer be permitted.
        const bool dropped = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
        const std::string failure = dropped ? checks() : "cannot become nobody";
        // The failure goes to stderr for the log; only the exit status reaches the parent, which
        // turns it into a fixed message. _exit skips the child's copy of the test framework's
        // cleanup.
        std::fputs(failure.c_str(), stderr);
        ::_exit(failure.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "failed as nobody";
}

} // namespace

TEST_F(OutputFile, ReadOnlyFilesAndFoldersAreNotWrittenBehindTheirOwnersBack) {
    // As root as well: the owner's choice holds against root's power to write anyway. Under
    // root the checks also run as the user "nobody", who owns the folder then.
    const bool root = ::geteuid() == 0;
    // Run once in a folder owned by the current user and, under root, once in a folder owned by
    // nobody; each step locks something, then expects refusal with EACCES and the old content
    // kept.
    const auto checks = [](const fs::path &folder) -> std::string {
        const fs::path locked = folder / "locked.dxf";
        Write(locked, "kept");
        ::chmod(locked.c_str(), 0444);
        const auto refused = [](const fs::path &path) {
            return "Cannot write file \"" + path.string() + "\": " + std::strerror(EACCES) + ".";
        };
        if (WriteError(locked) != refused(locked) || Read(locked) != "kept")
            return "a read-only file was replaced";
        ::chmod(folder.c_str(), 0555);
        if (WriteError(folder / "new.dxf") != refused(folder / "new.dxf"))
            return "a file was made in a read-only folder";
        ::chmod(locked.c_str(), 0644);
        if (WriteError(locked) != refused(locked) || Read(locked) != "kept")
            return "a file in a read-only folder was replaced";
        return "";
    };
    fs::create_directory(Folder / "mine");
    EXPECT_EQ(checks(Folder / "mine"), "");
    if (!root)
        return;
    fs::create_directory(Folder / "nobody's");
    // The folder is given to nobody, so the child sees it as its own.
    ASSERT_EQ(::chown((Folder / "nobody's").c_str(), Nobody, Nobody), 0);
    EXPECT_EQ(AsNobody([&] { return checks(Folder / "nobody's"); }), "");
}

// Root replacing a file of nobody's keeps its owner, group and mode.
TEST_F(OutputFile, AReplacedFileKeepsItsOwnerOrIsNotReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    // Root writing over another user's drawing leaves it theirs.
    const fs::path theirs = Folder / "theirs.dxf";
    Write(theirs, "old");
    ASSERT_EQ(::chown(theirs.c_str(), Nobody, Nobody), 0);
    ::chmod(theirs.c_str(), 0640);
    Write(theirs, "new");
    struct stat status {};
    ASSERT_EQ(::stat(theirs.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    EXPECT_EQ(status.st_gid, Nobody);
    EXPECT_EQ(Mode(theirs), 0640u);

    // A user who may write another's file but not give it away leaves it as it was.
    const fs::path shared = Folder / "shared.dxf";
    // Root owns shared but anyone may write it; nobody can write the content yet cannot give the
    // replacement to root, so the write must fail with EPERM and leave the file as it was.
    Write(shared, "root's");
    ::chmod(shared.c_str(), 0666);
    ::chmod(Folder.c_str(), 0777);
    const std::string expected =
        "Cannot write file \"" + shared.string() +
        "\": its owner and group could not be kept: " + std::strerror(EPERM) + ".";
    EXPECT_EQ(AsNobody([&]() -> std::string {
                  const std::string error = WriteError(shared);
                  if (error != expected)
                      return "wrong message: " + error;
                  return Read(shared) == "root's" ? "" : "the file was replaced";
              }),
              "");
    // Only the two files remain, so the failed attempt removed its temporary file.
    EXPECT_EQ(Entries(), 2u) << "a temporary file was left";
}

namespace {
// Counted by the handler; volatile and sig_atomic_t let the handler and the code after raise share
// it.
volatile std::sig_atomic_t Ticks = 0;
}

// A timer or profiler of the process's own keeps its signal: its tick is no end of the process,
// and must not take the files being written.
TEST_F(OutputFile, ASignalWithAHandlerOfItsOwnLeavesTheFilesBeingWritten) {
    // Runs in a child, so the handler installed there stays out of the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        struct sigaction tick {};
        tick.sa_handler = [](int) { Ticks = Ticks + 1; };
        ::sigaction(SIGPROF, &tick, nullptr);
        TOutputFile file(Folder / "out.dxf");
        file.Stream() << "drawing";
        ::raise(SIGPROF);
        // The handler ran once and the temporary file is still there, so the output file did not
        // treat SIGPROF as the end of the process.
        const bool kept = Ticks == 1 && Entries() == 1;
        file.Commit();
        ::_exit(kept && Read(Folder / "out.dxf") == "drawing" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(OutputFile, SameFileSeesThroughLinksAndSpellings) {
    Write(Folder / "a.dxf", "a");
    fs::create_hard_link(Folder / "a.dxf", Folder / "hard.dxf");
    fs::create_symlink("a.dxf", Folder / "soft.dxf");
    fs::create_symlink("future.dxf", Folder / "dangling.dxf");
    // A hard link, a soft link, and a spelling with . and .. all name the same file.
    EXPECT_TRUE(base::SameFile(Folder / "a.dxf", Folder / "hard.dxf"));
    EXPECT_TRUE(base::SameFile(Folder / "a.dxf", Folder / "soft.dxf"));
    EXPECT_TRUE(
        base::SameFile(Folder / "a.dxf", Folder / "." / ".." / Folder.filename() / "a.dxf"));
    // A dangling link and the name it points at count as the same even though neither exists; so
    // do a path through the missing folder x and .., and the plain name.
    EXPECT_TRUE(base::SameFile(Folder / "future.dxf", Folder / "dangling.dxf"));
    EXPECT_TRUE(base::SameFile(Folder / "x" / ".." / "new.dxf", Folder / "new.dxf"));
    EXPECT_FALSE(base::SameFile(Folder / "a.dxf", Folder / "new.dxf"));
    // Two different names that do not exist are not the same.
    EXPECT_FALSE(base::SameFile(Folder / "b.dxf", Folder / "new.dxf"));
}
