// TAlturoNodeList, the point list: the points of one read in file order, owned by the reader
// that filled it. Everyone else holds a pointer to it that stays valid until that reader is
// discarded.
//
// The three numbers of a point sit in one small record and every text in one buffer shared by
// the points, where equal descriptions are mostly stored once: a million points take 32 MB and
// their point numbers, where a record with two strings of its own takes 88 MB and a heap block
// for every description longer than fifteen bytes. A point is handed out as a TAlturoNodeRef
// whose texts are views into the list.
#pragma once

#include "AlturoDef.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A million points take some 40 MB, and writing them first costs a page fault for every 4 KB:
// on a virtual machine that is much of the time of a whole read. Linux backs memory with 2 MB
// pages where asked, some twenty faults in place of ten thousand, but only in whole 2 MB
// stretches that are asked for before they are first written. So a block of 2 MB or more
// starts on a 2 MB boundary and is asked for as it is allocated; the reader reserves whole ones.
// The request is a hint: refused or unknown, it changes nothing but the speed, and elsewhere it
// is not made. Smaller blocks are plain ones.
namespace AlturoNodeListDetail {
inline constexpr std::size_t LargeBlock = std::size_t{2} << 20;
void *AllocateBlock(std::size_t bytes);
void FreeBlock(void *block, std::size_t bytes) noexcept;

template <class T> struct TBlockAllocator {
    using value_type = T;
    TBlockAllocator() = default;
    template <class U> TBlockAllocator(const TBlockAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T *block, std::size_t n) noexcept { FreeBlock(block, n * sizeof(T)); }
    friend bool operator==(const TBlockAllocator &, const TBlockAllocator &) { return true; }
};

struct TBlockFree {
    std::size_t Bytes = 0;
    void operator()(char *block) const noexcept { FreeBlock(block, Bytes); }
};
} // namespace AlturoNodeListDetail

class TAlturoNodeList {
public:
    class const_iterator;

    TAlturoNodeList() = default;
    TAlturoNodeList(std::initializer_list<TAlturoNode> nodes) {
        for (const TAlturoNode &node : nodes)
            push_back(node);
    }

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    TAlturoNodeRef operator[](std::size_t i) const;
    TAlturoNodeRef back() const { return (*this)[FSize - 1]; }
    const_iterator begin() const;
    const_iterator end() const;

    // Throws std::length_error for texts of more than LongestText bytes together.
    void push_back(const TAlturoNodeRef &node);
    void push_back(const TAlturoNode &node) {
        push_back(TAlturoNodeRef{node.PointNo, node.Northing, node.Easting, node.Elevation,
                                 node.Description});
    }

    // Room for this many more points and text bytes, so that appending them moves nothing.
    // Room that is never written costs address space only.
    void reserve(std::size_t morePoints, std::size_t moreTextBytes);
    // The points the list holds before appending one more moves any.
    std::size_t capacity() const;

    // Puts the points of tail behind this list's own without copying them: a long file is read
    // in parts side by side, each into a list of its own.
    void splice(TAlturoNodeList &&tail);

    void clear();

    static constexpr std::size_t LongestText = std::size_t{UINT32_MAX} - 16;

private:
    // The texts of a part are stored each with its length before it, in the bytes of a
    // variable-length number; a record holds where its two texts start.
    using TTextOffset = std::uint32_t;
    struct TRecord {
        double Northing;
        double Easting;
        double Elevation;
        TTextOffset PointNo;
        TTextOffset Description;
    };
    // A part's texts, written in place: a string's append would check and copy twice for every
    // text, and a string's resize would first fill the bytes that are about to be written.
    class TTextBytes {
    public:
        std::size_t size() const { return FSize; }
        std::size_t capacity() const { return FCapacity; }
        const char *data() const { return FData.get(); }
        void reserve(std::size_t bytes);
        // n more bytes at the end, to be written by the caller.
        char *Extend(std::size_t n) {
            if (FCapacity - FSize < n)
                reserve(std::max({FSize + n, FCapacity * 2, std::size_t{256}}));
            return FData.get() + std::exchange(FSize, FSize + n);
        }

    private:
        std::unique_ptr<char, AlturoNodeListDetail::TBlockFree> FData;
        std::size_t FSize = 0;
        std::size_t FCapacity = 0;
    };
    struct TPart {
        std::size_t First = 0; // the list index of Records[0]
        std::vector<TRecord, AlturoNodeListDetail::TBlockAllocator<TRecord>> Records;
        TTextBytes Texts;
        // Descriptions repeat (a survey has a few dozen codes), so the last one stored under each
        // hash is looked up before a description is stored again: offset + 1, or 0 for none.
        std::array<TTextOffset, 256> RecentDescriptions{};
    };

