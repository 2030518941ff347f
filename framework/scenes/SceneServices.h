#pragma once
// SceneServices: what scene management needs from modules built above it: the service message shown
// while bytes download and the no-connection warning (dialogs), the current language
// (localization), the analytics screen event, and the input event system (canvas construction).
// Each has a small default so that transitions run on their own; the module that owns a service
// installs its handler for the current world and replaces the default (the dialogs:
// Korvi::UiServices::Install, at start-up).
//
// Defaults: no service message; a warning line for the no-connection warning; English; an
// Analytics-channel line for the screen event; an "EventSystem" object in the active scene when
// none works.
//
// Main thread only; per world.

#include <functional>
#include <memory>
#include <string>

#include "framework/core/Languages.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/UiTypes.h"

namespace Korvi::SceneManagement {

// A shown service message. The shower keeps it; dropping the last reference does not hide it.
class IServiceMessage {
public:
    virtual ~IServiceMessage() = default;
    virtual void SetText(std::string text) = 0;
    // Hides it at once; later calls do nothing.
    virtual void Hide() = 0;
};

struct ServiceMessageRequest {
    std::string text;
    // False: stays until hidden.
    bool autoHide = false;
    // Where on the screen, as a normalised anchor (0.5, 0) = lower centre.
    engine::Vector2 anchor{0.5f, 0.f};
    engine::TextAnchor alignment = engine::TextAnchor::UpperRight;
};

class SceneServices {
public:
    struct Handlers {
        std::function<std::shared_ptr<IServiceMessage>(const ServiceMessageRequest&)> showServiceMessage;
        std::function<void()> showNoConnection;
        std::function<Languages::Language()> currentLanguage;
        std::function<void(const std::string&)> logScreen;
        std::function<void()> checkEventSystem;
    };

    // Installs the current world's handlers; empty members keep what was installed before.
    static void Install(Handlers handlers);
    // Back to the defaults.
    static void Reset();

    // Shows a service message; null when the handler could not show one.
    static std::shared_ptr<IServiceMessage> ShowServiceMessage(const ServiceMessageRequest& request);
    static void ShowNoConnection();
    static Languages::Language CurrentLanguage();
    static void LogScreen(const std::string& screen);
    // Makes sure an input event system exists.
    static void CheckEventSystem();
};

}  // namespace Korvi::SceneManagement
