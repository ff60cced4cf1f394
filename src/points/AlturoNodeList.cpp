/*
 * Implements the point list's out-of-line members. A point is found by searching the parts from
 * the last one backwards for the part whose First index is at or below it, and is then built from
 * that part's record and texts. reserve and capacity act only on the last part, which is where
 * appends go. splice renumbers a tail's parts so they follow this list's points and moves them in
 * whole.
 */
#include "points/AlturoNodeList.h"

#include <cstring>
#include <limits>
#include <memory>

namespace AlturoNodeListDetail {

// Grows only: it allocates a fresh block, copies the FSize bytes in use and releases the old block
// through its size-remembering deleter; a request at or below FCapacity does nothing.
void TTextBytes::reserve(std::size_t bytes) {
    if (bytes <= FCapacity)
        return;
    std::unique_ptr<char, base::TBlockFree> data(static_cast<char *>(base::AllocateBlock(bytes)),
                                                 base::TBlockFree{bytes});
    if (FSize != 0)
        std::memcpy(data.get(), FData.get(), FSize);
    FData = std::move(data);
    FCapacity = bytes;
}

TAlturoNodeRef TListPart::At(std::size_t i) const {
    // i is an index into the whole list and First turns it into one within this part, e.g. i =
    // 1000 in a part with First = 800 is record 200.
    const TRecord &record = Records[i - First];
    return TAlturoNodeRef{Texts.At(record.PointNo), record.Northing, record.Easting,
                          record.Elevation, Texts.At(record.Description)};
}

} // namespace AlturoNodeListDetail

TAlturoNodeRef TAlturoNodeList::operator[](std::size_t i) const {
    return PartOf(i).At(i);
}

const TAlturoNodeList::TPart &TAlturoNodeList::PartOf(std::size_t i) const {
    // Mostly one part, and never more than the processors that read them.
    auto part = FParts.end() - 1;
    // Parts lie in ascending First order, so the first part met walking back with First <= i is
    // the one that holds i.
    while (part->First > i)
        --part;
    return *part;
}

void TAlturoNodeList::reserve(std::size_t morePoints, std::size_t moreTextBytes) {
    TPart &part = PartWithRoomFor(0);
    const std::size_t points = part.Records.size() + morePoints;
    constexpr std::size_t recordBytes = sizeof(TPart::TRecord);
    // The check keeps points * recordBytes from overflowing; the count is rounded so the records
    // fill whole large blocks.
    if (points <= std::numeric_limits<std::size_t>::max() / recordBytes)
        part.Records.reserve(base::WholeLargeBlocks(points * recordBytes) / recordBytes);
    else
        part.Records.reserve(points); // beyond what can be held: the vector says so
    part.Texts.reserve(base::WholeLargeBlocks(part.Texts.size() + moreTextBytes));
}

std::size_t TAlturoNodeList::capacity() const {
    // Earlier parts never grow again, since appends go to the last part, so the last part's First
    // plus its record capacity is the whole list's.
    return FParts.empty() ? 0 : FParts.back().First + FParts.back().Records.capacity();
}

void TAlturoNodeList::splice(TAlturoNodeList &&tail) {
    for (TPart &part : tail.FParts) {
        if (part.Records.empty())
            continue;
        // Each moved part's First continues after the points already here, keeping the ascending
        // order PartOf relies on.
        part.First = FSize;
        FSize += part.Records.size();
        // An empty last part, such as one made by reserve, is overwritten rather than left holding
        // no records.
        if (!FParts.empty() && FParts.back().Records.empty())
            FParts.back() = std::move(part);
        else
            FParts.push_back(std::move(part));
    }
    tail.clear();
}

void TAlturoNodeList::clear() {
    // Swapping with an empty vector releases the parts' storage as well as emptying the list.
    std::vector<TPart>().swap(FParts);
    FSize = 0;
}
