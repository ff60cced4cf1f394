// The bytes of a point file, or of a stretch of it, handed out in blocks: each part of a read
// asks for its own stretch, from a file on disk or from bytes already in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

// The next block; an empty view ends the bytes.
using TBlockSource = std::function<std::string_view()>;

// The bytes from begin to end (or to the end of the file) in blocks. A file is opened when the
// first block is asked for, and every failure to open or read it throws EInOutError.
using TRangeSource = std::function<TBlockSource(std::uint64_t begin, std::uint64_t end)>;

inline constexpr std::uint64_t ToTheEnd = std::numeric_limits<std::uint64_t>::max();

// The stretches of the file at a UTF-8 path.
TRangeSource FileRanges(const std::string &path);
// The file's size, or 0 where the system does not tell it (a pipe, a device, no such file).
std::uint64_t FileSizeOf(const std::string &path);

// The stretches of bytes that outlive the source.
TRangeSource BufferRanges(std::string_view bytes);
