#include "Drawing.h"

#include <algorithm>

namespace drawing {

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

TDrawing::TDrawing() {
    AddLayer("0");
    const auto standard = AddStyle("Standard");
    FStyles[standard].FontFile = "txt";
}

std::optional<std::uint32_t> TDrawing::FindLayer(std::string_view name) const {
    auto found = FLayerIndex.find(FoldedName(name));
    if (found == FLayerIndex.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint32_t> TDrawing::FindStyle(std::string_view name) const {
    auto found = FStyleIndex.find(FoldedName(name));
    if (found == FStyleIndex.end())
        return std::nullopt;
    return found->second;
}

std::uint32_t TDrawing::AddLayer(std::string_view name) {
    auto [entry, added] =
        FLayerIndex.try_emplace(FoldedName(name), static_cast<std::uint32_t>(FLayers.size()));
    if (added) {
        FLayers.push_back(TLayer{std::string(name)});
        Notify(TDrawingChange::LayerAdded, entry->second);
    }
    return entry->second;
}

std::uint32_t TDrawing::AddStyle(std::string_view name) {
    auto [entry, added] =
        FStyleIndex.try_emplace(FoldedName(name), static_cast<std::uint32_t>(FStyles.size()));
    if (added) {
        FStyles.push_back(TTextStyle{std::string(name), {}, 0});
        Notify(TDrawingChange::StyleChanged, entry->second);
    }
    return entry->second;
}

std::size_t TDrawing::AddEntity(TEntity entity) {
    FEntities.push_back(std::move(entity));
    Notify(TDrawingChange::EntityAdded, FEntities.size() - 1);
    return FEntities.size() - 1;
}

std::size_t TDrawing::AddObserver(TDrawingObserver observer) {
    FObservers.emplace_back(FNextObserver, std::move(observer));
    return FNextObserver++;
}

void TDrawing::RemoveObserver(std::size_t id) {
    std::erase_if(FObservers, [id](const auto &entry) { return entry.first == id; });
}

void TDrawing::Notify(TDrawingChange change, std::size_t index) const {
    // By index: an observer may add another while it is called.
    for (std::size_t i = 0; i < FObservers.size(); ++i)
        FObservers[i].second(change, index);
}

} // namespace drawing
