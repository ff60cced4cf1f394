#include "points/AlturoNodeList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

TAlturoNodeRef TAlturoNodeList::operator[](std::size_t i) const {
    const TPart &part = PartOf(i);
    const TRecord &record = part.Records[i - part.First];
    return TAlturoNodeRef{TextAt(part.Texts, record.PointNo), record.Northing, record.Easting,
                          record.Elevation, TextAt(part.Texts, record.Description)};
}

const TAlturoNodeList::TPart &TAlturoNodeList::PartOf(std::size_t i) const {
    // Mostly one part, and never more than the processors that read them.
    auto part = FParts.end() - 1;
    while (part->First > i)
        --part;
    return *part;
}

void TAlturoNodeList::TTextBytes::reserve(std::size_t bytes) {
    if (bytes <= FCapacity)
        return;
    auto data = std::make_unique_for_overwrite<char[]>(bytes);
    if (FSize != 0)
        std::memcpy(data.get(), FData.get(), FSize);
    FData = std::move(data);
    FCapacity = bytes;
}

void TAlturoNodeList::reserve(std::size_t morePoints, std::size_t moreTextBytes) {
    TPart &part = PartWithRoomFor(0);
    part.Records.reserve(part.Records.size() + morePoints);
    part.Texts.reserve(part.Texts.size() + moreTextBytes);
}

std::size_t TAlturoNodeList::capacity() const {
    return FParts.empty() ? 0 : FParts.back().First + FParts.back().Records.capacity();
}

void TAlturoNodeList::splice(TAlturoNodeList &&tail) {
    for (TPart &part : tail.FParts) {
        if (part.Records.empty())
            continue;
        part.First = FSize;
        FSize += part.Records.size();
        if (!FParts.empty() && FParts.back().Records.empty())
            FParts.back() = std::move(part);
        else
            FParts.push_back(std::move(part));
    }
    tail.clear();
}

void TAlturoNodeList::clear() {
    std::vector<TPart>().swap(FParts);
    FSize = 0;
}

TAlturoNodeList::TStorage TAlturoNodeList::RecordStorage() const {
    if (FParts.empty())
        return {nullptr, 0};
    const auto &records = FParts.back().Records;
    return {records.data(), records.capacity() * sizeof(TRecord)};
}

TAlturoNodeList::TStorage TAlturoNodeList::TextStorage() const {
    if (FParts.empty())
        return {nullptr, 0};
    const TTextBytes &texts = FParts.back().Texts;
    return {texts.data(), texts.capacity()};
}
