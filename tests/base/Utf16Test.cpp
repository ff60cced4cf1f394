/*
 * Checks that Utf8ToUtf16 and Utf16ToUtf8 carry valid text both ways unchanged, and that they put
 * U+FFFD in place of whatever they cannot decode or encode.
 */
#include "base/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::Utf16ToUtf8;
using base::Utf8ToUtf16;

TEST(Utf16, RoundTripAndBadInputReplaced) {
    const std::string thai = "\xE0\xB8\xA3\xE0\xB8\xB0\xE0\xB8\x94\xE0\xB8\xB1\xE0\xB8\x9A"; // ระดับ
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8ToUtf16(thai), u"ระดับ");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(thai + emoji)), thai + emoji);
    // A four-byte UTF-8 sequence becomes two UTF-16 units, a surrogate pair, not one unit.
    EXPECT_EQ(Utf8ToUtf16(emoji).size(), 2u);
    const struct {
        std::string bad;
        std::u16string decoded;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                           // not a lead byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xE0\xB8", u"\uFFFD\uFFFD"},           // cut short
    };
    // The expected strings show one replacement for each rejected byte, so the encoded surrogate's
    // three bytes give three replacements.
    for (const auto &c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.bad), c.decoded);
    // A lone high surrogate with no partner cannot be encoded by itself, so it comes out as a
    // fixed three-byte replacement.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
