// An output stream buffer over a file descriptor that remembers why a write failed, so that a
// message can give the system's reason ("No space left on device") where a std::ofstream only
// says that it failed. Large blocks go straight to the file without a copy.
#pragma once

#include <streambuf>
#include <vector>

namespace base {

class TFileStreamBuf : public std::streambuf {
public:
    explicit TFileStreamBuf(int fd = -1, std::size_t bufferSize = 64 * 1024);
    ~TFileStreamBuf() override;

    void Attach(int fd) { FFd = fd; }
    // The error number of the first write that failed; 0 while none has.
    int Error() const { return FError; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize size) override;
    int sync() override;

private:
    bool Drain();
    bool WriteAll(const char *data, std::size_t size);

    int FFd;
    int FError = 0;
    std::vector<char> FBuffer;
};

} // namespace base
