#include "base/OutputFile.h"

#include "base/FileStreamBuf.h"
#include "base/Hash.h"
#include "base/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace base {

namespace {

constexpr int MaxLinkHops = 40;           // as the system follows them
constexpr std::size_t MaxStemBytes = 200; // of the name in a temporary name, within NAME_MAX

std::error_code SystemError(int code) {
    return {code, std::generic_category()};
}

// Eight letters and digits no other writer can foresee.
std::string RandomText() {
    static std::atomic<std::uint64_t> calls{0};
    std::uint64_t state =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (calls.fetch_add(1) * GoldenRatio64);
    try {
        std::random_device device;
        state ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception &) {
        // The clock and the count still differ from call to call.
    }
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int k = 0; k < 8; ++k) {
        state += GoldenRatio64; // splitmix64
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        text += Letters[(z ^ (z >> 31)) % (sizeof Letters - 1)];
    }
    return text;
}

// "<name>.<random>.partial" beside the target; a long name is cut so the whole fits a folder.
fs::path TemporaryName(const fs::path &target) {
    std::string stem = Utf8Name(target.filename());
    if (stem.size() > MaxStemBytes) {
        stem.resize(MaxStemBytes);
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80)
            stem.pop_back(); // no cut UTF-8 sequence
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0)
            stem.pop_back();
    }
    return target.parent_path() / PathFromUtf8(stem + "." + RandomText() + ".partial");
}

