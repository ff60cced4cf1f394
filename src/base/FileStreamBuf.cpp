/*
 * Collects output in FBuffer and writes it to FFd, keeping the errno of the first failed write in
 * FError. overflow, xsputn and sync all empty the buffer through Drain. Drain resets the put area
 * before calling WriteAll, so pending bytes are dropped whether or not the write succeeds. Once
 * FError is set, every later write fails at once.
 */
#include "base/FileStreamBuf.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace base {

namespace {

// One write of at most `size` bytes: the number written, or -1 with errno set.
long long WriteSome(int fd, const char *data, std::size_t size) {
#ifdef _WIN32
    // _write takes an unsigned count, so a larger size is cut to INT_MAX; the loop in WriteAll
    // writes the rest.
    const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
#else
    return ::write(fd, data, size);
#endif
}

} // namespace

TFileStreamBuf::TFileStreamBuf(int fd, std::size_t bufferSize) : FFd(fd), FBuffer(bufferSize) {
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
}

TFileStreamBuf::~TFileStreamBuf() = default; // the owner of the file drains and closes it

bool TFileStreamBuf::WriteAll(const char *data, std::size_t size) {
    if (FError != 0)
        return false;
    while (size > 0) {
        const long long written = WriteSome(FFd, data, size);
        // A write interrupted by a signal is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so it is recorded as EIO to keep Error nonzero.
            FError = written < 0 ? errno : EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool TFileStreamBuf::Drain() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return WriteAll(FBuffer.data(), pending);
}

TFileStreamBuf::int_type TFileStreamBuf::overflow(int_type c) {
    if (!Drain())
        return traits_type::eof();
    // Called with eof only to flush: success is reported with a value other than eof.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize TFileStreamBuf::xsputn(const char *data, std::streamsize size) {
    const auto count = static_cast<std::size_t>(size);
    if (count <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    if (!Drain())
        return 0;
    // After draining, the whole buffer is free. A block smaller than the buffer is copied into it:
    // with 64 KB, 10 KB fits.
    if (count < FBuffer.size()) {
        std::memcpy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    // A block as large as the buffer goes to the file as it is.
    return WriteAll(data, count) ? size : 0;
}

int TFileStreamBuf::sync() {
    return Drain() ? 0 : -1;
}

} // namespace base