    static std::string_view TextAt(const TTextBytes &texts, TTextOffset at);
    static TTextOffset StoreText(TPart &part, std::string_view text);
    static TTextOffset StoreDescription(TPart &part, std::string_view text);
    const TPart &PartOf(std::size_t i) const;
    TPart &PartWithRoomFor(std::size_t textBytes);

    std::vector<TPart> FParts;
    std::size_t FSize = 0;
};

// Points in list order; a point is made when it is looked at.
class TAlturoNodeList::const_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::forward_iterator_tag;
    using value_type = TAlturoNodeRef;
    using reference = TAlturoNodeRef;
    using difference_type = std::ptrdiff_t;

    const_iterator() = default;
    const_iterator(const TAlturoNodeList *list, std::size_t index) : FList(list), FIndex(index) {}

    TAlturoNodeRef operator*() const { return (*FList)[FIndex]; }
    const_iterator &operator++() {
        ++FIndex;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++FIndex;
        return before;
    }
    bool operator==(const const_iterator &other) const { return FIndex == other.FIndex; }

private:
    const TAlturoNodeList *FList = nullptr;
    std::size_t FIndex = 0;
};

// In line, with what it calls: the reader calls it for every point.
inline TAlturoNodeList::TTextOffset TAlturoNodeList::StoreText(TPart &part, std::string_view text) {
    const auto at = static_cast<TTextOffset>(part.Texts.size());
    char length[5];
    std::size_t bytes = 0;
    for (std::size_t left = text.size(); bytes == 0 || left != 0; left >>= 7)
        length[bytes++] = static_cast<char>((left & 0x7F) | (left >= 0x80 ? 0x80 : 0));
    char *const to = part.Texts.Extend(bytes + text.size());
    std::memcpy(to, length, bytes);
    if (!text.empty())
        std::memcpy(to + bytes, text.data(), text.size());
    return at;
}

inline TAlturoNodeList::TTextOffset TAlturoNodeList::StoreDescription(TPart &part,
                                                                      std::string_view text) {
    // The length and the first and last bytes tell most codes apart; equal hashes are compared.
    std::uint64_t hash = text.size();
    if (!text.empty())
        hash = hash * 0x100000001B3u ^ static_cast<unsigned char>(text.front()) ^
               static_cast<std::uint64_t>(static_cast<unsigned char>(text.back())) << 8 ^
               static_cast<std::uint64_t>(static_cast<unsigned char>(text[text.size() / 2])) << 16;
    TTextOffset &recent = part.RecentDescriptions[(hash * 0x9E3779B97F4A7C15u) >> 56];
    if (recent != 0 && TextAt(part.Texts, recent - 1) == text)
        return recent - 1;
    const TTextOffset at = StoreText(part, text);
    recent = at + 1;
    return at;
}

inline std::string_view TAlturoNodeList::TextAt(const TTextBytes &texts, TTextOffset at) {
    const char *const bytes = texts.data();
    std::size_t size = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return std::string_view(bytes + at, size);
}

inline void TAlturoNodeList::push_back(const TAlturoNodeRef &node) {
    if (node.PointNo.size() > LongestText ||
        node.Description.size() > LongestText - node.PointNo.size())
        throw std::length_error("point text too long");
    TPart &part = PartWithRoomFor(node.PointNo.size() + node.Description.size() + 10);
    const TTextOffset pointNo = StoreText(part, node.PointNo);
    const TTextOffset description = StoreDescription(part, node.Description);
    part.Records.push_back(
        TRecord{node.Northing, node.Easting, node.Elevation, pointNo, description});
    ++FSize;
}

// A part's texts are addressed in 32 bits: a list of more text starts another part.
inline TAlturoNodeList::TPart &TAlturoNodeList::PartWithRoomFor(std::size_t textBytes) {
    constexpr std::size_t mostTexts = std::numeric_limits<TTextOffset>::max();
    if (FParts.empty() || FParts.back().Texts.size() + textBytes > mostTexts) {
        FParts.emplace_back();
        FParts.back().First = FSize;
    }
    return FParts.back();
}

inline TAlturoNodeList::const_iterator TAlturoNodeList::begin() const {
    return {this, 0};
}
inline TAlturoNodeList::const_iterator TAlturoNodeList::end() const {
    return {this, FSize};
}
