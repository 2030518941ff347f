/*
 * Decides whether a running scene change is diverted to an offer's own scene. TryShow goes through
 * its refusals in order, lets OnShow act, and then rewrites the active transition's target through
 * SceneLoaderBase. OnComplete later restarts the interval by stamping last_show_time, which the
 * next TryShow reads, and hands the offer to SceneOfferExtension.
 */
#include "framework/scenes/SceneOfferBase.h"

#include "framework/core/EditorBridge.h"
#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/AsciiText.h"
#include "platform/engine/system/Platform.h"

namespace Korvi::SceneManagement {

std::string SceneOfferBase::target_scene() {
    return SceneLoaderBase::GetTargetSceneName();
}

bool SceneOfferBase::IsInvalidOfferScene(const std::string& scene_name) {
    if (scene_name.empty() || engine::EqualsIgnoreCaseAscii(scene_name, SceneLoaderBase::none_scene))
        return true;
    return engine::SceneManager::BuildIndexOf(scene_name) < 0;
}

bool SceneOfferBase::IsInvalidScenesList(const SceneList& scenes_list) {
    return !scenes_list || scenes_list->empty();
}

bool SceneOfferBase::IsEmpty() {
    // Tested first, so an offer without scenes is empty before its offer scene is looked up or any
    // error is logged.
    if (IsInvalidScenesList(ScenesList())) return true;
    const std::string offer_scene = OfferScene();
    if (EditorBridge::isEditor() && !offer_scene.empty() &&
        engine::SceneManager::BuildIndexOf(offer_scene) < 0)
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    ShortTypeName(typeid(*this)) + ": scene " + offer_scene +
                                        " in build not found and offer logic is disabled.");
    return IsInvalidOfferScene(offer_scene);
}

bool SceneOfferBase::CanBeShown(const std::string& current_scene) {
    if (engine::Application::GetInternetReachability() == engine::NetworkReachability::NotReachable)
        return false;
    return SceneListContains(ScenesList(), current_scene);
}

float SceneOfferBase::Interval(const std::string& /*current_scene*/) {
    return default_interval;
}

bool SceneOfferBase::IsDelayShowPassed(const std::string& current_scene) {
    // Strictly greater: with a completion at 100 s and an interval of 65 s, 165 s is still too
    // early. The sum is made in double, so the initial lowest float stays an ordinary finite
    // number.
    return engine::Time::GameTime() > last_show_time + static_cast<double>(Interval(current_scene));
}

OfferReply SceneOfferBase::OnShow(const std::string& /*current_scene*/) {
    return OfferReply::ShownNoAds;
}

OfferReply SceneOfferBase::TryShow(const std::string& current_scene, const std::string& target) {
    const std::string offer_scene = OfferScene();
    if (target == offer_scene) {
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    "You can't call transition to " + offer_scene +
                                        "! You must configure offer handler in CustomSettings scripts.");
        return OfferReply::Skipped;
    }
    // Leaving the offer scene itself must not raise the same offer again.
    if (current_scene == offer_scene || (!allowOnSameScene && current_scene == target))
        return OfferReply::Skipped;
    if (!IsDelayShowPassed(current_scene) || !CanBeShown(current_scene)) return OfferReply::Skipped;
    const OfferReply reply = OnShow(current_scene);
    if (reply == OfferReply::Skipped) return OfferReply::Skipped;
    // Needs an active transition that has not yet requested its scene load, since SetTargetScene
    // refuses otherwise.
    SceneLoaderBase::SetTargetScene(offer_scene);
    return reply;
}

void SceneOfferBase::OnComplete() {
    // Stamped before the hand-over, so a transition started from there already finds the interval
    // running.
    last_show_time = engine::Time::GameTime();
    // The lock gives null for an object no shared_ptr owns; OnClose still runs in that case.
    if (const std::shared_ptr<SceneOfferBase> self = weak_from_this().lock())
        SceneOfferExtension::CompleteOffer(self);
    else
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    ShortTypeName(typeid(*this)) + " must be made with std::make_shared");
    OnClose();
}

}  // namespace Korvi::SceneManagement
