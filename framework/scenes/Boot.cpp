/*
 * Prepares what the engine's start-up relies on, then hands over to engine::StartWorld and returns
 * its result. Without a current world it gives up before anything is registered, while a wrong
 * scene at build index 0 is only reported and the start goes on.
 */
#include "framework/scenes/Boot.h"

#include "framework/core/KorviDebug.h"
#include "framework/scenes/DefaultFadeScreen.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/ServiceFade.h"
#include "framework/scenes/SplashMovie.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/StartupHooks.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"

namespace Korvi {

bool Boot::Start() {
    if (!engine::World::Current()) {
        engine::Log::Error("Boot::Start needs a current world");
        return false;
    }
    // Referenced so that the translation units holding the start-up hooks are linked in.
    static void (*const kHooks[])() = {&SceneManagement::SceneLoaderBase::StaticAwake,
                                       &SceneManagement::SplashMovie::Play};
    (void)kHooks;
    if (engine::SceneManager::BuildSceneName(0) != SceneManagement::SceneLoaderBase::zero_scene)
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    std::string("Boot: the scene at build index 0 must be ") +
                                        std::string(SceneManagement::SceneLoaderBase::zero_scene));
    // Register replaces an existing template, so without this test an application's own fade
    // screen would be lost. It must come before StartWorld, which already brings up the first
    // fading transition.
    if (!engine::Templates::Exists(SceneManagement::ServiceFade::kTemplatePath))
        SceneManagement::DefaultFadeScreen::Register();
    return engine::StartWorld();
}

}  // namespace Korvi
