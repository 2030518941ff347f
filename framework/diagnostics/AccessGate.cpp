/*
 * Judges typed access codes and runs the window that collects them. Open builds the canvas, fills
 * in the gate's fields and wires both buttons back to it. "Enter" leads to CheckValidPassword,
 * which hands the typed text to the world's shared AccessCodeCheck and, on acceptance, raises
 * OnSuccess with the return scene. Update polls the same check to show the remaining wait. Both
 * must pass unscaled time, because the end of a wait is stored as a moment on that clock.
 */
#include "framework/diagnostics/AccessGate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/diagnostics/HiddenMenuSettings.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi {
namespace {

engine::WorldLocal<AccessCodeCheck> gCheck;

constexpr float kColumnSpacing = 10.f;
const engine::Color kHintColor{0.45f, 0.45f, 0.45f, 1.f};

engine::RectTransform& RectOf(engine::Component& c) {
    return engine::RectTransform::Ensure(c.gameObject());
}

}  // namespace

AccessCodeCheck& AccessCodeCheck::Current() {
    return gCheck.Get();
}

AccessCodeCheck::Verdict AccessCodeCheck::Check(std::string_view typed, std::string_view target, double now) {
    // Tested before the comparison, so a try made during a wait is not counted and does not
    // lengthen the wait.
    if (now < blockedUntil_) return Verdict::Waiting;
    // An empty target matches nothing: a gate opened without a code cannot be passed by leaving
    // the field blank.
    if (!target.empty() && typed == target) {
        wrongInRow_ = 0;
        blockedUntil_ = 0.0;
        return Verdict::Accepted;
    }
    const HiddenMenuSettingsData& s = HiddenMenuSettings::Current();
    ++wrongInRow_;
    // The exponent is the count less one, so the first wrong code costs exactly the first wait.
    // With a first wait of 2 s, growth 2 and a longest wait of 10 s, the waits would run 2, 4, 8,
    // 10, 10.
    const double wait = std::min<double>(
        s.longestWrongCodeWait, s.firstWrongCodeWait * std::pow(s.wrongCodeWaitGrowth, wrongInRow_ - 1));
    blockedUntil_ = now + std::max(0.0, wait);
    return Verdict::Wrong;
}

double AccessCodeCheck::WaitLeft(double now) const {
    return std::max(0.0, blockedUntil_ - now);
}

AccessGateWindow& AccessGateWindow::Open(std::string password, Callback<const std::string&> onSuccess,
                                         std::string sceneOnCancel, bool destroyOnSuccess) {
    CanvasConstructor window(std::string(kName), CanvasConstructor::CreateSimpleCanvas());
    engine::RectTransform& root = window.baseTran();
    auto& gate = root.gameObject().AddComponent<AccessGateWindow>();
    gate.targetValue = std::move(password);
    gate.returnToSceneOnCancel = std::move(sceneOnCancel);
    gate.destroyWindowOnSuccses = destroyOnSuccess;
    gate.OnSuccess += std::move(onSuccess);

    engine::RectTransform* column = nullptr;
    CanvasConstructor::AddObject("Base", root, column, {0.2f, 0.25f, 0.8f, 0.65f}, {});
    auto& layout = column->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = kColumnSpacing;

    engine::InputField& field = CanvasConstructor::AddInputField(*column);
    field.contentType = engine::InputField::ContentType::Pin;
    engine::Text& hint = CanvasConstructor::AddText(RectOf(field), {0.f, 0.f}, {1.f, 1.f});
    hint.SetText("Access code");
    hint.color = kHintColor;
    field.placeholder = &hint;
    gate.passwordInput = &field;
    // The button handlers keep a Ref and look the gate up on each click, so a click that finds no
    // gate does nothing.
    engine::Ref<AccessGateWindow> self(&gate);
    CanvasConstructor::AddButton(*column, "Enter", [self] {
        if (AccessGateWindow* g = self.Get()) g->CheckValidPassword();
    });
    CanvasConstructor::AddButton(*column, "Cancel", [self] {
        if (AccessGateWindow* g = self.Get()) g->CancelGate();
    });
    engine::Text& status = CanvasConstructor::AddText(*column, {0.f, 0.f}, {1.f, 1.f});
    status.color = engine::Color::White();
    gate.statusText = &status;
    return gate;
}

AccessCodeCheck::Verdict AccessGateWindow::CheckValidPassword() {
    const engine::InputField* field = passwordInput.Get();
    const std::string typed = field ? field->GetText() : std::string();
    // Leaves before the check is asked, so without a subscriber a press neither counts as a wrong
    // code nor starts a wait.
    if (!OnSuccess) return AccessCodeCheck::Verdict::Wrong;
    const AccessCodeCheck::Verdict verdict =
        AccessCodeCheck::Current().Check(typed, targetValue, engine::Time::UnscaledTime());
    if (verdict != AccessCodeCheck::Verdict::Accepted) return verdict;
    // The gate may be gone once the subscribers ran: raise from copies.
    const std::string scene = returnToSceneOnCancel;
    SafeEvent<void(const std::string&)> success = OnSuccess;
    if (destroyWindowOnSuccses) DestroyWindow();
    success.Invoke(scene);
    return verdict;
}

void AccessGateWindow::CancelGate() {
    if (returnToSceneOnCancel.empty()) {
        DestroyWindow();
        return;
    }
    engine::SceneManager::LoadScene(returnToSceneOnCancel);
}

void AccessGateWindow::DestroyWindow() {
    // Open puts the gate under a canvas made just for it, so the parent has to go too, or an empty
    // canvas would stay behind.
    engine::Transform* parent = transform().Parent();
    engine::Destroy(parent ? &parent->gameObject() : &gameObject());
}

void AccessGateWindow::Update() {
    engine::Text* status = statusText.Get();
    if (!status) return;
    const double left = AccessCodeCheck::Current().WaitLeft(engine::Time::UnscaledTime());
    // Rounded up, so 3.2 s left reads "4 s" and the text never shows 0 while codes are still
    // refused.
    status->SetText(left > 0.0 ? "Wrong code. Try again in " +
                                     std::to_string(static_cast<int>(std::ceil(left))) + " s"
                               : std::string());
}

}  // namespace Korvi