// Creates the file exclusively: never opening one that exists, never following a link.
int OpenExclusive(const fs::path &path) {
#ifdef _WIN32
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

int SyncFile(int fd) {
#ifdef _WIN32
    return _commit(fd);
#else
    return ::fsync(fd);
#endif
}

int CloseFile(int fd) {
#ifdef _WIN32
    return _close(fd);
#else
    return ::close(fd);
#endif
}

#ifndef _WIN32

// The name with every symbolic link on its last part followed, also where the file it leads to
// does not exist yet. The folders on the way are the system's to follow.
fs::path FollowLinks(fs::path path, const std::string &name) {
    for (int hops = 0; hops < MaxLinkHops; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        // The size the system gives is a hint (0 for the links of /proc): grow until it fits.
        std::string target(std::max<std::size_t>(static_cast<std::size_t>(status.st_size), 255) + 1,
                           '\0');
        ssize_t length = 0;
        while ((length = ::readlink(path.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(length) >= target.size())
            target.resize(target.size() * 2);
        if (length < 0)
            return path; // gone under us: the checks that follow see what is there
        const fs::path next(target.substr(0, static_cast<std::size_t>(length)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw EOutputError(name, SystemError(ELOOP).message(), SystemError(ELOOP));
}

bool StatusOf(const fs::path &path, struct stat &status) {
    return ::stat(path.c_str(), &status) == 0;
}

bool IsDirectKind(const struct stat &status) {
    return S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode);
}

// The owner's own write permission taken away: the file or folder is read-only by its owner's
// choice, which root's power to write anyway does not override.
bool OwnerMadeReadOnly(const struct stat &status) {
    return (status.st_mode & S_IWUSR) == 0;
}

fs::path FolderOf(const fs::path &file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

#endif

} // namespace

EOutputError::EOutputError(const std::string &file, const std::string &reason, std::error_code code)
    : std::runtime_error("Cannot write file \"" + file + "\": " + reason + "."), FFile(file),
      FCode(code) {}

struct TOutputFile::TState {
    std::string Name;
    fs::path Target;    // the file that is written: links followed
    fs::path Temporary; // empty where the target is written directly
    int Fd = -1;
    int Slot = -1;
    TFileStreamBuf Buffer;
    std::ostream Stream{&Buffer};

    ~TState() { Discard(); }

    [[noreturn]] void Fail(std::error_code code) const {
        throw EOutputError(Name, code.message(), code);
    }
    [[noreturn]] void FailErrno() const { Fail(SystemError(errno)); }

    void Discard() {
        if (Fd >= 0) {
            CloseFile(Fd);
            Fd = -1;
        }
        if (!Temporary.empty()) {
            std::error_code ignored;
            fs::remove(Temporary, ignored);
            Temporary.clear();
        }
        ReleaseRemovalOnSignal(Slot);
        Slot = -1;
    }

    void CreateTemporary();
    void OpenDirectly();
    void Open(const fs::path &path);
#ifndef _WIN32
    void RefuseReadOnlyFolder() const;
    void KeepOwnerAndMode(const struct stat &replaced);
#endif
    void Close();
    void Rename();
};

#ifdef _WIN32

void TOutputFile::TState::Open(const fs::path &path) {
    Target = path;
    std::error_code code;
    if (fs::is_directory(Target, code))
        Fail(SystemError(EISDIR));
    CreateTemporary();
}

void TOutputFile::TState::Rename() {
    if (!MoveFileExW(Temporary.c_str(), Target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    Temporary.clear();
}

bool IsWrittenDirectly(const fs::path &) {
    return false;
}

bool SameFile(const fs::path &a, const fs::path &b) {
    std::error_code code;
    if (fs::exists(a, code) && fs::exists(b, code))
        return fs::equivalent(a, b, code);
    return fs::weakly_canonical(fs::absolute(a, code), code) ==
           fs::weakly_canonical(fs::absolute(b, code), code);
}

#else

void TOutputFile::TState::Open(const fs::path &path) {
    struct stat status {};
    if (StatusOf(path, status) && IsDirectKind(status)) {
        Target = path;
        OpenDirectly();
        return;
    }
    Target = FollowLinks(path, Name);
    if (::lstat(Target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            Fail(SystemError(EISDIR));
        if (!S_ISREG(status.st_mode))
            throw EOutputError(Name, "it is not a regular file");
        // A file its owner made read-only is not replaced behind their back, not even by root.
        if (::access(Target.c_str(), W_OK) != 0)
            FailErrno();
        if (OwnerMadeReadOnly(status))
            Fail(SystemError(EACCES));
        RefuseReadOnlyFolder();
        CreateTemporary();
        KeepOwnerAndMode(status);
    } else if (errno == ENOENT) {
        RefuseReadOnlyFolder();
        CreateTemporary();
    } else {
        FailErrno();
    }
}

void TOutputFile::TState::RefuseReadOnlyFolder() const {
    struct stat status {};
    if (::stat(FolderOf(Target).c_str(), &status) == 0 && OwnerMadeReadOnly(status))
        Fail(SystemError(EACCES));
}

// The replacement belongs to whom the replaced file belonged, so that root writing over another
// user's drawing does not take it from them; where the owner cannot be kept, the old file stays.
void TOutputFile::TState::KeepOwnerAndMode(const struct stat &replaced) {
    struct stat created {};
    if (::fstat(Fd, &created) != 0)
        FailErrno();
    if ((created.st_uid != replaced.st_uid || created.st_gid != replaced.st_gid) &&
        ::fchown(Fd, replaced.st_uid, replaced.st_gid) != 0)
        throw EOutputError(Name, "its owner and group could not be kept: " +
                                     SystemError(errno).message());
    ::fchmod(Fd, replaced.st_mode & 07777 & ~(S_ISUID | S_ISGID));
}

void TOutputFile::TState::OpenDirectly() {
    do
        Fd = ::open(Target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (Fd < 0 && errno == EINTR);
    if (Fd < 0)
        FailErrno();
    Buffer.Attach(Fd);
}

void TOutputFile::TState::Rename() {
    if (::rename(Temporary.c_str(), Target.c_str()) != 0)
        FailErrno();
    Temporary.clear();
    ReleaseRemovalOnSignal(Slot);
    Slot = -1;
    // The rename itself made durable, where the folder can be synced.
    const int fd = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsWrittenDirectly(const fs::path &path) {
    struct stat status {};
    return StatusOf(path, status) && IsDirectKind(status);
}

bool SameFile(const fs::path &a, const fs::path &b) {
    struct stat first {};
    struct stat second {};
    const bool firstExists = StatusOf(a, first);
    const bool secondExists = StatusOf(b, second);
    if (firstExists || secondExists)
        return firstExists && secondExists && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    // Neither exists yet: the names they would be created under.
    std::error_code code;
    const auto created = [&](const fs::path &path) {
        return fs::weakly_canonical(fs::absolute(FollowLinks(path, Utf8Name(path)), code), code);
    };
    return created(a) == created(b);
}

#endif

void TOutputFile::TState::CreateTemporary() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temporary = TemporaryName(Target);
        // Held back until the file is kept for removal, so a signal never leaves it behind.
        const TSignalsHeldBack heldBack;
        Fd = OpenExclusive(temporary);
        if (Fd >= 0) {
            Temporary = temporary;
            Slot = KeepForRemovalOnSignal(temporary);
            Buffer.Attach(Fd);
            return;
        }
        if (errno != EEXIST)
            FailErrno();
    }
    Fail(SystemError(EEXIST));
}

void TOutputFile::TState::Close() {
    if (!Temporary.empty() && SyncFile(Fd) != 0)
        FailErrno();
    const int fd = Fd;
    Fd = -1;
    if (CloseFile(fd) != 0 && errno != EINTR)
        FailErrno();
}

TOutputFile::TOutputFile(const fs::path &path) : F(std::make_unique<TState>()) {
    F->Name = Utf8Name(path);
    if (path.empty())
        F->Fail(SystemError(ENOENT));
    F->Open(path);
}

TOutputFile::~TOutputFile() = default;

std::ostream &TOutputFile::Stream() {
    return F->Stream;
}

const std::string &TOutputFile::Name() const {
    return F->Name;
}

void TOutputFile::Commit() {
    F->Stream.flush();
    if (F->Buffer.Error() != 0)
        F->Fail(SystemError(F->Buffer.Error()));
    if (!F->Stream)
        F->Fail(SystemError(EIO));
    F->Close();
    if (!F->Temporary.empty())
        F->Rename();
}

} // namespace base
