/*
 * Plays a start-up movie by trying three outlets in turn: the player installed for the current
 * world, the platform's splash player, then a log line. A namespace-scope registrar passes Play to
 * the engine for the phase before the first scene loads, so a player must be installed through
 * SetPlayer before Play runs to be asked.
 */
#include "framework/scenes/SplashMovie.h"

#include <utility>

#include "framework/core/AwakeStatic.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "platform/engine/scene/StartupHooks.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/SplashPlayer.h"

namespace Korvi::SceneManagement {

namespace {

struct PlayerState {
    SplashMovie::Player player;
};
engine::WorldLocal<PlayerState> g_player;

engine::StartupHookRegistrar g_splash(engine::StartupPhase::BeforeSceneLoad, StartupOrder::SplashMovie,
                                      "SplashMovie.Play", [] { SplashMovie::Play(); });

}  // namespace

void SplashMovie::Play() {
    const std::string path = KorviSettings::settings().splash_video_path;
    if (path.empty()) return;
    SplashMovieRequest request;
    request.path = path;
    // An empty std::function tests false, so SetPlayer with an empty player leads back to the
    // platform player below.
    if (const Player& player = g_player->player) {
        player(request);
        return;
    }
    if (engine::SplashPlayer::CanShow()) {
        engine::SplashPlayer::Play({.path = request.path,
                                    .background = request.background,
                                    .controlsHidden = request.controlsHidden,
                                    .fillKeepingAspect = request.fillKeepingAspect});
        return;
    }
    KorviDebugExtensions::Log(KorviDebug::Game, "Splash movie " + path + " not played (nothing is drawn)");
}

void SplashMovie::SetPlayer(Player player) {
    g_player->player = std::move(player);
}

}  // namespace Korvi::SceneManagement
