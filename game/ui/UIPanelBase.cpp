/*
 * Slides a panel between two anchored positions, one tween at a time. ShowHide is the centre: it
 * kills the running movement, records the wanted state in IsShown, gets a tween from StartMovement
 * and gives it a completion that ends in Completed, where the hooks and events are raised. Awake
 * and Start park the panel first, so that an automatic show slides in from the hidden position.
 */
#include "game/ui/UIPanelBase.h"

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiTweens.h"

namespace game {

engine::RectTransform* UIPanelBase::PanelObj() const {
    // The object's own rectangle stands in when the reference yields nothing. The result can still
    // be null, so callers test it.
    if (engine::RectTransform* rect = _panelObj.Get()) return rect;
    return gameObject().GetComponent<engine::RectTransform>();
}

void UIPanelBase::Awake() {
    if (!_panelObj) _panelObj = gameObject().GetComponent<engine::RectTransform>();
    Park();
    if (_autoShowOnStart) Show();
}

void UIPanelBase::Start() {
    // Fields set after creation (a builder that configures an enabled object) take effect here.
    if (moved_) return;
    Park();
    if (_autoShowOnStart) Show();
}

void UIPanelBase::OnDestroy() {
    StopMovement();
}

void UIPanelBase::Park() {
    if (engine::RectTransform* rect = PanelObj()) rect->SetAnchoredPosition(GetScaledHiddenPos());
}

engine::Vector2 UIPanelBase::GetScaledHiddenPos() const {
    if (_ignoreHiddenWithSafeArea) return _hiddenPos;
    // Example: shown (0, 0) and hidden (0, -300) give (0, -600). With hidden (500, -300) the x
    // test wins and y is not doubled: (1000, -300).
    const engine::Vector2 s = _shownPos, h = _hiddenPos;
    if (s.x != h.x) return {2.f * h.x, h.y};
    if (s.y > h.y) return {h.x, 2.f * h.y};
    if (s.y < h.y) return {2.f * h.x, 2.f * h.y};
    return h;
}

void UIPanelBase::StopMovement() {
    // Stopped where it is: the interrupted movement's completion never runs.
    movement_.Kill(false);
    movement_ = {};
}

engine::TweenHandle UIPanelBase::StartMovement(engine::Vector2 target, float seconds) {
    if (engine::RectTransform* rect = PanelObj()) return engine::UiTweens::AnchorPos(*rect, target, seconds);
    // Nothing to move: the completion still comes later, as it would after a movement.
    return engine::Tweens::Delay(this, seconds);
}

// The order is not symmetric: the caller's callback runs after the event when shown, but before it
// when hidden.
void UIPanelBase::Completed(bool shown, const Callback& onCompleteMove) {
    if (shown) {
        PanelShown();
        OnPanelShownFully.Invoke();
        if (onCompleteMove) onCompleteMove();
    } else {
        PanelHidden();
        if (onCompleteMove) onCompleteMove();
        OnPanelHiddenFully.Invoke();
    }
}

void UIPanelBase::ShowHide(bool show, Callback onStartMove, Callback onCompleteMove) {
    StopMovement();
    // Keeps Start from parking the panel again, which would throw it back in the middle of a
    // slide.
    moved_ = true;
    IsShown = show;
    // The completion runs later, when the panel may be gone, so it goes through a reference. It
    // captures `show` by value and so reports the direction of its own movement.
    engine::Ref<UIPanelBase> self(this);
    auto complete = [self, show, done = std::move(onCompleteMove)] {
        if (UIPanelBase* panel = self.Get()) panel->Completed(show, done);
    };
    if (show) {
        movement_ = StartMovement(_shownPos, _tweenShowDuration);
        if (_useShowCurve)
            movement_.SetEase(_showCurve);
        else
            movement_.SetEase(_easeShow);
        // The tween is fully set up before the hooks run, so a callback that calls ShowHide finds
        // it in movement_ and can stop it.
        movement_.SetUnscaledTime().OnComplete(std::move(complete));
        PanelStartShowing();
        OnStartShowPanel.Invoke();
        if (onStartMove) onStartMove();
        return;
    }
    // movement_ is empty while these three calls run, so a movement found active afterwards was
    // started by one of them. This call's onCompleteMove is then dropped.
    PanelStartHide();
    if (onStartMove) onStartMove();
    OnStartHidePanel.Invoke();
    // A callback above may have started another movement: that one wins.
    if (!IsShown && !movement_.IsActive()) {
        movement_ = StartMovement(GetScaledHiddenPos(), _tweenHideDuration);
        movement_.SetEase(_easeHide).SetUnscaledTime().OnComplete(std::move(complete));
    }
}

UIPanelBase& UIPanelBase::SetCustomShownPos(engine::Vector2 shown, engine::Vector2 hidden, AnchorPos anchor) {
    if (engine::RectTransform* rect = PanelObj()) {
        // The size is read before the anchors change, and the offsets rebuild it: 200 x 100 at
        // TopCenter gives (-100, -100) and (100, 0).
        const engine::Vector2 size = rect->Size();
        const float w = size.x, h = size.y;
        switch (anchor) {
            case AnchorPos::TopLeft:
                rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
                rect->SetOffsetMin({0.f, -h});
                rect->SetOffsetMax({w, 0.f});
                break;
            case AnchorPos::TopRight:
                rect->SetAnchors({1.f, 1.f}, {1.f, 1.f});
                rect->SetOffsetMin({-w, -h});
                rect->SetOffsetMax({0.f, 0.f});
                break;
            case AnchorPos::TopCenter:
                rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
                rect->SetOffsetMin({-w / 2.f, -h});
                rect->SetOffsetMax({w / 2.f, 0.f});
                break;
        }
    }
    _shownPos = shown;
    _hiddenPos = hidden;
    return *this;
}

void UIPanelBase::StoreShownPos() {
    if (engine::RectTransform* rect = PanelObj()) _shownPos = rect->AnchoredPosition();
}

void UIPanelBase::StoreHiddenPos() {
    if (engine::RectTransform* rect = PanelObj()) _hiddenPos = rect->AnchoredPosition();
}

void UIPanelBase::EditorShowHideImmediate(bool show) {
    // A movement left running would pull the rectangle away from the position set here.
    StopMovement();
    IsShown = show;
    if (engine::RectTransform* rect = PanelObj())
        rect->SetAnchoredPosition(show ? _shownPos : GetScaledHiddenPos());
}

void UIPanelBase::EditorGrabParams() {
    if (!_panelObj) _panelObj = gameObject().GetComponent<engine::RectTransform>();
    StoreShownPos();
}

}  // namespace game
