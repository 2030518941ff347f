#pragma once
// SplashMovie: the start-up hook run before the first scene loads (not gated, StartupOrder::
// SplashMovie). Reading the splash path loads the project settings, which decide whether the
// gated hooks run. With a path set, the installed player is asked to play the movie full screen on
// a white background, controls hidden, scaled to fill the screen keeping its aspect (cropping).
// Without an installed player, a world that draws frames (a window) plays it with the platform's
// engine::SplashPlayer, over everything while the first scenes load; a headless world only writes
// a log line.

#include <functional>
#include <string>

#include "platform/engine/math/Color.h"

namespace Korvi::SceneManagement {

struct SplashMovieRequest {
    std::string path;
    engine::Color background = engine::Color::White();
    bool controlsHidden = true;
    bool fillKeepingAspect = true;  // scale to cover the screen, cropping what does not fit
};

class SplashMovie {
public:
    using Player = std::function<void(const SplashMovieRequest&)>;

    // The hook: asks the player when KorviSettingsData::splash_video_path is not empty.
    static void Play();
    // Installs the current world's player (empty: the default above).
    static void SetPlayer(Player player);
};

}  // namespace Korvi::SceneManagement
