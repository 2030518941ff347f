#pragma once
// SceneLoaderBase: the one entry point through which the application changes scenes. It holds at
// most one active transition, the loadables that must finish before the next scene is shown, and
// the registry of scene offers; it raises the screen-obscured and load-progress events, remembers
// the previous and the suspended scene, and at start-up switches from the zero scene "InitScene" to
// the first real scene at the end of the first frame (its start-up hook runs at
// StartupOrder::SceneLoaderBase, behind the AwakeStatic gate).
//
// Scenes loaded straight through the engine (the room's map scene, loaded by the network layer)
// are accepted: the loader only reads the active scene, so its queries follow such a load, and the
// next switch leaves that scene as any other. Whoever loads that way waits while IsLoadingLevel()
// is true (WaitWhileLoadingLevel()), so that it never races a running transition.
//
// Static per world; main thread only. The game derives its own loader (scene enumeration,
// scene-changed event) from these operations.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/KorviSettingsData.h"
#include "framework/core/SafeEvent.h"
#include "framework/scenes/ILoadable.h"
#include "framework/scenes/ISceneOffer.h"
#include "framework/scenes/TransitionHandler.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/scene/SceneManager.h"

namespace Korvi::SceneManagement {

// OnLoadProgressChange: a multicast event carrying the load progress (0..1). Raising walks a
// snapshot; a subscriber that throws is logged as a caught exception on the SceneLoader channel
// ("OnLoadProgressChange") and the others still run.
class LoadProgressEvent {
public:
    Callback<float> Add(Callback<float> callback);
    bool Remove(const Callback<float>& callback);
    Callback<float> operator+=(Callback<float> callback) { return Add(std::move(callback)); }
    LoadProgressEvent& operator-=(const Callback<float>& callback) {
        Remove(callback);
        return *this;
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Invoke(float percent);

private:
    struct Entry {
        Callback<float> callback;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

class SceneLoaderBase {
public:
    static constexpr std::string_view zero_scene = "InitScene";
    static constexpr std::string_view none_scene = "None";
    static constexpr std::string_view transition_simulation = "Simulation-Scene";

    // ----- switching. Each returns the active transition after the call and whether this request
    // was accepted (see SwitchResult).

    // A default transition (TransitionHandlerMain) with both fades of `fade_duration` seconds
    // (negative: the project's transition_duration).
    static SwitchResult SwitchToScene(std::string target_scene, float fade_duration = -1.f);
    // `scene_load_mode` has no effect: the target always replaces the loaded scenes.
    static SwitchResult SwitchToScene(std::string target_scene, float fade_duration,
                                      engine::LoadSceneMode scene_load_mode);
    // Default is replaced by the project's transition_method; None fades in 0 s, Tween in
    // `fade_duration`. Always a TransitionHandlerMain.
    static SwitchResult SwitchToScene(std::string target_scene, TransitionMethod transition_type,
                                      float fade_duration = -1.f,
                                      engine::LoadSceneMode scene_load_mode = engine::LoadSceneMode::Single);
    // A TransitionViaEmpty with the project's fade duration.
    static SwitchResult SwitchViaEmpty(std::string target_scene);
    // Fade out and back in without changing the scene; in the dark `show_ads` (may be empty) is
    // asked to show an ad, and `on_screen_obscured` runs as the screen starts to uncover.
    static SwitchResult SimulateTransition(Action on_screen_obscured, Action show_ads,
                                           float override_duration = -1.f);
    // The same, asking the offers as for leaving the pseudo-scene `name`.
    static SwitchResult SimulateTransition(std::string name, Action on_screen_obscured,
                                           float override_duration = -1.f);
    // One transition at a time: refused with an error line while one is active (the running one is
    // returned), or when the handler refuses itself (none is returned). Takes shared ownership.
    static SwitchResult ApplyTransition(std::shared_ptr<TransitionHandler> handler);
    static SwitchResult SwithToFirstScene();

    static std::string first_scene();
    static float transition_duration();

    // ----- scene information

    static std::string GetCurrentSceneName();
    static std::string GetStringCurrentScene() { return GetCurrentSceneName(); }
    // The active scene's name equals `scene_name` ignoring case, or the active scene is the build's
    // first scene (index 0) and `scene_name` is "None" ignoring case.
    static bool IsSceneActive(std::string_view scene_name);
    // A loaded scene (the persistent one excluded) has that name.
    static bool IsSceneLoaded(std::string_view scene_name);
    // The active transition's target, or the current scene when none runs.
    static std::string GetTargetSceneName();
    // Changes the active transition's target. Refused with an error line without a transition,
    // for an empty or "None" name, and once the transition has requested its scene load.
    static bool SetTargetScene(std::string scene);
    static std::string GetSuspendedSceneName();
    static std::string GetPreviousSceneName();
    static bool IsLoadingLevel();
    static std::shared_ptr<TransitionHandler> GetTransitionHandler();
    // A wait for routines (for code that loads scenes straight through the engine): until no
    // transition is active.
    static engine::Wait WaitWhileLoadingLevel();

    // ----- events

    static SafeEvent<void()>& OnScreenObscured();
    static LoadProgressEvent& OnLoadProgressChange();
    // Logs "Call Screen Obscured event", then raises OnScreenObscured.
    static void ScreenObscured();
    static void ChangeLoadProgress(float percent);
    // Clears the active transition when it is `handler` (logs "Complete <type>: <target>"); a call
    // from any other transition changes nothing.
    static void CompleteTransition(const TransitionHandler& handler);

    // ----- loadables

    // Appends it unless it is null, done or already listed.
    static void AddLoadable(std::shared_ptr<ILoadable> loadable);
    // When not null and not done: RemoveLoadable(its identifier).
    static void RemoveLoadable(const std::shared_ptr<ILoadable>& loadable);
    // Disposes and removes every entry with that identifier; nothing for "".
    static void RemoveLoadable(const std::string& identifier);
    template <class T>
    static std::shared_ptr<T> FindLoadable() {
        for (const auto& l : Loadables())
            if (auto t = std::dynamic_pointer_cast<T>(l)) return t;
        return nullptr;
    }
    // Some entry is not done; otherwise empties the list and answers false.
    static bool IsResourcesAreWaiting();
    // A new resource-loading routine when resources are waiting; otherwise null (with a log line).
    static std::shared_ptr<engine::IEnumerator> LoadResourcesAction();
    // Takes that entry out of the pending list without disposing it.
    static void ForgetLoadable(const std::shared_ptr<ILoadable>& loadable);
    // The pending list, in order of addition (a copy).
    static std::vector<std::shared_ptr<ILoadable>> Loadables();

    // ----- scene offers

    // Ignored for null and empty offers and for one already registered; registers the automatic
    // offers first when the registry does not exist yet; keeps the list sorted by priority.
    static void AddOffer(std::shared_ptr<ISceneOffer> offer);
    static void RemoveOffer(const std::shared_ptr<ISceneOffer>& offer);
    template <class T>
    static void RemoveOffers() {
        RemoveOffersIf([](ISceneOffer& o) { return dynamic_cast<T*>(&o) != nullptr; });
    }
    template <class T>
    static std::shared_ptr<T> FindOffer() {
        for (const auto& o : Offers())
            if (auto t = std::dynamic_pointer_cast<T>(o)) return t;
        return nullptr;
    }
    static bool HasOffer(const ISceneOffer* offer);
    // The registered offers by ascending priority (registers the automatic ones first; a copy).
    static std::vector<std::shared_ptr<ISceneOffer>> Offers();
    // Asked by transitions once the screen is covered: the offers from the highest priority down
    // until one does not skip.
    static OfferReply CheckAllOffers(const std::string& current_scene, const std::string& target_scene);

    // ----- start-up

    // The start-up hook run after the first scene has loaded: when it is the zero scene, switches to
    // first_scene() at the end of the frame.
    static void StaticAwake();

private:
    friend class LoadResources;
    static void RemoveOffersIf(const std::function<bool(ISceneOffer&)>& match);
    static void ClearLoadables();
};

}  // namespace Korvi::SceneManagement
