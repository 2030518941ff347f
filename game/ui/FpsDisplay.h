#pragma once
// The frame-time display: the smoothed frame time and the rate it makes, for example
// "20.0 ms (50 fps)", refreshed every `interval` seconds while the player's switch
// ("SHOW_FRAME_TIME", off unless stored as 1) is on; hidden otherwise.

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class FpsDisplay final : public engine::Component {
public:
    static constexpr const char* kShowKey = "SHOW_FRAME_TIME";

    engine::Ref<engine::Text> text;
    float interval = 0.5f;  // seconds between two refreshes
    float timer = 0.f;
    float deltaTime = 0.f;  // smoothed frame time, seconds

    void Update() override;
    // One frame of `frameSeconds` (Update passes the frame's unscaled time).
    void Step(float frameSeconds);

    // "{ms:0.0} ms ({fps:0} fps)"; a frame time of 0 (nothing measured yet) shows a rate of 0,
    // not an infinite one.
    static std::string Format(float deltaTime);
    static bool Shown();
    static void SetShown(bool shown);
};

}  // namespace game
