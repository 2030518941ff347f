#pragma once
// The game's scenes by build index, and the one way the game changes scenes outside the room's
// map load: a thin layer over the framework's SceneLoaderBase that speaks in `Scenes` values.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/AdTypes.h"
#include "framework/core/Callback.h"
#include "framework/core/KorviSettingsData.h"
#include "framework/core/SafeEvent.h"
#include "framework/scenes/TransitionHandler.h"
#include "platform/engine/scene/SceneManager.h"

namespace Korvi {

// A value's name is the scene's name; the value is its build index (there is no scene 3).
enum class Scenes : int {
    None = 0,
    MainMenu = 1,
    RateMeScene = 2,
    NewAdsDemo = 4,
    Desert = 5,
    Squid_Game = 6,
    Land = 7,
    Dust = 8,
    Mansion = 9,
    ChoosedMap = 10,
};

struct NamedScene {
    Scenes value;
    std::string_view name;
};
// Every value with its name, by build index (None first): the game's build list.
inline constexpr std::array<NamedScene, 10> kSceneList = {{
    {Scenes::None, "None"},
    {Scenes::MainMenu, "MainMenu"},
    {Scenes::RateMeScene, "RateMeScene"},
    {Scenes::NewAdsDemo, "NewAdsDemo"},
    {Scenes::Desert, "Desert"},
    {Scenes::Squid_Game, "Squid_Game"},
    {Scenes::Land, "Land"},
    {Scenes::Dust, "Dust"},
    {Scenes::Mansion, "Mansion"},
    {Scenes::ChoosedMap, "ChoosedMap"},
}};

// "None" for a value outside the enumeration.
std::string_view SceneName(Scenes scene);
// The value named exactly `name`; None for any other name.
Scenes SceneFromName(std::string_view name);

class SceneLoader {
public:
    using SwitchResult = SceneManagement::SwitchResult;

    // Each converts the value to its scene name and calls SceneLoaderBase's operation of the same
    // shape; the result is that operation's (the active transition and whether it was accepted).
    static SwitchResult SwitchToScene(Scenes target_scene, float fade_duration = -1.f);
    static SwitchResult SwitchToScene(Scenes target_scene, float fade_duration,
                                      engine::LoadSceneMode scene_load_mode);
    static SwitchResult SwitchToScene(Scenes target_scene, TransitionMethod transition_type,
                                      float fade_duration = -1.f,
                                      engine::LoadSceneMode scene_load_mode = engine::LoadSceneMode::Single);

    // Fades out and back in without changing the scene; `on_screen_obscured` runs in the dark.
    // With `show_ads` an interstitial is asked for while the screen is covered.
    static SwitchResult SimulateTransition(Action on_screen_obscured, bool show_ads = true,
                                           float override_duration = -1.f);

    // The active scene as a value; None for a scene outside the enumeration.
    static Scenes GetCurrentScene();

    // Sets the banner position to `pos`; with a value in `visible`, shows (true) or hides (false)
    // the small banner.
    static void OverrideBannerSettings(std::optional<bool> visible = std::nullopt,
                                       ADS::AdPosition pos = ADS::AdPosition::Undefined);

    // Raised (from, to) when the active scene changes, names outside the enumeration as None.
    // The engine notification is listened to only while this has subscribers: subscribe and
    // unsubscribe through these two.
    static Callback<Scenes, Scenes> AddSceneLoaded(Callback<Scenes, Scenes> callback);
    static bool RemoveSceneLoaded(const Callback<Scenes, Scenes>& callback);
    static int SceneLoadedCount();
};

}  // namespace Korvi
