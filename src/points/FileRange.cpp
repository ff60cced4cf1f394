/*
 * Turns a stretch of a file, or of bytes in memory, into a source of blocks. Each call to a range
 * source makes a new block source whose state sits behind a shared pointer, so copies of the
 * std::function share one position. A file range opens the file on the first block, seeks to begin
 * and then reads at most BlockSize bytes per call into one reused buffer until the stretch or the
 * file ends. Each view handed out therefore stays valid only until the next call.
 */
#include "points/FileRange.h"

#include "points/ReadRejection.h"

#include "base/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace {

// Large enough that reading costs one system call per some five thousand lines, small enough
// that the block the system has just copied in is still in the processor's cache when its lines
// are read.
constexpr std::size_t BlockSize = std::size_t{1} << 18;

class TFileRange {
public:
    // FLeft is end - begin; with end = ToTheEnd it is nearly the whole 64-bit range, so the buffer
    // is BlockSize and reading stops only at the end of the file.
    TFileRange(std::filesystem::path path, std::uint64_t begin, std::uint64_t end)
        : FPath(std::move(path)), FBegin(begin), FLeft(end - begin),
          FBuffer(std::make_unique_for_overwrite<char[]>(
              static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, FLeft)))) {}

    std::string_view Next() {
        if (!FStream.is_open())
            Open();
        const std::uint64_t want = std::min<std::uint64_t>(BlockSize, FLeft);
        if (want == 0)
            return {};
        // errno is cleared first so that the EInOutError carries what this read set.
        errno = 0;
        FStream.read(FBuffer.get(), static_cast<std::streamsize>(want));
        // A short read at the end of the file sets eof and fail but not bad, so the bytes got are
        // returned; a later call gets none and returns the empty view that ends the source.
        if (FStream.bad())
            throw EInOutError(errno);
        const auto got = static_cast<std::size_t>(FStream.gcount());
        FLeft -= got;
        return {FBuffer.get(), got};
    }

private:
    void Open() {
        errno = 0;
        FStream.open(FPath, std::ios::binary);
        if (!FStream.is_open())
            throw EInOutError(errno);
        // Seeking is skipped at offset 0; a failed seek leaves the stream failed and throws.
        if (FBegin != 0 && !FStream.seekg(static_cast<std::streamoff>(FBegin)))
            throw EInOutError(errno);
    }

    std::filesystem::path FPath;
    std::uint64_t FBegin;
    std::uint64_t FLeft;
    std::ifstream FStream;
    std::unique_ptr<char[]> FBuffer; // no larger than the range, for the short ones
};

} // namespace

TRangeSource FileRanges(const std::string &path) {
    return [file = base::PathFromUtf8(path)](std::uint64_t begin, std::uint64_t end) {
        auto range = std::make_shared<TFileRange>(file, begin, end);
        return TBlockSource([range] { return range->Next(); });
    };
}

std::uint64_t FileSizeOf(const std::string &path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(base::PathFromUtf8(path), error);
    return error ? 0 : size;
}

TRangeSource BufferRanges(std::string_view bytes) {
    return [bytes](std::uint64_t begin, std::uint64_t end) {
        auto left = std::make_shared<std::string_view>(
            begin >= bytes.size() ? std::string_view() : bytes.substr(begin, end - begin));
        // The whole stretch is one block: exchange hands it out once and leaves the empty view
        // that ends the source.
        return TBlockSource([left] { return std::exchange(*left, {}); });
    };
}
