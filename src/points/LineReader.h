// TLineReader cuts the bytes of a point file into lines: CR LF, LF or a lone CR ends a line,
// Ctrl-Z ends the file, and a UTF-8 byte-order mark at the very start is no part of the text.
// Bytes arrive in blocks of any size. A line inside one block is handed out as a view into it;
// only a line that spans blocks is gathered, in one buffer that keeps its capacity.
//
// No point line is longer than a few hundred bytes, but a file can be anything (/dev/zero has no
// line end at all): a line longer than LongestLine stops the reader at once, so what it gathers
// stays bounded whatever it is fed.
#pragma once

#include "base/WordScan.h"

#include <cstdint>
#include <string>
#include <string_view>

class TLineReader {
public:
    // A reader that starts inside a file, at the start of a line, takes no byte-order mark.
    explicit TLineReader(bool atFileStart = true) : FFirstLine(atFileStart) {}

    // The longest line handed out, in bytes as they stand in the file (a byte-order mark
    // included).
    static constexpr std::size_t LongestLine = std::size_t{1} << 20;

    // Calls onLine(std::string_view) for every line of the block, empty lines included; onLine
    // returns false to stop. Returns false once the reader has stopped (onLine, Ctrl-Z or a
    // line that is too long), after which further blocks are ignored.
    template <class LineHandler> bool Feed(std::string_view block, LineHandler &&onLine);

    // Hands out the last line when the file does not end with a line end.
    template <class LineHandler> void Finish(LineHandler &&onLine);

    bool Stopped() const { return FStopped; }
    // The reader stopped at a line longer than LongestLine, which it did not hand out.
    bool TooLong() const { return FTooLong; }

private:
    template <class LineHandler> bool FeedPiece(std::string_view block, LineHandler &onLine);
    template <class LineHandler> bool Emit(std::string_view piece, LineHandler &onLine);
    bool Gather(std::string_view piece);

    std::string FPartial;    // the start of a line that the last block left open
    bool FPendingCR = false; // the last block ended in CR: an LF opening the next belongs to it
    bool FFirstLine;         // the byte-order mark can only open the first line
    bool FStopped = false;
    bool FTooLong = false;
};

namespace LineReaderDetail {

// The bytes that may end a line: LF (10), CR (13) and Ctrl-Z (26), and the others below them.
inline constexpr unsigned char CtrlZ = 0x1A;

// The position of the first byte at or after i that may end a line, or the size of the block.
inline std::size_t NextControl(std::string_view block, std::size_t i) {
    return base::FindByte(
        block, i, [](std::uint64_t word) { return base::BytesBelow(word, CtrlZ + 1); },
        [](char c) { return static_cast<unsigned char>(c) <= CtrlZ; });
}

} // namespace LineReaderDetail

// Keeps the start of a line that goes on in the next block; false, stopping the reader, once
// the line is too long.
inline bool TLineReader::Gather(std::string_view piece) {
    if (piece.size() > LongestLine - FPartial.size()) {
        FPartial.clear();
        FTooLong = FStopped = true;
        return false;
    }
    FPartial.append(piece);
    return true;
}

template <class LineHandler> bool TLineReader::Emit(std::string_view piece, LineHandler &onLine) {
    std::string_view line = piece;
    if (!FPartial.empty()) {
        if (!Gather(piece))
            return false;
        line = FPartial;
    }
    if (FFirstLine) {
        FFirstLine = false;
        if (line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
    }
    const bool goOn = onLine(line);
    FPartial.clear();
    FStopped = !goOn;
    return goOn;
}

template <class LineHandler> bool TLineReader::Feed(std::string_view block, LineHandler &&onLine) {
    // A line within a block of at most LongestLine bytes is never too long, so only a line that
    // spans blocks needs its length checked: a larger block is fed in pieces of that size.
    while (block.size() > LongestLine) {
        if (!FeedPiece(block.substr(0, LongestLine), onLine))
            return false;
        block.remove_prefix(LongestLine);
    }
    return FeedPiece(block, onLine);
}

template <class LineHandler>
bool TLineReader::FeedPiece(std::string_view block, LineHandler &onLine) {
    if (FStopped)
        return false;
    std::size_t i = 0;
    if (FPendingCR && !block.empty()) {
        FPendingCR = false;
        if (block[0] == '\n')
            i = 1;
    }
    std::size_t start = i;
    for (; (i = LineReaderDetail::NextControl(block, i)) < block.size(); ++i) {
        const char c = block[i];
        if (c == '\n' || c == '\r') {
            if (!Emit(block.substr(start, i - start), onLine))
                return false;
            if (c == '\r') {
                if (i + 1 == block.size())
                    FPendingCR = true;
                else if (block[i + 1] == '\n')
                    ++i;
            }
            start = i + 1;
        } else if (c == LineReaderDetail::CtrlZ) {
            Emit(block.substr(start, i - start), onLine);
            FStopped = true;
            return false;
        }
    }
    return Gather(block.substr(start));
}

template <class LineHandler> void TLineReader::Finish(LineHandler &&onLine) {
    if (!FStopped && !FPartial.empty())
        Emit(std::string_view(), onLine);
    FStopped = true;
}
