/*
 * Routes each service call to a replaceable function kept per world. The state starts out with
 * Defaults(), Install overwrites just the slots for which it gets a non-empty function, and Reset
 * restores the whole default set. Neither can leave a slot empty, which is why the calls at the
 * end invoke their slots without testing them.
 */
#include "framework/scenes/SceneServices.h"

#include <utility>

#include "framework/core/KorviDebug.h"
#include "framework/core/ServiceContainer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi::SceneManagement {

namespace {

// The default service message: one text line on ServiceCanvas, above the fade screen.
class CanvasServiceMessage final : public IServiceMessage {
public:
    explicit CanvasServiceMessage(const ServiceMessageRequest& request) {
        engine::RectTransform& canvas = ServiceContainer::canvas();
        engine::GameObject* object = engine::GameObject::Create("ServiceMessage");
        object->transform().SetParent(&canvas.transform(), false);
        engine::RectTransform& rect = engine::RectTransform::Ensure(*object);
        // Both anchors are one point, so the size delta is the box's real size. With the pivot
        // there too, an anchor of (0.5, 0) puts the 80-unit box between 40 and 120 units above the
        // canvas's bottom edge.
        rect.SetAnchors(request.anchor, request.anchor);
        rect.SetPivot(request.anchor);
        rect.SetSizeDelta({900.f, 80.f});
        rect.SetAnchoredPosition({0.f, 40.f});
        auto& text = object->AddComponent<engine::Text>();
        text.alignment = request.alignment;
        text.fontSize = 28;
        // Keeps the text from catching input meant for the UI beneath it.
        text.raycastTarget = false;
        text.SetText(request.text);
        object_ = object;
        text_ = &text;
    }

    void SetText(std::string text) override {
        // The reference is empty after Hide, which turns later updates into no-ops.
        if (engine::Text* t = text_.Get()) t->SetText(std::move(text));
    }
    void Hide() override {
        // Clearing both references afterwards makes a second Hide find nothing to destroy.
        if (engine::GameObject* o = object_.Get()) engine::Destroy(o);
        object_.Reset();
        text_.Reset();
    }

private:
    // These references do not own the object; it goes away through the Destroy in Hide, not with
    // this message.
    engine::Ref<engine::GameObject> object_;
    engine::Ref<engine::Text> text_;
};

SceneServices::Handlers Defaults() {
    SceneServices::Handlers h;
    h.showServiceMessage = [](const ServiceMessageRequest& request) -> std::shared_ptr<IServiceMessage> {
        return std::make_shared<CanvasServiceMessage>(request);
    };
    h.showNoConnection = [] {
        KorviDebugExtensions::Warning(KorviDebug::Game, "WarningPanel: no connection");
    };
    h.currentLanguage = [] { return Languages::Language::English; };
    h.logScreen = [](const std::string& screen) {
        KorviDebugExtensions::Log(KorviDebug::Analytics, "LogScreen " + screen);
    };
    h.checkEventSystem = [] {
        // An existing event system is kept, so repeated calls do not add a second one.
        if (engine::EventSystem::Current()) return;
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    };
    return h;
}

// The member initialiser fills every slot before the first call or Install in a world can reach
// it.
struct ServicesState {
    SceneServices::Handlers handlers = Defaults();
};
engine::WorldLocal<ServicesState> g_services;

// An empty std::function tests false and leaves the slot as it is; this is what makes a partial
// Install possible.
template <class F>
void Keep(F& slot, F&& replacement) {
    if (replacement) slot = std::move(replacement);
}

}  // namespace

void SceneServices::Install(Handlers handlers) {
    // Each slot is judged alone: a Handlers with just logScreen set replaces that one and leaves
    // the other four.
    Handlers& h = g_services->handlers;
    Keep(h.showServiceMessage, std::move(handlers.showServiceMessage));
    Keep(h.showNoConnection, std::move(handlers.showNoConnection));
    Keep(h.currentLanguage, std::move(handlers.currentLanguage));
    Keep(h.logScreen, std::move(handlers.logScreen));
    Keep(h.checkEventSystem, std::move(handlers.checkEventSystem));
}

void SceneServices::Reset() {
    // Assigning the whole struct also releases the installed functions and whatever they captured.
    g_services->handlers = Defaults();
}

std::shared_ptr<IServiceMessage> SceneServices::ShowServiceMessage(const ServiceMessageRequest& request) {
    return g_services->handlers.showServiceMessage(request);
}

void SceneServices::ShowNoConnection() {
    g_services->handlers.showNoConnection();
}

Languages::Language SceneServices::CurrentLanguage() {
    return g_services->handlers.currentLanguage();
}

void SceneServices::LogScreen(const std::string& screen) {
    g_services->handlers.logScreen(screen);
}

void SceneServices::CheckEventSystem() {
    g_services->handlers.checkEventSystem();
}

}  // namespace Korvi::SceneManagement
