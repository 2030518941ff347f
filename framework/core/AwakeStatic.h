#pragma once
// The start-up gate. The framework has no entry point of its own: its services come into being
// from start-up hooks that the engine runs in two phases (engine/scene/StartupHooks.h):
//
//   BeforeSceneLoad  the splash movie and the store update check; not gated.
//   (the engine loads the zero scene "InitScene")
//   AfterSceneLoad   in this order: scene loader, pause handling, localization, ads manager,
//                    the game's banner lifecycle (all gated), then analytics (not gated).
//
// A gated hook begins with AwakeStatic::Done(own name), which throws SkipAwakeStatic when the
// project settings switch static start-up off (static_awake_initialization false): the engine
// reports "by Korvi Settings." for that hook and the rest of it does not run. AwakeStaticHook
// registers a gated hook so that it cannot forget the gate.

#include <functional>
#include <string>
#include <string_view>

#include "framework/core/KorviException.h"
#include "platform/engine/scene/StartupHooks.h"

namespace Korvi {

class AwakeStatic {
public:
    // Thrown by Done when static start-up is switched off. Its stack trace, source and help link
    // read as empty strings, and setting them has no effect.
    class SkipAwakeStatic final : public Exception {
    public:
        static constexpr std::string_view kMessage = "by Korvi Settings.";
        SkipAwakeStatic() : Exception(std::string(kMessage)) {}
        std::string StackTrace() const override { return {}; }
        std::string Source() const override { return {}; }
        void SetSource(std::string) override {}
        std::string HelpLink() const override { return {}; }
        void SetHelpLink(std::string) override {}
    };

    // The gate of the current world: true until the project settings load, then their
    // static_awake_initialization.
    static bool enabled();
    static void SetEnabled(bool on);

    // Returns when the gate is open, otherwise throws SkipAwakeStatic. Loads the project settings
    // first (when nothing has loaded them yet), so the gate always reflects them. `target` names
    // the calling hook, for readers only.
    static void Done(std::string_view target);
};

// Order keys of the framework's start-up hooks: the hooks of a phase run in this order.
namespace StartupOrder {
// BeforeSceneLoad
inline constexpr int SplashMovie = 100;
inline constexpr int InAppUpdate = 200;
// AfterSceneLoad
inline constexpr int SceneLoaderBase = 100;
inline constexpr int PauseManager = 200;
inline constexpr int InitLocalization = 300;
inline constexpr int AdsManager = 400;
inline constexpr int SmallBannerLifecycle = 500;
inline constexpr int Analytics = 600;
}  // namespace StartupOrder

// Registers, at static-initialisation time, a start-up hook of the AfterSceneLoad phase that passes
// the gate first:
//   static Korvi::AwakeStaticHook hook(Korvi::StartupOrder::PauseManager, "PauseManager.StaticAwake",
//                                      [] { ... });
class AwakeStaticHook {
public:
    AwakeStaticHook(int order, std::string name, std::function<void()> hook);
};

}  // namespace Korvi
