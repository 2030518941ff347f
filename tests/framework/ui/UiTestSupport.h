#pragma once
// The UI services tests' world: the default service templates and the no-connection sprite
// registered, and helpers to press keys and click panels.

#include "framework/ui/UiServices.h"
#include "framework/ui/WarningPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace uitest {

class UiFixture : public fwtest::WorldFixture {
protected:
    UiFixture() { Korvi::UiServices::RegisterResources(); }

    void Press(engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        Tick();
        engine::InputFeed::KeyUp(key);
        Tick();
    }
    static bool Visible(const Korvi::WarningPanel& panel) { return panel.gameObject().ActiveInHierarchy(); }
    static bool Active(const engine::Button* button) { return button && button->gameObject().ActiveSelf(); }
    // A dialogue panel of type T on "name", with its scaling "Box" and its "Blocker", woken as
    // a scene wakes it (fields set before its first enabling).
    template <class T>
    T& MakeDialogue(const char* name) {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->SetActive(false);
        engine::RectTransform::Ensure(*root);
        engine::GameObject* box = engine::GameObject::Create("Box");
        box->transform().SetParent(&root->transform(), false);
        engine::GameObject* blocker = engine::GameObject::Create("Blocker");
        blocker->transform().SetParent(&root->transform(), false);
        auto& panel = root->AddComponent<T>();
        panel.pannel = &engine::RectTransform::Ensure(*box);
        panel.blocker = blocker;
        root->SetActive(true);
        Tick();
        return panel;
    }
    static void ClickBackground(Korvi::WarningPanel& panel) {
        engine::PointerEventData data;
        panel.OnPointerClick(data);
    }
};

}  // namespace uitest
