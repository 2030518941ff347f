#pragma once
// The match's settings panel: four switches, each of which turns its feature off while it is on
// (chat, voice chat, music, sounds). Music and sounds act on the audio groups' volumes for this
// scene only: the volumes found at the panel's start come back when a switch is turned off again
// and when the scene ends. While the panel is shown the small banner is hidden.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Toggle;
}

namespace game {

class GameSettings final : public engine::Component {
public:
    engine::Ref<engine::Toggle> _chatToggle;
    engine::Ref<engine::Toggle> _voiceChatToggle;
    engine::Ref<engine::Toggle> _musicToggle;
    engine::Ref<engine::Toggle> _soundToggle;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetChatState(bool on);
    void SetVoiceChatState(bool on);
    void SetMusicState(bool on);
    void SetSoundsState(bool on);

    // The group volumes captured at the start (empty before it).
    const std::vector<float>& CapturedVolumes() const { return captured_; }

private:
    void Capture();
    void Restore();
    // The captured volume of group `index` (1 before the capture).
    float Captured(int index) const;
    static bool IsOn(const engine::Ref<engine::Toggle>& toggle);

    std::vector<float> captured_;
    bool started_ = false;
    bool bannerHidden_ = false;
};

}  // namespace game
