#pragma once
// The access gate in front of the hidden menu: a code field with "Enter" and "Cancel".
//
// AccessCodeCheck is the rule: only the exact code opens ("4827" by default, the setting
// HiddenMenuSettings::accessCode); after each wrong code every code is refused for a wait that
// grows with the number of wrong codes in a row (HiddenMenuSettings: first wait, growth, longest),
// so codes cannot be tried quickly. The right code, once the wait is over, resets the count. The
// count lives per world, so leaving the gate and opening it again does not reset it.
//
// AccessGateWindow is the page, a component on its root "AccessGate" under a simple canvas of its
// own: anchors (0.2, 0.25)-(0.8, 0.65), a column with the PIN field, "Enter" and "Cancel". A wrong
// code leaves the typed text as it is; while a wait runs the gate says how long it lasts.

#include <string>
#include <string_view>

#include "framework/core/SafeEvent.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace Korvi {

class AccessCodeCheck {
public:
    enum class Verdict { Accepted, Wrong, Waiting };

    // `now` in unscaled seconds.
    Verdict Check(std::string_view typed, std::string_view target, double now);
    // Unscaled seconds left of the current wait (0 when none runs).
    double WaitLeft(double now) const;
    // Wrong codes in a row.
    int WrongInRow() const { return wrongInRow_; }

    // The current world's.
    static AccessCodeCheck& Current();

private:
    int wrongInRow_ = 0;
    double blockedUntil_ = 0.0;
};

class AccessGateWindow final : public engine::Component {
public:
    static constexpr std::string_view kName = "AccessGate";

    // Builds the gate on a new simple canvas. `password` is the code expected, `onSuccess` (may
    // be empty) is subscribed to OnSuccess, `sceneOnCancel` is where "Cancel" goes ("" destroys
    // the gate only).
    static AccessGateWindow& Open(std::string password, Callback<const std::string&> onSuccess,
                                  std::string sceneOnCancel, bool destroyWindowOnSuccses);

    // Raised with returnToSceneOnCancel when the right code is entered.
    SafeEvent<void(const std::string&)> OnSuccess;
    std::string targetValue;
    std::string returnToSceneOnCancel;
    bool destroyWindowOnSuccses = false;
    engine::Ref<engine::InputField> passwordInput;
    // Tells about the wait after wrong codes ("" otherwise).
    engine::Ref<engine::Text> statusText;

    // "Enter": with a subscriber and the exact code (and no wait running), destroys the gate when
    // asked to and raises OnSuccess. Returns the verdict (Wrong also without a subscriber).
    AccessCodeCheck::Verdict CheckValidPassword();
    // "Cancel": loads returnToSceneOnCancel at once, or destroys the gate when it is empty.
    void CancelGate();
    void LoadFirstScene() { CancelGate(); }
    // Destroys the canvas that holds the gate.
    void DestroyWindow();

    void Update() override;
};

}  // namespace Korvi
