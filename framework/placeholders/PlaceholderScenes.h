#pragma once
// Placeholder scenes for the build list while an application's own scenes do not exist yet: the
// zero scene "InitScene" and the scenes the application lists. Each holds a camera-less marker
// object and a canvas showing the scene's name over a colour of its own, so that every transition
// runs end to end and shows where it arrived. A real scene registered later with
// engine::SceneManager::ReplaceScene takes over its placeholder's index.

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace Korvi::Placeholders {

struct PlaceholderScene {
    int buildIndex;
    std::string_view name;
};

// The marker on a placeholder scene's root object "PlaceholderScene".
class PlaceholderSceneMarker final : public engine::Component {
public:
    std::string sceneName;
};

// Adds to the current world's build list the zero scene at index 0 and a placeholder for each of
// `scenes` (index 1 and up, names other than the zero scene's). The names are copied. Call once
// per world, before anything else joins the build list.
void Register(std::span<const PlaceholderScene> scenes);

}  // namespace Korvi::Placeholders
