/*
 * Passes the configured movie path to the current world's player at start-up, or logs it when
 * there is no player.
 */
#include "framework/scenes/SplashMovie.h"

#include <utility>

#include "framework/core/AwakeStatic.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "platform/engine/scene/StartupHooks.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::SceneManagement {

namespace {

struct PlayerState {
    SplashMovie::Player player;
};
engine::WorldLocal<PlayerState> g_player;

// The static object registers the hook during static initialisation, so no other code has to call
// Play.
engine::StartupHookRegistrar g_splash(engine::StartupPhase::BeforeSceneLoad, StartupOrder::SplashMovie,
                                      "SplashMovie.Play", [] { SplashMovie::Play(); });

}  // namespace

void SplashMovie::Play() {
    const std::string path = KorviSettings::settings().splash_video_path;
    if (path.empty()) return;
    SplashMovieRequest request;
    request.path = path;
    // An empty std::function tests false, so passing one to SetPlayer brings back the log line.
    if (const Player& player = g_player->player) {
        player(request);
        return;
    }
    KorviDebugExtensions::Log(KorviDebug::Game, "Splash movie " + path + " (no video player in this build)");
}

void SplashMovie::SetPlayer(Player player) {
    g_player->player = std::move(player);
}

}  // namespace Korvi::SceneManagement
