#pragma once
// Placeholder scenes for the build list until the game's own scenes exist: the zero scene
// "InitScene" and, at the indices of the game's scene enumeration, the menus, the five maps and
// the lobby. Each holds a camera-less marker object and a canvas showing the scene's name over a
// colour of its own, so that every transition runs end to end and shows where it arrived.
//
// The scenes are static registrations (engine::SceneRegistrar) of this library: reference
// Placeholders::Link() from the application (or link the library whole) so that the linker keeps
// them.

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace Korvi::Placeholders {

struct PlaceholderScene {
    int buildIndex;
    std::string_view name;
};

inline constexpr std::array<PlaceholderScene, 10> kScenes{{
    {0, "InitScene"},
    {1, "MainMenu"},
    {2, "RateMeScene"},
    {4, "NewAdsDemo"},
    {5, "Desert"},
    {6, "Squid_Game"},
    {7, "Land"},
    {8, "Dust"},
    {9, "Mansion"},
    {10, "ChoosedMap"},
}};

// The marker on a placeholder scene's root object "PlaceholderScene".
class PlaceholderSceneMarker final : public engine::Component {
public:
    std::string sceneName;
};

// Keeps the registrations linked in; returns the list.
const std::array<PlaceholderScene, 10>& Link();

}  // namespace Korvi::Placeholders
