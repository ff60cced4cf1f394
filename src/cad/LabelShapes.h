// TLabelShapes keeps each shape of a run's labels once, numbered in the order first met. Labels
// of one rotation whose texts have the same size share a shape, so a million labels hold a number
// each in place of a shape; the number stays good however many shapes are added after it.
#pragma once

#include "cad/LabelFootprint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A shape's number in the TLabelShapes that gave it; no other number can be taken for one.
enum class TShapeNumber : std::uint32_t {};

class TLabelShapes {
public:
    // The number of `shape`: its own where it was added before, a new one otherwise.
    TShapeNumber Add(const TLabelShape &shape);
    const TLabelShape &operator[](TShapeNumber number) const {
        return FShapes[static_cast<std::size_t>(number)];
    }
    std::size_t Count() const { return FShapes.size(); }
    void Clear();

private:
    std::vector<TLabelShape> FShapes;
    std::unordered_map<TLabelShape, TShapeNumber, TLabelShapeHash> FNumbers;
    // The shape last met in each slot, chosen by a shape's boxes: a run meets its few shapes
    // again and again, and finds most of them here, compared once, without hashing the whole
    // shape. A shape's number plus one; zero for none.
    static constexpr std::size_t RecentSlots = 256;
    std::array<std::uint32_t, RecentSlots> FRecent{};

    static std::size_t RecentSlot(const TLabelShape &shape);
};
