#pragma once
// Small framework components used by templates and scenes, and the bridge that lets core code
// reach the audio groups without depending on the audio module.

#include <functional>
#include <string>

#include "framework/core/SafeEvent.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace Korvi {

// Turns its object every frame by `speed` degrees about x, y and z (local rotation).
class EndlessRotation final : public engine::Component {
public:
    engine::Vector3 speed{0.f, 0.f, 1.f};  // degrees per frame
    void Update() override;
};

// Destroys its object `seconds` (game time) after OnStart, which a scene binds to an event.
class DestroyWithDelay final : public engine::Component {
public:
    float seconds = 3.f;
    void OnStart();
};

// Marks a template as obsolete: on its first frame it logs an error naming the object, the active
// scene and `comment`, and deactivates its object.
class ObsoletedTemplateComponent final : public engine::Component {
public:
    std::string comment;
    void Start() override;
};

// The application's version check: this application never reports an update.
class CheckVersionModule final : public engine::Component {
public:
    bool IsAvailableUpdateApp() const { return false; }
    // Never raised.
    SafeEvent<void(std::string)> OnVersionChecked;
};

class AudioCoreBridge {
public:
    // Sets HandleTimeScale of every audio group to `handle` through the installed handler; any
    // failure is ignored.
    static void ChangeHandleTimeScaleForAudio(bool handle);
    // Installed by the audio controller for the current world.
    static void SetHandler(std::function<void(bool)> handler);
};

}  // namespace Korvi
