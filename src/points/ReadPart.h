// TReadPart reads the lines of one stretch of a point file into a point list of its own: the
// whole file, or one of the parts that a long file is read in side by side. It counts the
// non-empty lines, keeps the elevation range of the points, and stops at the first line that it
// rejects, at Ctrl-Z, or when asked to.
#pragma once

#include "points/AlturoFileManager.h"
#include "points/LineFields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

struct TLayoutRule {
    std::size_t FewestFields;
    bool HasPointNo;
    bool NorthingFirst;
    const char *Columns; // the column letters in line order, the description last
    const char *Message; // the end of the message of a line with too few fields
};

inline constexpr TLayoutRule LayoutRules[] = {
    {4, true, true, "PNEZD", " is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format."},
    {4, true, false, "PENZD", " is not valid of [P,E,N,Z,D]/[P,E,N,Z] CSV format."},
    {3, false, true, "NEZD", " is not valid of [N,E,Z,D]/[N,E,Z] CSV format."},
    {3, false, false, "ENZD", " is not valid of [E,N,Z,D]/[E,N,Z] CSV format."},
};

// Throws std::invalid_argument for a value outside the four layouts.
inline const TLayoutRule &RuleOf(TPointLayout layout) {
    if (layout < plPNEZD || layout > plENZD)
        throw std::invalid_argument("unknown point layout");
    return LayoutRules[layout];
}

// The system's text of an errno value; "Input/output error" for none.
std::string SystemErrorText(int error);

// The shape of nearly every line of a point file, read in one pass: no field starts with a
// blank, a control character or a quote, every field before the description ends at a single
// separator, and the numbers are plain decimals. Fills node exactly as the general rules would;
// false, with node's contents undefined, for any other line, which those rules then take.
bool ParsePlainLine(TPointLayout layout, std::string_view line, TAlturoNodeRef &node,
                    const TFloatReader &numbers, char separator = ',');

// Whether the layout takes the line: as a point, or, where it is the file's first non-empty
// line, as the line that names the columns.
bool LineReadsAs(TPointLayout layout, std::string_view line, char separator,
                 const TFloatReader &numbers, bool firstNonEmpty);

// The fields are taken in the order in which they stand in the line, so that the first number
// that does not convert is the one reported. Node is a TAlturoNode, or a TAlturoNodeRef whose
// texts stay views into the line.
template <class Fields, class Node>
void ParseFields(TPointLayout layout, const Fields &fields, Node &node,
                 const TFloatReader &numbers) {
    const TLayoutRule &rule = RuleOf(layout);
    if (fields.size() < rule.FewestFields)
        throw ECSVExceptionError(rule.Message);
    std::size_t next = 0;
    if (rule.HasPointNo)
        node.PointNo = TrimControl(fields[next++]);
    double &first = rule.NorthingFirst ? node.Northing : node.Easting;
    double &second = rule.NorthingFirst ? node.Easting : node.Northing;
    first = numbers.Read(fields[next++]);
    second = numbers.Read(fields[next++]);
    node.Elevation = numbers.Read(fields[next++]);
    node.Description = next < fields.size() ? TrimControl(fields[next]) : std::string_view();
}

class TReadPart {
public:
    using TBlockSource = std::function<std::string_view()>; // an empty view ends the bytes
    using TLineEvent = std::function<void(std::int32_t count)>;

    enum class TRefusal { Number, FieldCount, Length };

    // A line refused as a point.
    struct TRejectedLine {
        TRefusal Reason;
        std::string FieldCount = {}; // for FieldCount: the layout's end of the message
        std::string Text = {};       // the line, where it is the part's first counted one
        bool FirstNonEmpty = false;  // no non-empty line stands before it in the part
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
    // line compares with it as with a literal.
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
