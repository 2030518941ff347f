#include "game/ui/SceneMusic.h"

#include "framework/audio/AudioControllerBase.h"
#include "game/common/NetworkNames.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {

namespace {

struct Installed {
    bool done = false;
};
engine::WorldLocal<Installed> g_installed;

void OnActiveSceneChanged(engine::Scene /*previous*/, engine::Scene current) {
    const std::string track = SceneMusic::TrackFor(current.Name());
    if (track.empty()) return;
    engine::GameObject::Create("SceneMusic")->AddComponent<SceneMusic>().track = track;
}

}  // namespace

std::string SceneMusic::TrackFor(std::string_view scene) {
    if (scene == "MainMenu" || scene == names::kChoosedMap) return kMenuTrack;
    for (std::string_view map : {"Desert", "Squid_Game", "Land", "Dust", "Mansion"})
        if (scene == map) return kMapTrackPrefix + std::string(map);
    return {};
}

void SceneMusic::Update() {
    using Korvi::Audio::AudioControllerBase;
    // Sounds wait while the scene change still covers the screen.
    if (!AudioControllerBase::IsValidPlay()) return;
    // The same track with duplicates off goes on playing (menu to lobby); another one replaces
    // what plays (the music group plays one sound at a time).
    AudioControllerBase::PlayMusic(track, 1.f, true);
    engine::Destroy(&gameObject());
}

void SceneMusic::Install() {
    if (g_installed.Get().done) return;
    g_installed.Get().done = true;
    engine::SceneManager::ActiveSceneChanged().AddUnique(
        engine::Delegate<engine::Scene, engine::Scene>::Static<&OnActiveSceneChanged>());
}

}  // namespace game
