#include "points/AlturoNodeList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

void *AlturoNodeListDetail::AllocateBlock(std::size_t bytes) {
    if (bytes < LargeBlock)
        return ::operator new(bytes);
    void *const block = ::operator new (bytes, std::align_val_t{LargeBlock});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(block, bytes / LargeBlock * LargeBlock, MADV_HUGEPAGE);
#endif
    return block;
}

void AlturoNodeListDetail::FreeBlock(void *block, std::size_t bytes) noexcept {
    if (bytes >= LargeBlock)
        ::operator delete (block, std::align_val_t{LargeBlock});
    else
        ::operator delete(block);
}

void TAlturoNodeList::TTextBytes::reserve(std::size_t bytes) {
    if (bytes <= FCapacity)
        return;
    std::unique_ptr<char, AlturoNodeListDetail::TBlockFree> data(
        static_cast<char *>(AlturoNodeListDetail::AllocateBlock(bytes)),
        AlturoNodeListDetail::TBlockFree{bytes});
    if (FSize != 0)
        std::memcpy(data.get(), FData.get(), FSize);
    FData = std::move(data);
    FCapacity = bytes;
}

namespace {

// A large block is made whole 2 MB blocks, none of which is then cut short at its end.
std::size_t WholeLargeBlocks(std::size_t bytes) {
    using AlturoNodeListDetail::LargeBlock;
    if (bytes < LargeBlock || bytes > std::numeric_limits<std::size_t>::max() - LargeBlock)
        return bytes;
    return (bytes + LargeBlock - 1) / LargeBlock * LargeBlock;
}

} // namespace

void TAlturoNodeList::reserve(std::size_t morePoints, std::size_t moreTextBytes) {
    TPart &part = PartWithRoomFor(0);
    const std::size_t points = part.Records.size() + morePoints;
    if (points <= std::numeric_limits<std::size_t>::max() / sizeof(TRecord))
        part.Records.reserve(WholeLargeBlocks(points * sizeof(TRecord)) / sizeof(TRecord));
    else
        part.Records.reserve(points); // beyond what can be held: the vector says so
    part.Texts.reserve(WholeLargeBlocks(part.Texts.size() + moreTextBytes));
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
