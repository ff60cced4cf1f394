// The primitives of an ASCII DXF file: one group code and its value per call, written to a
// stream. Numbers are formatted without the stream, so no locale can change them; every text is
// escaped so that nothing in it can end its line or be read as another group.
#pragma once

#include "Drawing.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace drawing {

class TDxfWriter {
public:
    explicit TDxfWriter(std::ostream &out);
    // Flushes what is still buffered.
    ~TDxfWriter();
    TDxfWriter(const TDxfWriter &) = delete;
    TDxfWriter &operator=(const TDxfWriter &) = delete;

    // Hands the buffered groups to the stream (and the stream's errors to its state).
    void Flush();

    void Text(int code, std::string_view utf8);
    void Int(int code, std::int64_t value);
    // The shortest text that reads back as the same double, as std::to_chars writes it; a whole
    // number keeps a decimal point.
    void Real(int code, double value);
    void Handle(int code, std::uint64_t handle);
    // The three coordinates under `code`, `code` + 10 and `code` + 20.
    void Point(int code, const TPoint3 &point);

    // "0 SECTION / 2 name" on construction, "0 ENDSEC" on destruction.
    class TSection {
    public:
        TSection(TDxfWriter &writer, std::string_view name);
        ~TSection();
        TSection(const TSection &) = delete;
        TSection &operator=(const TSection &) = delete;

    private:
        TDxfWriter &FWriter;
    };

    // A symbol table with its handle and number of entries; "0 ENDTAB" on destruction.
    class TTable {
    public:
        TTable(TDxfWriter &writer, std::string_view name, std::uint64_t handle, std::size_t count);
        ~TTable();
        TTable(const TTable &) = delete;
        TTable &operator=(const TTable &) = delete;

    private:
        TDxfWriter &FWriter;
    };

private:
    struct TRealText {
        std::uint64_t Bits = 0;
        std::uint8_t Length = 0; // 0: an empty entry
        char Text[31];
    };

    void Line(int code, std::string_view value);
    // A line that does not fit in what is left of the buffer.
    void LineBeyondBuffer(int code, std::string_view value);
    std::string_view RealText(double value);

    std::ostream &FOut;
    // Groups are gathered here and go to the stream in writes of 256 KB: a drawing of a hundred
    // thousand points has millions of groups, and a stream write costs far more than the copy.
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    // The text of recent numbers by their bits: a point's texts, its point and its lines share
    // most coordinates, and finding the shortest form is the costliest part of saving.
    std::unique_ptr<TRealText[]> FRecentReals;
};

// A UTF-8 text as a DXF value of version 2007 or later (UTF-8): control characters in caret
// notation (^J for a line feed), a caret as "^ ", a backslash that would start an escape as
// \U+005C, and invalid UTF-8 replaced by U+FFFD.
std::string DxfText(std::string_view utf8);

} // namespace drawing
