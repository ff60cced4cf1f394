/*
 * Gives each label shape a number, counted in the order shapes are first met. Add first looks in a
 * 256-slot table of recently met shapes, where the slot is picked from the shape's box corners,
 * and only then goes to the full hash map. Either way it writes the number it found back to that
 * slot.
 */
#include "cad/LabelShapes.h"

#include "base/Hash.h"

#include <bit>

TShapeNumber TLabelShapes::Add(const TLabelShape &shape) {
    std::uint32_t &recent = FRecent[RecentSlot(shape)];
    // A slot stores a number plus one, so zero marks it empty; two shapes landing in one slot are
    // told apart by the full comparison.
    if (recent != 0 && FShapes[recent - 1] == shape)
        return static_cast<TShapeNumber>(recent - 1);
    const auto [at, added] = FNumbers.try_emplace(shape, static_cast<TShapeNumber>(FShapes.size()));
    if (added)
        FShapes.push_back(shape);
    recent = static_cast<std::uint32_t>(at->second) + 1;
    return at->second;
}

void TLabelShapes::Clear() {
    FShapes.clear();
    FNumbers.clear();
    FRecent.fill(0);
}

std::size_t TLabelShapes::RecentSlot(const TLabelShape &shape) {
    // The boxes tell most shapes apart: the texts' ink differs where shapes do.
    const auto word = [](const TFrameBox &b, bool upper) {
        const float x = upper ? b.U1 : b.U0;
        const float y = upper ? b.V1 : b.V0;
        return std::bit_cast<std::uint32_t>(x) | std::uint64_t{std::bit_cast<std::uint32_t>(y)}
                                                     << 32;
    };
    std::uint64_t hash = 0;
    for (const TFrameBox *box : {&shape.All, &shape.Boxes[0], &shape.Boxes[1]})
        for (const bool upper : {false, true})
            hash = (hash ^ word(*box, upper)) * base::GoldenRatio64;
    // The top byte of the mixed hash picks the slot.
    return static_cast<std::size_t>(hash >> 56) % RecentSlots;
}
