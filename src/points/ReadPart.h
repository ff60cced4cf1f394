// TReadPart reads the lines of one stretch of a point file into a point list of its own: the
// whole file, or one of the parts that a long file is read in side by side. It counts the
// non-empty lines, keeps the elevation range of the points, and stops at the first line that it
// rejects, at Ctrl-Z, or when asked to.
#pragma once

#include "points/AlturoNodeList.h"
#include "points/FileRange.h"
#include "points/FormatSettings.h"
#include "points/LineFields.h"
#include "points/ReadRejection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

class TReadPart {
public:
    using TLineEvent = std::function<void(std::int32_t count)>;

    // A line refused as a point.
    struct TRejectedLine {
        TRefusal Reason;
        std::string Text = {};      // the line, where it is the part's first counted one
        bool FirstNonEmpty = false; // no non-empty line stands before it in the part
    };

    // atFileStart: the part opens the file, where a byte-order mark may stand.
    TReadPart(TPointLayout layout, const TFormatSettings &format, char separator, bool atFileStart);

    // Reads blocks until they end, a line is rejected, Ctrl-Z, or stop is requested. size is
    // the part's length in bytes, or 0 where it is not known; it sizes the list. onLine, when
    // set, hears the count of every accepted line as it is taken. Throws EInOutError.
    void Read(const TBlockSource &nextBlock, std::uint64_t size, const TLineEvent &onLine,
              std::stop_token stop = {});

    TAlturoNodeList Nodes;
    std::int32_t Count = 0;   // the non-empty lines, a rejected one included, skipped ones not
    std::int32_t Skipped = 0; // comment lines and the header line
    double MinElevation = 0.0;
    double MaxElevation = 0.0;
    std::optional<TRejectedLine> Rejected;
    // The part's first non-empty line named the columns and was skipped; how it was refused as
    // a point, for where the part does not start the file's text after all.
    std::optional<TRejectedLine> Header;
    bool EndOfFile = false; // the part ended at Ctrl-Z: nothing after it belongs to the file

    bool SawLine() const { return Count > 0 || Skipped > 0; }

private:
    // The separator is a constant of the line loop, so that the one-pass reading of a common
    // line compares with it as with a literal (ParsePlainLine).
    template <char Separator>
    void ReadLines(const TBlockSource &nextBlock, std::uint64_t size, const TLineEvent &onLine,
                   std::stop_token stop);
    template <char Separator> bool TakeLine(std::string_view line, const TLineEvent &onLine);
    bool Refuse(std::string_view line, TRejectedLine refusal);
    void TakeIntoRange(double elevation);
    void ReserveFromDensity(std::size_t bytes, std::uint64_t size);

    TPointLayout FLayout;
    char FSeparator;
    std::size_t FMostFields; // the fields of a full record; any further ones are never read
    TFloatReader FNumbers;
    TLineFields FFields; // reused from line to line
    bool FAtFileStart;
};
