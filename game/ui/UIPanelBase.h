#pragma once
// UIPanelBase: a panel that slides its rectangle between a shown and a hidden anchored position.
// Every menu and HUD panel is one of these (DefaultMovePanel is the plain one).
//
// Timing: a movement is a UI tween, so its completion (PanelShown / PanelHidden, the "fully"
// events and the completion callback) runs at a later Tweens stage, never inside the ShowHide
// that started it, even with a duration of 0. Starting a movement stops the running one where it
// is, without its completion: a panel shown while it slides out reverses from where it is.
//
// Set the fields before the object is enabled, or at least before its first frame: the panel
// is parked at its hidden position on creation and again at Start when nothing moved it since.

#include <functional>

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/Easing.h"
#include "platform/engine/anim/Tween.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"

namespace engine {
class RectTransform;
}

namespace game {

// Where SetCustomShownPos pins the panel's rectangle to its parent.
enum class AnchorPos : int { TopCenter = 0, TopRight = 1, TopLeft = 2 };

class UIPanelBase : public engine::Component {
public:
    using Callback = std::function<void()>;

    // ----- scene fields -----
    bool IsShown = false;
    // The moving rectangle; the RectTransform of this object when left empty.
    engine::Ref<engine::RectTransform> _panelObj;
    bool _autoShowOnStart = false;
    engine::Vector2 _shownPos{0.f, 0.f};   // canvas units
    engine::Vector2 _hiddenPos{0.f, 0.f};  // canvas units
    bool _useShowCurve = false;
    engine::AnimationCurve _showCurve;  // over progress 0..1
    engine::Ease _easeShow = engine::Ease::OutElastic;
    engine::Ease _easeHide = engine::Ease::Linear;
    float _tweenShowDuration = 1.f;   // seconds
    float _tweenHideDuration = 0.5f;  // seconds
    // The hidden position is used as it is, not pushed further off screen.
    bool _ignoreHiddenWithSafeArea = false;

    engine::Event<> OnStartShowPanel;
    engine::Event<> OnStartHidePanel;
    engine::Event<> OnPanelShownFully;
    engine::Event<> OnPanelHiddenFully;

    engine::RectTransform* PanelObj() const;
    engine::Vector2 ShownPos() const { return _shownPos; }
    engine::Vector2 HiddenPos() const { return _hiddenPos; }
    bool UseShowCurve() const { return _useShowCurve; }
    const engine::AnimationCurve& ShowCurve() const { return _showCurve; }

    // ----- operations -----
    // Starts the movement toward the shown (true) or hidden position. Showing calls
    // onStartMove right after the movement started; hiding calls it before. onCompleteMove runs
    // when the movement completes (not when it is stopped by another one).
    virtual void ShowHide(bool show, Callback onStartMove = {}, Callback onCompleteMove = {});
    void Show() { ShowHide(true); }
    // Note the order: the completion callback comes first.
    void Show(Callback onCompleteMove, Callback onStartMove = {}) {
        ShowHide(true, std::move(onStartMove), std::move(onCompleteMove));
    }
    void Hide(Callback onStartMove = {}, Callback onCompleteMove = {}) {
        ShowHide(false, std::move(onStartMove), std::move(onCompleteMove));
    }
    // Hides without callbacks of the caller (the panel's own events are still raised).
    void HideWithoutEvents() { ShowHide(false); }

    // Where the panel is parked while hidden, in canvas units. With shown (sx, sy) and hidden
    // (hx, hy): sx != hx -> (2hx, hy); else sy > hy -> (hx, 2hy); sy < hy -> (2hx, 2hy); equal ->
    // (hx, hy). With _ignoreHiddenWithSafeArea the hidden position itself.
    engine::Vector2 GetScaledHiddenPos() const;
    // Pins the rectangle to the top centre, right or left of its parent (keeping its size) and
    // stores the two positions. Returns this panel.
    UIPanelBase& SetCustomShownPos(engine::Vector2 shown, engine::Vector2 hidden, AnchorPos anchor);

    // Authoring helpers: take the rectangle's current position as the shown or hidden one;
    // jump to the shown or hidden position at once (no events); fill the empty rectangle field
    // and take the current position as the shown one.
    void StoreShownPos();
    void StoreHiddenPos();
    void EditorShowHideImmediate(bool show);
    void EditorGrabParams();

    // True while a movement runs.
    bool IsMoving() const { return movement_.IsActive(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    virtual void PanelStartHide() {}
    virtual void PanelStartShowing() = 0;
    virtual void PanelShown() = 0;
    virtual void PanelHidden() = 0;

private:
    void Park();
    void StopMovement();
    engine::TweenHandle StartMovement(engine::Vector2 target, float seconds);
    void Completed(bool shown, const Callback& onCompleteMove);

    engine::TweenHandle movement_;
    bool moved_ = false;  // a ShowHide happened since creation
};

}  // namespace game
