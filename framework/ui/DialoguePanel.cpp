/*
 * Runs a panel that opens and closes by scaling, and a quit prompt toggled by the Escape key.
 * Every open or close request, whether from a toggle, a blocker tap or being overlapped, ends in
 * ShowPannel, which records the wanted state first and then either applies it at once or starts a
 * tween. The panel's objects stay active for the whole closing tween, and its completion
 * unregisters the view and deactivates them. The quit prompt keeps only a reference to the open
 * warning panel, which decides whether the next key press shows or hides it.
 */
#include "framework/ui/DialoguePanel.h"

#include <memory>

#include "framework/core/DoSmoothInstruction.h"
#include "framework/core/KeyListener.h"
#include "framework/ui/OrderedViewsManager.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/UiLanguage.h"
#include "framework/ui/WarningPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/ui/RectTransform.h"

namespace Korvi {

// ----- DialoguePanel -----

void DialoguePanel::Awake() {
    // Without a blocker blockerClicks_ stays null, so OnEnable subscribes to nothing and the panel
    // closes only through code.
    if (engine::GameObject* b = blocker.Get()) {
        auto* clicks = b->GetComponent<PointerClickHandler>();
        if (!clicks) clicks = &b->AddComponent<PointerClickHandler>();
        blockerClicks_ = clicks;
    }
}

void DialoguePanel::Start() {
    // Puts the panel in its closed state without a tween; listeners of OnVisibleChanged already
    // registered hear false here.
    ShowPannel(false, false);
}

void DialoguePanel::OnEnable() {
    // listening_ prevents a second subscription, and the callback is kept in a field so that
    // OnDisable removes the same one.
    if (PointerClickHandler* clicks = blockerClicks_.Get(); clicks && !listening_) {
        blockerCallback_ =
            Callback<engine::PointerEventData&>(engine::Delegate<engine::PointerEventData&>::Keyed(
                this, [this](engine::PointerEventData&) { BlockerClicked(); }, this));
        clicks->click += blockerCallback_;
        listening_ = true;
    }
}

void DialoguePanel::OnDisable() {
    if (PointerClickHandler* clicks = blockerClicks_.Get(); clicks && listening_)
        clicks->click -= blockerCallback_;
    listening_ = false;
    OrderedViewsManager::RemoveView(this);
}

void DialoguePanel::BlockerClicked() {
    // The tap that opened (or closed) the panel must not count: wait out the animation and a frame.
    const double ready = guardTime_ + anim_duration + engine::Time::UnscaledDeltaTime();
    // For example, a toggle at 10.0 s with a duration of 0.2 s and a 0.02 s frame drops taps until
    // 10.22 s.
    if (engine::Time::UnscaledTime() < ready) return;
    OnBlockerClick();
}

void DialoguePanel::OnBlockerClick() {
    ShowPannel(false, true);
}

void DialoguePanel::TogglePannel() {
    ShowPannel(!pannelVisible, true);
}

void DialoguePanel::SetScale(float scale) {
    if (engine::RectTransform* rect = pannel.Get()) rect->transform().SetLocalScale({scale, scale, scale});
}

void DialoguePanel::ShowPannel(bool param, bool use_tween) {
    // Set before any animation, so isVisible() gives the state being moved to, and a toggle
    // halfway through a tween reverses it.
    pannelVisible = param;
    guardTime_ = engine::Time::UnscaledTime();
    // The earlier tween is stopped first, or two tweens would write opposing scales.
    engine::Routines::Stop(tween_);
    tween_ = {};
    if (!use_tween) {
        NoTweenAction(param);
        return;
    }
    if (param) {
        CreateLink();
        // Activated before the tween starts, so that the growing panel can be seen.
        ActivatePanelObjects(true);
        TweenAnimation(true, {});
    } else {
        engine::Ref<DialoguePanel> self(this);
        TweenAnimation(false, [self] {
            if (DialoguePanel* p = self.Get()) {
                p->DestroyLink();
                p->ActivatePanelObjects(false);
            }
        });
    }
}

void DialoguePanel::NoTweenAction(bool show) {
    SetScale(show ? 1.f : 0.f);
    if (show)
        CreateLink();
    else
        DestroyLink();
    ActivatePanelObjects(show);
}

void DialoguePanel::TweenAnimation(bool show, Action complete) {
    engine::RectTransform* rect = pannel.Get();
    // Starts from the current scale, so a reversal doesn't jump: closing at 0.6 runs from 0.6 to
    // 0, still over the full anim_duration.
    const float from = rect ? rect->transform().LocalScale().x : (show ? 0.f : 1.f);
    engine::Ref<DialoguePanel> self(this);
    auto smooth =
        std::make_shared<DoSmoothInstruction>(from, show ? 1.f : 0.f, anim_duration, [self](float s) {
            if (DialoguePanel* p = self.Get()) p->SetScale(s);
        });
    smooth->SetUnscaleTime(true);
    if (!complete.IsEmpty()) smooth->OnComplete(complete);
    tween_ = engine::Routines::Start(smooth, this);
}

void DialoguePanel::ActivatePanelObjects(bool param) {
    if (engine::RectTransform* rect = pannel.Get()) rect->gameObject().SetActive(param);
    if (engine::GameObject* b = blocker.Get()) b->SetActive(param);
    // Also raised when the panel is covered or uncovered, so listeners follow the objects'
    // activation, not pannelVisible; on an animated close it comes after the tween.
    OnVisibleChanged.Invoke(param);
}

void DialoguePanel::CreateLink() {
    if (contains_external_links) OrderedViewsManager::AddView(this, order_of_view);
}

void DialoguePanel::DestroyLink() {
    if (contains_external_links) OrderedViewsManager::RemoveView(this);
}

void DialoguePanel::OnVisibilityChanged(bool visible) {
    if (!visible) {
        // Already closing or closed: a hide notice must not restart the closing tween.
        if (!pannelVisible) return;
        if (disable_on_overlap_view) {
            ShowPannel(false, true);
        } else {
            // pannelVisible and the registration are kept, so the manager can still report when
            // the panel is uncovered.
            covered_ = true;
            ActivatePanelObjects(false);
        }
        return;
    }
    // Only a panel deactivated by covering is reactivated; the first visible notice after
    // registering changes nothing.
    if (covered_ && pannelVisible) ActivatePanelObjects(true);
    covered_ = false;
}

// ----- QuitMenu -----

void QuitMenu::OnEnable() {
    KeyListener::AddKey(
        engine::KeyCode::Escape,
        Callback<engine::KeyCode>(engine::Delegate<engine::KeyCode>::Bind<&QuitMenu::OnKey>(this)));
}

void QuitMenu::OnDisable() {
    // Removal relies on a callback built from the same method and object matching the one added in
    // OnEnable.
    KeyListener::UnsubscribeOnKeyPressed(
        Callback<engine::KeyCode>(engine::Delegate<engine::KeyCode>::Bind<&QuitMenu::OnKey>(this)));
}

void QuitMenu::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) ShowQuitDialogue();
}

void QuitMenu::ShowQuitDialogue() {
    // A second Escape closes the open prompt; one already disposed counts as closed, so a new
    // prompt is shown.
    if (WarningPanel* open = panel.Get(); open && !open->disposed) {
        HideDialogue();
        return;
    }
    engine::Ref<QuitMenu> self(this);
    // The buttons hold a Ref rather than this, because the prompt may outlive the menu.
    auto close = [self] {
        if (QuitMenu* menu = self.Get()) menu->panel.Reset();
    };
    WarningPanel& shown = WarningPanel::Show(false, true)
                              .SetMessage(UiLanguage::GetString(localizationKey, defaultMessage))
                              .OnAccept(
                                  [] {
                                      if (engine::World* world = engine::World::Current())
                                          world->PostApplicationQuit();
                                  },
                                  false)
                              .OnCancel(close, true)
                              .OnFadeClick(close, true);
    panel = &shown;
}

void QuitMenu::HideDialogue() {
    if (WarningPanel* open = panel.Get()) open->HideMessage();
    panel.Reset();
}

}  // namespace Korvi
