/*
 * Puts a typed layer of Scenes values over the name-based scene loader and republishes the
 * engine's active-scene change with those values. Requests turn a value into a name through
 * SceneName, and notifications turn names back through SceneFromName. Subscribers live in
 * per-world state, and the engine event is hooked just while that list is not empty.
 */
#include "game/common/Scenes.h"

#include <utility>

#include "framework/ads/AdsManager.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {
namespace {

using SceneManagement::SceneLoaderBase;

// The flag records whether the engine handler is attached, and Listen is the one place that
// changes it.
struct SceneLoadedState {
    SafeEvent<void(Scenes, Scenes)> event;
    bool listening = false;
};
engine::WorldLocal<SceneLoadedState> g_sceneLoaded;

void OnActiveSceneChanged(engine::Scene from, engine::Scene to) {
    // A scene that is not in the list reaches subscribers as Scenes::None.
    g_sceneLoaded.Get().event.Invoke(SceneFromName(from.Name()), SceneFromName(to.Name()));
}

void Listen(bool on) {
    SceneLoadedState& s = g_sceneLoaded.Get();
    // Makes repeated requests harmless: a second subscriber must not attach the handler again, or
    // one scene change could be reported twice.
    if (s.listening == on) return;
    s.listening = on;
    // Built from the same static function both times, so the removal names the handler that was
    // added.
    auto handler = engine::Delegate<engine::Scene, engine::Scene>::Static<&OnActiveSceneChanged>();
    if (on)
        engine::SceneManager::ActiveSceneChanged() += handler;
    else
        engine::SceneManager::ActiveSceneChanged() -= handler;
}

}  // namespace

std::string_view SceneName(Scenes scene) {
    // The first matching entry wins, so values and names in the list need to be unique for a scene
    // to survive the trip to a name and back.
    for (const NamedScene& s : kSceneList)
        if (s.value == scene) return s.name;
    return "None";
}

Scenes SceneFromName(std::string_view name) {
    for (const NamedScene& s : kSceneList)
        if (s.name == name) return s.value;
    return Scenes::None;
}

SceneLoader::SwitchResult SceneLoader::SwitchToScene(Scenes target_scene, float fade_duration) {
    return SceneLoaderBase::SwitchToScene(std::string(SceneName(target_scene)), fade_duration);
}

SceneLoader::SwitchResult SceneLoader::SwitchToScene(Scenes target_scene, float fade_duration,
                                                     engine::LoadSceneMode scene_load_mode) {
    return SceneLoaderBase::SwitchToScene(std::string(SceneName(target_scene)), fade_duration,
                                          scene_load_mode);
}

SceneLoader::SwitchResult SceneLoader::SwitchToScene(Scenes target_scene, TransitionMethod transition_type,
                                                     float fade_duration,
                                                     engine::LoadSceneMode scene_load_mode) {
    return SceneLoaderBase::SwitchToScene(std::string(SceneName(target_scene)), transition_type,
                                          fade_duration, scene_load_mode);
}

SceneLoader::SwitchResult SceneLoader::SimulateTransition(Action on_screen_obscured, bool show_ads,
                                                          float override_duration) {
    // Stays empty when no ad is wanted, and the base loader receives it either way.
    Action ads;
    if (show_ads) ads = [] { AdsManager::ShowInterstitial(); };
    return SceneLoaderBase::SimulateTransition(std::move(on_screen_obscured), std::move(ads),
                                               override_duration);
}

Scenes SceneLoader::GetCurrentScene() {
    return SceneFromName(SceneLoaderBase::GetCurrentSceneName());
}

void SceneLoader::OverrideBannerSettings(std::optional<bool> visible, ADS::AdPosition pos) {
    // The position is applied even when visibility is left unset; an empty `visible` keeps the
    // banner shown or hidden as it was.
    AdsManager::SetBannerPosition(pos);
    if (!visible) return;
    if (*visible)
        AdsManager::ShowSmallBanner();
    else
        AdsManager::HideSmallBanner();
}

Callback<Scenes, Scenes> SceneLoader::AddSceneLoaded(Callback<Scenes, Scenes> callback) {
    SceneLoadedState& s = g_sceneLoaded.Get();
    Callback<Scenes, Scenes> added = s.event.Add(std::move(callback));
    // Decided by the count after adding, so the engine event is hooked only if the list really
    // holds a callback.
    if (s.event.Count() > 0) Listen(true);
    return added;
}

bool SceneLoader::RemoveSceneLoaded(const Callback<Scenes, Scenes>& callback) {
    SceneLoadedState& s = g_sceneLoaded.Get();
    const bool removed = s.event.Remove(callback);
    // The last removal unhooks the engine event. Removing an unknown callback while others remain
    // changes nothing here.
    if (s.event.Count() == 0) Listen(false);
    return removed;
}

int SceneLoader::SceneLoadedCount() {
    return g_sceneLoaded.Get().event.Count();
}

}  // namespace Korvi
