#include "cad/LabelShapes.h"

TShapeNumber TLabelShapes::Add(const TLabelShape &shape) {
    const auto [at, added] = FNumbers.try_emplace(shape, static_cast<TShapeNumber>(FShapes.size()));
    if (added)
        FShapes.push_back(shape);
    return at->second;
}

void TLabelShapes::Clear() {
    FShapes.clear();
    FNumbers.clear();
}
