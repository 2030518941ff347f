/*
 * Picks the sleep timeout for the scene being entered and replies Skipped; the checks IsEmpty and
 * IsValid can set the timeout too, so neither is a plain query.
 */
#include "framework/scenes/SleeplessSceneBaseOffer.h"

#include "platform/engine/system/Platform.h"

namespace Korvi::SceneManagement {

void SleeplessSceneBaseOffer::SetNeverSleep(bool neverSleep) {
    engine::Screen::SetSleepTimeout(neverSleep ? engine::SleepTimeout::NeverSleep : kSleepTimeoutSeconds);
}

bool SleeplessSceneBaseOffer::IsEmpty() {
    if (IsNeverSleepScreen()) {
        SetNeverSleep(true);
        return true;
    }
    // A null list counts as empty.
    const SceneList scenes = ScenesList();
    return !scenes || scenes->empty();
}

bool SleeplessSceneBaseOffer::IsValid() {
    const SceneList scenes = ScenesList();
    if (scenes && !scenes->empty()) return true;
    SetNeverSleep(false);
    return false;
}

bool SleeplessSceneBaseOffer::IsNotSleep(const std::string& target_scene) {
    return SceneListContains(ScenesList(), target_scene);
}

OfferReply SleeplessSceneBaseOffer::TryShow(const std::string& current_scene,
                                            const std::string& target_scene) {
    // Re-entering the current scene leaves the timeout unchanged; this comparison is
    // case-sensitive.
    if (current_scene != target_scene) SetNeverSleep(IsNotSleep(target_scene));
    return OfferReply::Skipped;
}

}  // namespace Korvi::SceneManagement
