/*
 * Forwards requests from scene management to handlers supplied by higher modules, with one set of
 * handlers per world. The set starts as the built-in defaults, Install overwrites the slots for
 * which it receives a callable, and Reset puts the defaults back. Because none of these steps
 * leaves a slot empty, the forwarding methods call straight through without testing, and a call
 * made before any Install runs a default.
 */
#include "framework/scenes/SceneServices.h"

#include <utility>

#include "framework/core/KorviDebug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/EventSystem.h"

namespace Korvi::SceneManagement {

namespace {

SceneServices::Handlers Defaults() {
    SceneServices::Handlers h;
    // The dialogs are installed by the UI services (Korvi::UiServices::Install); until then a
    // message is not shown and the warning is only a log line.
    h.showServiceMessage = [](const ServiceMessageRequest&) -> std::shared_ptr<IServiceMessage> {
        return nullptr;
    };
    h.showNoConnection = [] {
        KorviDebugExtensions::Warning(KorviDebug::Game, "no connection (no warning service installed)");
    };
    h.currentLanguage = [] { return Languages::Language::English; };
    h.logScreen = [](const std::string& screen) {
        KorviDebugExtensions::Log(KorviDebug::Analytics, "LogScreen " + screen);
    };
    h.checkEventSystem = [] {
        // An event system that is already current is kept, so no second one is added beside it.
        if (engine::EventSystem::Current()) return;
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    };
    return h;
}

struct ServicesState {
    SceneServices::Handlers handlers = Defaults();
};
engine::WorldLocal<ServicesState> g_services;

// Moves the replacement into the slot unless it is empty. Without the test, an empty member passed
// to Install would overwrite a working handler, and the next forwarded call would throw
// std::bad_function_call.
template <class F>
void Keep(F& slot, F&& replacement) {
    if (replacement) slot = std::move(replacement);
}

}  // namespace

void SceneServices::Install(Handlers handlers) {
    Handlers& h = g_services->handlers;
    Keep(h.showServiceMessage, std::move(handlers.showServiceMessage));
    Keep(h.showNoConnection, std::move(handlers.showNoConnection));
    Keep(h.currentLanguage, std::move(handlers.currentLanguage));
    Keep(h.logScreen, std::move(handlers.logScreen));
    Keep(h.checkEventSystem, std::move(handlers.checkEventSystem));
}

void SceneServices::Reset() {
    // Replaces the whole set, so handlers from earlier Install calls are dropped, not just the
    // latest ones.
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
