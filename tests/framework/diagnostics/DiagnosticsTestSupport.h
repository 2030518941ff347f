#pragma once
// The diagnostics tests' world: a landscape phone screen in the game's main menu (the build list
// holds placeholders of the game's scenes), the menu's own extensions only (the framework's are
// switched off unless a test asks for them), and helpers to open the menu and let it build.

#include <gtest/gtest.h>

#include <string>

#include "framework/diagnostics/AccessGate.h"
#include "framework/diagnostics/HiddenInformation.h"
#include "framework/diagnostics/HiddenMenuExtension.h"
#include "framework/diagnostics/HiddenWindow.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace diagtest {

// The first component of type T among the active scene's objects and the service host, or null.
template <class T>
T* FindInScene() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

class DiagnosticsFixture : public fwtest::WorldFixture {
protected:
    DiagnosticsFixture() {
        game::support::RegisterGameScenePlaceholders();
        engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
        engine::Platform::Facts().screen.SetSize(1280, 720);
        Korvi::HiddenMenuExtensions::SetBuiltInEnabled(false);
        Enter("MainMenu");
    }

    static void Enter(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        engine::SceneManager::RunPendingLoads();
    }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().Name(); }

    // The menu opened at once (as inside the editor) from the active scene, built to its end.
    Korvi::HiddenWindow& OpenMenu() {
        const std::string back = ActiveScene();
        Korvi::HiddenWindow& window = Korvi::HiddenWindow::Open(back);
        Build(window);
        return window;
    }
    void Build(Korvi::HiddenWindow& window) {
        for (int i = 0; i < 10 && !window.Built(); ++i)
            Tick();
        EXPECT_TRUE(window.Built());
    }
};

}  // namespace diagtest
