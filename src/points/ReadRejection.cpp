/*
 * Builds the texts of the boxes that end a read. RejectionOf picks the box kind and wording by
 * refusal: number and length refusals share the two-line "error at line" form as warnings, while a
 * field-count refusal takes its layout rule's message in a plain box. ReadsAsText turns the hint
 * layouts into a phrase, and EInOutError carries the system's text for an errno.
 */
#include "points/ReadRejection.h"

#include "points/LineReader.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// The line number appears twice, and what follows the second directly, so it must begin with a
// space; lines end in CR LF.
std::string ErrorAtLineMessage(const std::string &path, std::int32_t lineNo,
                               std::string_view what) {
    const std::string n = std::to_string(lineNo);
    return "Reading file \"" + path + "\" error at line No. = " + n + ".\r\nThis line No. = " + n +
           std::string(what) + "\r\n";
}

} // namespace

TReadRejection RejectionOf(TRefusal reason, TPointLayout layout, const std::string &path,
                           std::int32_t lineNo, std::string_view decimalSeparators) {
    switch (reason) {
    case TRefusal::Number:
        return {TMessageKind::Warning,
                ErrorAtLineMessage(path, lineNo, " is not valid of CSV text file.") +
                    "The decimal separator expected is " + std::string(decimalSeparators) + ".\r\n",
                lineNo};
    case TRefusal::FieldCount:
        return {TMessageKind::Plain,
                "Error reading file \"" + path + "\" " + RuleOf(layout).Message, lineNo};
    // Length leaves the switch and takes the shared return below, as does any value outside the
    // three cases.
    case TRefusal::Length:
        break;
    }
    return {TMessageKind::Warning,
            ErrorAtLineMessage(path, lineNo,
                               " is longer than " + std::to_string(TLineReader::LongestLine) +
                                   " bytes."),
            lineNo};
}

std::string ReadsAsText(const TReadRejection &rejection) {
    if (rejection.ReadsAs.empty())
        return {};
    std::string text = "line " + std::to_string(rejection.LineNo) + " reads as ";
    // Only the first layout goes without a joiner, so two layouts read "A or B".
    for (std::size_t i = 0; i < rejection.ReadsAs.size(); ++i)
        text.append(i == 0 ? "" : " or ").append(LayoutLetters(rejection.ReadsAs[i]));
    return text;
}

// A zero errno is reported as EIO.
EInOutError::EInOutError(int error) : std::runtime_error(std::strerror(error != 0 ? error : EIO)) {}
