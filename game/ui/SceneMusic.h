#pragma once
// The music of each scene: the menu theme in the main menu and the lobby (it goes on playing
// between the two), a track of its own on each map. Install() follows the active scene; the track
// starts once the audio controller lets sounds play again after the scene change.

#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace game {

class SceneMusic final : public engine::Component {
public:
    static constexpr const char* kMenuTrack = "MenuMusic";
    // "Music_" + the map's scene name.
    static constexpr const char* kMapTrackPrefix = "Music_";

    std::string track;

    void Update() override;

    // The track of scene `scene`; empty for a scene without music of its own (the music playing
    // goes on).
    static std::string TrackFor(std::string_view scene);
    // Follows the active scene from now on, in the current world (once however often called).
    static void Install();
};

}  // namespace game
