#pragma once
// SceneOfferBase: an offer that redirects a transition to its own offer scene at most once per
// interval (65 s of game time by default, measured from the offer's completion), only when
// leaving one of the scenes of its ScenesList() and only with a network connection. Its scene
// calls OnComplete() when the user is done; the first change then goes on to the suspended scene.
//
// Derived offers are shared objects (std::make_shared), so that OnComplete can hand themselves
// back to the scene loader.

#include <limits>
#include <memory>
#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Korvi::SceneManagement {

class SceneOfferBase : public ISceneOffer, public std::enable_shared_from_this<SceneOfferBase> {
public:
    static constexpr float default_interval = 65.f;  // seconds of game time

    // Game time of the last completion; the lowest float at first, so the first showing is never
    // held back.
    double last_show_time = static_cast<double>(std::numeric_limits<float>::lowest());
    // Also offer when the transition's target is the scene being left.
    bool allowOnSameScene = false;

    // SceneLoaderBase::GetTargetSceneName().
    static std::string target_scene();

    // ISceneOffer; priority(), OfferScene() and ScenesList() (the scenes the offer may be shown
    // from) are the derived offer's.
    bool IsValid() override { return true; }
    // True without scenes to show from, or when the offer scene is empty, "None" or not in the build.
    bool IsEmpty() override;
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;

    virtual bool CanBeShown(const std::string& current_scene);
    // Seconds of game time between a completion and the next showing.
    virtual float Interval(const std::string& current_scene);
    // What showing does; the default just answers ShownNoAds (the redirect follows in TryShow).
    virtual OfferReply OnShow(const std::string& current_scene);
    // Called by the offer scene when the user is done with it.
    virtual void OnComplete();
    // A hook for derived offers, run at the end of OnComplete.
    virtual OfferReply OnClose() { return OfferReply::Skipped; }

    static bool IsInvalidOfferScene(const std::string& scene_name);
    static bool IsInvalidScenesList(const SceneList& scenes_list);
    bool IsDelayShowPassed(const std::string& current_scene);
};

}  // namespace Korvi::SceneManagement
