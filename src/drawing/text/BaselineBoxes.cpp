#include "drawing/text/BaselineBoxes.h"

#include "base/Hash.h"

#include <algorithm>
#include <string_view>

namespace drawing {

TInkBox TBaselineBoxes::Of(const TTextProperties &text) {
    if (FForm != text.Form()) {
        FSlots.assign(std::size_t{1} << SlotBits, {}); // on the heap: a thread that never measures
        FForm = text.Form();                           // holds none
    }
    // Aligned and fit texts take their size from their two points: never the same box.
    if (text.Text.size() > MostBytes || StretchedBetweenPoints(text.HorizontalAlignment))
        return TextBoxOnBaseline(text);
    TSlot &slot = FSlots[base::HashSlot(base::Fnv1a(text.Text), SlotBits)];
    if (!slot.Used || std::string_view(slot.Text.data(), slot.Length) != text.Text) {
        std::ranges::copy(text.Text, slot.Text.begin());
        slot.Length = static_cast<std::uint8_t>(text.Text.size());
        slot.Used = true;
        slot.Box = TextBoxOnBaseline(text);
    }
    return slot.Box;
}

} // namespace drawing
