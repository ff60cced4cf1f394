// TAlturoNodeList, the point list: the points of one read in file order, owned by the reader
// that filled it. Everyone else holds a pointer to it that stays valid until that reader is
// discarded.
//
// The three numbers of a point sit in one small record and every text in one buffer shared by
// the points, where equal descriptions are mostly stored once (NodeListPart.h). A point is
// handed out as a TAlturoNodeRef whose texts are views into the list.
#pragma once

#include "points/AlturoDef.h"
#include "points/NodeListPart.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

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

    // The most text bytes of one point: what a part's offsets address, less the length bytes of
    // its two texts.
    static constexpr std::size_t LongestText =
        std::numeric_limits<AlturoNodeListDetail::TTextOffset>::max() -
        2 * AlturoNodeListDetail::TTextBytes::MostLengthBytes;

private:
    using TPart = AlturoNodeListDetail::TListPart;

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

// In line: the reader calls it for every point.
inline void TAlturoNodeList::push_back(const TAlturoNodeRef &node) {
    if (node.PointNo.size() > LongestText ||
        node.Description.size() > LongestText - node.PointNo.size())
        throw std::length_error("point text too long");
    PartWithRoomFor(TPart::TextBytesOf(node)).Append(node);
    ++FSize;
}

// A part's texts are addressed in 32 bits: a list of more text starts another part.
inline TAlturoNodeList::TPart &TAlturoNodeList::PartWithRoomFor(std::size_t textBytes) {
    constexpr std::size_t mostTexts = std::numeric_limits<AlturoNodeListDetail::TTextOffset>::max();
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
