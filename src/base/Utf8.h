// One code point of UTF-8 at a time, by one set of rules for every reader of texts: a sequence is
// well formed only in its shortest form, outside the surrogates and up to U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The length of the well-formed sequence at text[pos] and its code point in `code`, or 0 where
// there is none (a stray or missing continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF, a sequence cut short by the end of the text).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos, char32_t &code);

// Whether the whole text is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

// The code point at text[pos], pos advanced past it; a malformed sequence gives U+FFFD and takes
// one byte, as decoders that replace errors do.
char32_t DecodeUtf8(std::string_view text, std::size_t &pos);

// `code` (at most U+10FFFF) in UTF-8 at `out`; returns the end of what was written (at most 4).
char *PutUtf8(char *out, char32_t code);
void AppendUtf8(std::string &out, char32_t code);

} // namespace base
