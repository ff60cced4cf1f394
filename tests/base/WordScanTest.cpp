/*
 * Checks base::FindByte against a plain byte-by-byte loop. FindByte is given a word-wide flag
 * function and the byte-wise predicate that must match it. Random texts draw often from bytes at
 * and beside each scan's limits, and every start offset is tried, including the end of the text.
 */
#include "base/WordScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// The scans of the reader and the DXF writer, eight bytes at a time, against the plain loop at
// every start in texts of bytes around every limit they test.
TEST(WordScan, FindsWhatTheByteByByteLoopFinds) {
    using base::BytesBelow;
    using base::BytesEqual;
    // Flags must mark exactly the bytes of a 64-bit word that Stops accepts one at a time. If they
    // disagree, FindByte returns an offset that differs from the loop's.
    const struct {
        const char *What;
        std::uint64_t (*Flags)(std::uint64_t);
        bool (*Stops)(char);
    } scans[] = {
        {"line end", [](std::uint64_t w) { return BytesBelow(w, 27); },
         [](char c) { return static_cast<unsigned char>(c) < 27; }},
        {"field end", [](std::uint64_t w) { return BytesBelow(w, 33) | BytesEqual(w, ';'); },
         [](char c) { return static_cast<unsigned char>(c) < 33 || c == ';'; }},
        {"not plain",
         [](std::uint64_t w) {
             // The byte-wise twin is u >= 0x80, so masking with HighBits must flag every byte that
             // has its top bit set.
             return (w & base::HighBits) | BytesBelow(w, 0x20) | BytesEqual(w, 0x7F) |
                    BytesEqual(w, '\\');
         },
         [](char c) {
             const auto u = static_cast<unsigned char>(c);
             return u >= 0x80 || u < 0x20 || u == 0x7F || c == '\\';
         }},
    };
    // The length 13 is given because the literal starts with a NUL, which would otherwise end it.
    // These 13 bytes are the edge cases; the 36 that follow are ordinary.
    const std::string alphabet = std::string("\x00\x0a\x0d\x1a\x1b\x20\x21;:\\\x7f\x80\xff", 13) +
                                 "abcdefghijklmnopqrstuvwxyz0123456789";
    // A fixed seed draws the same 2000 texts on every run, so a failure repeats.
    std::mt19937 random(12);
    for (int round = 0; round < 2000; ++round) {
        // Lengths 0 to 39 cover texts shorter than one eight-byte word, as well as tails left
        // after whole words.
        std::string text(random() % 40, 'x');
        for (char &c : text)
            c = random() % 4 == 0 ? alphabet[random() % 13] : alphabet[13 + random() % 36];
        for (const auto &scan : scans) {
            // Starting at from == size, with nothing left to scan, must return the size itself.
            for (std::size_t from = 0; from <= text.size(); ++from) {
                std::size_t plain = from;
                while (plain < text.size() && !scan.Stops(text[plain]))
                    ++plain;
                ASSERT_EQ(base::FindByte(text, from, scan.Flags, scan.Stops), plain)
                    << scan.What << " from " << from << " in a text of " << text.size();
            }
        }
    }
}

} // namespace
