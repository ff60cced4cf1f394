// TBaselineBoxes keeps the boxes on their baseline of the texts a caller measures again and again:
// a run writes the same few texts ("13", "52") in one form a million times, and a text's box on its
// baseline does not change with where it stands or how it is turned. A box is kept for the text
// and its whole form (TTextForm, compared whole), so a property that shapes the box can never be
// left out of what tells boxes apart. Each short text has one slot, chosen by its hash; a text
// that finds another in its slot is measured and takes the slot; a change of form empties them.
#pragma once

#include "drawing/text/TextMetrics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace drawing {

class TBaselineBoxes {
public:
    // TextBoxOnBaseline(text), measured once for each text and form.
    TInkBox Of(const TTextProperties &text);

private:
    static constexpr std::size_t MostBytes = 22;
    // Three decimals are a thousand decimal parts, in a random order along a survey: twice as
    // many slots leave few of them taking each other's slot, each time to be measured again.
    static constexpr unsigned SlotBits = 11;
    struct TSlot {
        std::array<char, MostBytes> Text{};
        std::uint8_t Length = 0;
        bool Used = false;
        TInkBox Box;
    };
    std::optional<TTextForm> FForm;
    std::vector<TSlot> FSlots;
};

} // namespace drawing
