#pragma once
// UiServices: puts the UI services in place for the current world, before Boot::Start:
// - the default templates "WarningPanel" and "ServiceMessage" and the sprite "Nointernet", unless
//   the application registered its own;
// - the scene loader's services: its download message is the ServiceMessage, its no-connection
//   warning the WarningPanel, its input event system the canvas constructor's;
// - the pause start-up hook (linked in here);
// - the internet probe, when an address is given (and, when asked, a short notice in the service
//   message whenever it finds the connection gone or back).
//
// The template factories are public so that an application can register them under the same
// paths with its own additions. Main thread only.

#include <memory>
#include <string>

#include "framework/ui/Connectivity.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace Korvi {

class UiServices {
public:
    static constexpr const char* kOfflineNotice = "No internet connection";
    static constexpr const char* kOnlineNotice = "Connected to the internet again";
    static constexpr float kNoticeSeconds = 4.f;

    struct Options {
        // Probe settings; an empty address starts no probe (the reachability stays as it is).
        InternetProbe::Settings probe;
        // Says in the service message when the probe finds the connection gone or back.
        bool announceReachability = false;
    };

    static void Install(Options options);
    static void Install();
    // The default templates and the no-connection sprite, where none is registered yet.
    static void RegisterResources();

    // Template factories.
    static void BuildWarningPanel(engine::GameObject& root);
    static void BuildServiceMessage(engine::GameObject& root);
    // The no-connection sprite: a WiFi sign struck through, drawn in code.
    static void AddNoConnectionSprite();
    // The sprite "Nointernet" of the current world (drawn and added on first use).
    static std::shared_ptr<const engine::Sprite> NoConnectionSprite();
};

}  // namespace Korvi
