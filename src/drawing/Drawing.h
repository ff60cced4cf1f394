// The drawing the built-in drawing server holds: layers, text styles and the entities of model
// space, in the order they were made. Entities are plain records in large blocks (see
// TEntityList); the dispatch objects handed to clients are only handles (drawing + index).
#pragma once

#include "Entity.h"
#include "EntityList.h"
#include "NameIndex.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drawing {

struct TLayer {
    std::string Name; // UTF-8, as first added
};

struct TTextStyle {
    std::string Name;
    std::string FontFile;
    double Height = 0; // 0: each text carries its own height
};

// What observers hear. Layers, styles and visibility are told at each change, with the index of
// the layer or style. Entities come by the hundred thousand from a run, a property at a time, so
// they are gathered: EntitiesPending says once that entities were added or changed, and an
// observer asks for them when it suits it (PublishEntityChanges); EntitiesChanged then gives the
// first entity added or changed since the last time, every entity after it being new or changed
// too.
enum class TDrawingChange {
    EntitiesPending,
    EntitiesChanged,
    LayerAdded,
    StyleChanged,
    Visibility
};

// An observer must not remove itself while it is being called.
using TDrawingObserver = std::function<void(TDrawingChange change, std::size_t index)>;

// Called before an entity is handed out for change in place (with its index) and before a text
// style is changed or added (with AllEntities, since every text may take its font from it): a
// reader on another thread of the entities made so far stops before anything it reads changes.
using TDrawingGuard = std::function<void(std::size_t entityIndex)>;
inline constexpr std::size_t AllEntities = static_cast<std::size_t>(-1);

class TDrawing {
public:
    // A new drawing: layer "0" and text style "Standard".
    TDrawing();

    const std::vector<TLayer> &Layers() const { return FLayers; }
    const std::vector<TTextStyle> &Styles() const { return FStyles; }
    const TEntityList &Entities() const { return FEntities; }

    // Names are matched without regard to (ASCII) letter case, as CAD programs do.
    std::optional<std::uint32_t> FindLayer(std::string_view name) const;
    std::optional<std::uint32_t> FindStyle(std::string_view name) const;
    // The index of the layer or style of that name, added if there is none.
    std::uint32_t AddLayer(std::string_view name);
    std::uint32_t AddStyle(std::string_view name);
    TTextStyle &Style(std::uint32_t index) {
        Guard(AllEntities);
        return FStyles[index];
    }

    // A new entity on layer "0" with colour by layer, and its index.
    std::size_t AddEntity(TEntity entity);
    // For changing an entity; call Changed afterwards.
    TEntity &Entity(std::size_t index) {
        Guard(index);
        return FEntities[index];
    }
    void Changed(std::size_t entityIndex) { GatherEntityChange(entityIndex); }

    // An observer that follows the entities and comes while some are gathered publishes them
    // first: the pending notice of those has gone before it came.
    std::size_t AddObserver(TDrawingObserver observer);
    void RemoveObserver(std::size_t id);
    void Notify(TDrawingChange change, std::size_t index) const;
    // Tells the observers of the entities added or changed since the last time, if any.
    void PublishEntityChanges();
    bool EntityChangesPending() const { return FEntityChangesPending; }

    std::size_t AddGuard(TDrawingGuard guard);
    void RemoveGuard(std::size_t id);

private:
    void GatherEntityChange(std::size_t index);

    std::vector<TLayer> FLayers;
    std::vector<TTextStyle> FStyles;
    TEntityList FEntities;
    TNameIndex FLayerIndex;
    TNameIndex FStyleIndex;
    std::vector<std::pair<std::size_t, TDrawingObserver>> FObservers;
    std::vector<std::pair<std::size_t, TDrawingGuard>> FGuards;
    std::size_t FNextObserver = 1;
    bool FEntityChangesPending = false;
    std::size_t FFirstChangedEntity = 0; // while pending

    void Guard(std::size_t entityIndex) const;
};

} // namespace drawing
