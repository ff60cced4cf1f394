// The primitives of an ASCII DXF file: one group code and its value per call, written to a
// stream. Numbers go through std::to_chars, so no locale can change them; every text is escaped
// so that nothing in it can end its line or be read as another group.
#pragma once

#include "Drawing.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace drawing {

class TDxfWriter {
public:
    explicit TDxfWriter(std::ostream &out) : FOut(out) {}

    void Text(int code, std::string_view utf8);
    void Int(int code, std::int64_t value);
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
    void Line(int code, std::string_view value);
    std::ostream &FOut;
};

// A UTF-8 text as a DXF value of version 2007 or later (UTF-8): control characters in caret
// notation (^J for a line feed), a caret as "^ ", a backslash that would start an escape as
// \U+005C, and invalid UTF-8 replaced by U+FFFD.
std::string DxfText(std::string_view utf8);

} // namespace drawing
