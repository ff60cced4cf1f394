// How the point list (AlturoNodeList.h) stores its points: in parts, one for each part of a read,
// each with the three numbers of a point in a small record and every text in one buffer of its
// own. Only the list uses this.
#pragma once

#include "points/AlturoDef.h"

#include "base/BlockAllocator.h"
#include "base/Hash.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace AlturoNodeListDetail {

// Where a text starts in its part's bytes: a part holds at most 4 GB of texts.
using TTextOffset = std::uint32_t;

// A part's texts, each with its length before it as a variable-length number: seven bits a
// byte, low bits first, the top bit set on every byte but the last, so that nearly every text
// takes one length byte. The bytes are written in place: a string's append would check and copy
// twice for every text, and a string's resize would first fill the bytes that are about to be
// written.
class TTextBytes {
public:
    // The most length bytes of one text: 32 bits, seven a byte.
    static constexpr std::size_t MostLengthBytes = 5;

    std::size_t size() const { return FSize; }
    std::size_t capacity() const { return FCapacity; }
    void reserve(std::size_t bytes);

    TTextOffset Store(std::string_view text);
    std::string_view At(TTextOffset at) const;

private:
    static constexpr unsigned LengthBits = 7;
    static constexpr unsigned char MoreLength = 0x80;
    static constexpr std::size_t FirstCapacity = 256;

    // n more bytes at the end, to be written by the caller.
    char *Extend(std::size_t n) {
        if (FCapacity - FSize < n)
            reserve(std::max({FSize + n, FCapacity * 2, FirstCapacity}));
        return FData.get() + std::exchange(FSize, FSize + n);
    }

    std::unique_ptr<char, base::TBlockFree> FData;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

// Descriptions repeat (a survey has a few dozen codes), so the last one stored under each of a
// few hundred hashes is looked up before a description is stored again.
class TRecentTexts {
public:
    TTextOffset Store(TTextBytes &texts, std::string_view text);

private:
    static constexpr unsigned SlotBits = 8;
    std::array<TTextOffset, std::size_t{1} << SlotBits> FSlots{}; // offset + 1, or 0 for none
};

// One part of a list.
struct TListPart {
    struct TRecord {
        double Northing;
        double Easting;
        double Elevation;
        TTextOffset PointNo;
        TTextOffset Description;
    };

    std::size_t First = 0; // the list index of Records[0]
    std::vector<TRecord, base::TBlockAllocator<TRecord>> Records;
    TTextBytes Texts;
    TRecentTexts RecentDescriptions;

    // The text bytes one point adds at the most.
    static std::size_t TextBytesOf(const TAlturoNodeRef &node) {
        return node.PointNo.size() + node.Description.size() + 2 * TTextBytes::MostLengthBytes;
    }
    void Append(const TAlturoNodeRef &node) {
        const TTextOffset pointNo = Texts.Store(node.PointNo);
        const TTextOffset description = RecentDescriptions.Store(Texts, node.Description);
        Records.push_back(
            TRecord{node.Northing, node.Easting, node.Elevation, pointNo, description});
    }
    TAlturoNodeRef At(std::size_t i) const;
};

// In line, with what they call: the reader stores every point through them.
inline TTextOffset TTextBytes::Store(std::string_view text) {
    const auto at = static_cast<TTextOffset>(FSize);
    char length[MostLengthBytes];
    std::size_t bytes = 0;
    for (std::size_t left = text.size(); bytes == 0 || left != 0; left >>= LengthBits)
        length[bytes++] =
            static_cast<char>((left & (MoreLength - 1)) | (left >= MoreLength ? MoreLength : 0));
    char *const to = Extend(bytes + text.size());
    std::memcpy(to, length, bytes);
    if (!text.empty())
        std::memcpy(to + bytes, text.data(), text.size());
    return at;
}

inline std::string_view TTextBytes::At(TTextOffset at) const {
    const char *const bytes = FData.get();
    std::size_t size = 0;
    for (unsigned shift = 0;; shift += LengthBits) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        size |= static_cast<std::size_t>(byte & (MoreLength - 1)) << shift;
        if (byte < MoreLength)
            break;
    }
    return std::string_view(bytes + at, size);
}

// The length and the first, middle and last bytes tell most codes apart; texts under one hash
// are compared.
inline TTextOffset TRecentTexts::Store(TTextBytes &texts, std::string_view text) {
    // The byte of text at i, moved to the place-th byte of the key.
    const auto byteAt = [text](std::size_t i, unsigned place) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]))
               << (CHAR_BIT * place);
    };
    std::uint64_t key = text.size();
    if (!text.empty())
        key = key * base::FnvPrime64 ^ byteAt(0, 0) ^ byteAt(text.size() - 1, 1) ^
              byteAt(text.size() / 2, 2);
    TTextOffset &recent = FSlots[base::HashSlot(key, SlotBits)];
    if (recent != 0 && texts.At(recent - 1) == text)
        return recent - 1;
    const TTextOffset at = texts.Store(text);
    recent = at + 1;
    return at;
}

} // namespace AlturoNodeListDetail
