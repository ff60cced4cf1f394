/*
 * Keeps the drawing's layers, text styles and entities, with name indices that return the existing
 * index for a name already added, and tells observers of each change. Entity additions are
 * gathered: the first after a publish sends EntitiesPending, later ones only lower the first
 * changed index, and PublishEntityChanges sends a single EntitiesChanged from that index.
 */
#include "Drawing.h"

#include <algorithm>

namespace drawing {

TDrawing::TDrawing() {
    AddLayer("0");
    const auto standard = AddStyle("Standard");
    FStyles[standard].FontFile = "txt";
}

std::optional<std::uint32_t> TDrawing::FindLayer(std::string_view name) const {
    return FLayerIndex.Find(name);
}

std::optional<std::uint32_t> TDrawing::FindStyle(std::string_view name) const {
    return FStyleIndex.Find(name);
}

std::uint32_t TDrawing::AddLayer(std::string_view name) {
    const auto [index, added] = FLayerIndex.Add(name);
    if (added) {
        FLayers.push_back(TLayer{std::string(name)});
        Notify(TDrawingChange::LayerAdded, index);
    }
    return index;
}

std::uint32_t TDrawing::AddStyle(std::string_view name) {
    const auto [index, added] = FStyleIndex.Add(name);
    if (added) {
        // Guards run before the style list grows, given AllEntities as the entity index.
        Guard(AllEntities);
        FStyles.push_back(TTextStyle{std::string(name), {}, 0});
        Notify(TDrawingChange::StyleChanged, index);
    }
    return index;
}

std::size_t TDrawing::AddEntity(TEntity entity) {
    FEntities.push_back(std::move(entity));
    GatherEntityChange(FEntities.size() - 1);
    return FEntities.size() - 1;
}

void TDrawing::GatherEntityChange(std::size_t index) {
    if (FEntityChangesPending) {
        // Entities 5 and then 3 added before a publish leave 3 as the first changed.
        FFirstChangedEntity = std::min(FFirstChangedEntity, index);
        return;
    }
    FEntityChangesPending = true;
    FFirstChangedEntity = index;
    Notify(TDrawingChange::EntitiesPending, index);
}

void TDrawing::PublishEntityChanges() {
    if (!FEntityChangesPending)
        return;
    // Cleared first: an observer may change entities while it is told.
    FEntityChangesPending = false;
    Notify(TDrawingChange::EntitiesChanged, FFirstChangedEntity);
}

std::size_t TDrawing::AddObserver(TDrawingObserver observer) {
    FObservers.emplace_back(FNextObserver, std::move(observer));
    // Ids only grow, so an id once removed is not handed out again until the counter wraps around.
    return FNextObserver++;
}

void TDrawing::RemoveObserver(std::size_t id) {
    std::erase_if(FObservers, [id](const auto &entry) { return entry.first == id; });
}

std::size_t TDrawing::AddGuard(TDrawingGuard guard) {
    // Guards draw ids from the same counter as observers, so no id goes to both.
    FGuards.emplace_back(FNextObserver, std::move(guard));
    return FNextObserver++;
}

void TDrawing::RemoveGuard(std::size_t id) {
    std::erase_if(FGuards, [id](const auto &entry) { return entry.first == id; });
}

// Every guard is called with the entity index, in the order the guards were added.
void TDrawing::Guard(std::size_t entityIndex) const {
    for (const auto &[id, guard] : FGuards)
        guard(entityIndex);
}

void TDrawing::Notify(TDrawingChange change, std::size_t index) const {
    // By index: an observer may add another while it is called.
    for (std::size_t i = 0; i < FObservers.size(); ++i)
        FObservers[i].second(change, index);
}

} // namespace drawing
