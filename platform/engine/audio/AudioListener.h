#pragma once
// AudioListener: the ears of the world, at its object's position and facing its forward. The
// first enabled listener (in the order they were enabled) is the one heard; without one the
// world listens from the origin facing +Z. The static functions are the world's global volume
// and pause. Main thread only.

#include "platform/engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    ~AudioListener() override;

    // The current world's global volume, 0..1 (clamped), applied to every source.
    static float Volume();
    static void SetVolume(float volume);
    // The current world's global pause: every source that does not ignore the listener pause
    // holds where it is (one-shots too), and sounds started meanwhile start held.
    static bool IsPaused();
    static void SetPaused(bool paused);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

}  // namespace engine
