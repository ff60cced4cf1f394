// What ends a read before the end of its file: a line refused as a point, with the exact words
// of its box, or a file that cannot be read at all.
#pragma once

#include "points/PointLayout.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The box a rejected line is reported in.
enum class TMessageKind { Warning, Plain };

// Why a line is no point: a field that is no number, too few fields, or more bytes than a line
// may have.
enum class TRefusal { Number, FieldCount, Length };

struct TReadRejection {
    TMessageKind Kind;   // Warning: a number (or the line's length); Plain: too few fields
    std::string Message; // the exact text of the box
    std::int32_t LineNo; // among the counted lines, from 1
    // Where line 1 is refused: the layouts of the other column count that would read it, as a
    // hint that the file was opened with the wrong file type.
    std::vector<TPointLayout> ReadsAs = {};
};

// The rejection of line lineNo of the file at path, read in layout, without a hint. A number
// that does not convert is reported with the decimal separators that were expected
// (TFloatReader::DecimalSeparatorsText), as the commonest cause is a file written in another
// region.
TReadRejection RejectionOf(TRefusal reason, TPointLayout layout, const std::string &path,
                           std::int32_t lineNo, std::string_view decimalSeparators);

// "line 1 reads as N,E,Z,D or E,N,Z,D", or nothing where no other layout reads it.
std::string ReadsAsText(const TReadRejection &rejection);

// A file that cannot be opened or read; the message is the system's text.
class EInOutError : public std::runtime_error {
public:
    // An errno value; 0, where the library set none, stands for a device error (EIO).
    explicit EInOutError(int error);
};
