#pragma once
// DialoguePanel: a scene panel (settings, pause) that scales in and out in unscaled time and
// closes when its full-screen background blocker is tapped. A tap within anim_duration (plus one
// frame) of the last show or hide is ignored, so the tap that opened it cannot close it. With
// contains_external_links it takes part in the ordered views while open (order order_of_view);
// covered by another view it hides itself (disable_on_overlap_view) or only deactivates its
// objects until it is uncovered.
//
// SettingsPanel is a dialogue panel whose OnSettingsShown is OnVisibleChanged.
// QuitMenu asks "Do you want to quit ?" on the back key.

#include <string>

#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "framework/ui/IOrderedView.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
struct PointerEventData;
class GameObject;
class RectTransform;
}  // namespace engine

namespace Korvi {

class PointerClickHandler;
class WarningPanel;

class DialoguePanel : public engine::Component, public IOrderedView {
public:
    engine::Ref<engine::RectTransform> pannel;
    engine::Ref<engine::GameObject> blocker;
    float anim_duration = 0.2f;
    bool contains_external_links = false;
    bool disable_on_overlap_view = true;
    int order_of_view = 0;
    bool pannelVisible = false;
    SafeEvent<void(bool)> OnVisibleChanged;

    bool isVisible() const { return pannelVisible; }

    void TogglePannel();
    void OpenSettingsPannel() { TogglePannel(); }
    virtual void ShowPannel(bool param, bool use_tween = true);
    virtual void OnBlockerClick();
    void TweenAnimation(bool show, Action complete);
    void NoTweenAction(bool show);
    virtual void ActivatePanelObjects(bool param);
    void CreateLink();
    void DestroyLink();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnVisibilityChanged(bool visible) override;

private:
    void BlockerClicked();
    void SetScale(float scale);

    double guardTime_ = 0.0;
    engine::RoutineHandle tween_;
    engine::Ref<PointerClickHandler> blockerClicks_;
    Callback<engine::PointerEventData&> blockerCallback_;
    bool listening_ = false;
    bool covered_ = false;
};

class SettingsPanel : public DialoguePanel {
public:
    SafeEvent<void(bool)>& OnSettingsShown = OnVisibleChanged;
};

class QuitMenu : public engine::Component {
public:
    std::string localizationKey = "quit_dialogue";
    std::string defaultMessage = "Do you want to quit ?";
    engine::Ref<WarningPanel> panel;

    void OnEnable() override;
    void OnDisable() override;

    void ShowQuitDialogue();
    void HideDialogue();

private:
    void OnKey(engine::KeyCode key);
};

}  // namespace Korvi
