// TOutputFile writes one output file (a drawing, a picture, a trace) as a small transaction: the
// file the user named is either replaced whole or left as it was, and nothing another user plants
// beside it can redirect the writing.
//
// - A regular file (or none yet) is written under a new, unpredictable name in its folder,
//   created exclusively without following links and with the permissions a new file gets (an
//   existing file's own permissions, owner and group where it is replaced: where they cannot be
//   kept, it is not replaced); then flushed, synced and renamed over the name. Two writers of one
//   name each land whole; the last rename wins. A file or folder its owner made read-only is not
//   written, also by root.
// - A symbolic link at the name is followed: the file it leads to is replaced so, the link kept.
// - A character device or a pipe (/dev/null, a FIFO, /dev/stdout) is written directly, and its
//   errors are reported ("No space left on device" from /dev/full); any other kind of file is
//   never replaced.
// - The temporary file is removed when the output is not committed, and when a signal ends the
//   process (base/TemporaryFiles.h).
#pragma once

#include "base/Utf8Path.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace base {

// An output that could not be written. The message names the file as the user gave it and adds
// the system's reason: Cannot write file "/x/nodir/x.dxf": No such file or directory.
class EOutputError : public std::runtime_error {
public:
    EOutputError(const std::string &file, const std::string &reason, std::error_code code = {});

    const std::string &File() const { return FFile; }
    std::error_code Code() const { return FCode; }

private:
    std::string FFile;
    std::error_code FCode;
};

class TOutputFile {
public:
    // Opens the output; throws EOutputError when it cannot be written (no such folder, a
    // folder or another kind of file at the name, a read-only file or folder, no permission, an
    // owner that cannot be kept).
    explicit TOutputFile(const std::filesystem::path &path);
    // An output that was not committed is discarded: its temporary file removed.
    ~TOutputFile();
    TOutputFile(const TOutputFile &) = delete;
    TOutputFile &operator=(const TOutputFile &) = delete;

    std::ostream &Stream();
    // Flushes, syncs and renames the file into place; throws EOutputError, leaving the file that
    // was there untouched, when any step fails.
    void Commit();

    // The name as the user gave it, in UTF-8.
    const std::string &Name() const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// Whether the name leads to a character device or a pipe, which is written as it is.
bool IsWrittenDirectly(const std::filesystem::path &path);

// Whether two names lead to one file (through links, hard links too), also before it exists.
bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b);

} // namespace base
