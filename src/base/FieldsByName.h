// TFieldsByName, the first member of a box, makes the box refuse positional braces: a box is
// made only with its fields named, `{.Left = l, .Bottom = b, .Right = r, .Top = t}`. Boxes of
// four numbers abound (ink, frame, bounds, grid cells); a number given in another's place would
// compile and show only as a label measured wrong, so the compiler is asked to refuse it.
#pragma once

namespace base {

struct TFieldsByName {
    // Explicit, so that not even `{}` stands in for it in a list of numbers.
    explicit TFieldsByName() = default;
    bool operator==(const TFieldsByName &) const = default;
};

} // namespace base
