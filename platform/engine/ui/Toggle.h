#pragma once
// Toggle: an on/off control. onValueChanged is raised only when the value really changes;
// SetIsOnWithoutNotify changes it silently. In a ToggleGroup, turning one on turns the others off,
// and unless the group allows it the last one on cannot be turned off by a click.

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    // Shown (enabled) while the toggle is on: the check mark.
    Ref<Graphic> graphic;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return group_.Get(); }
    // Joins a group (null leaves it). A toggle that is on turns the group's others off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    // Keeps the check mark in step (it may have been assigned after the value was set).
    void LateUpdate() override;

protected:
    void OnUiDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public UIBehaviour {
public:
    // Let a click turn the last toggle off, leaving none on.
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    bool AnyTogglesOn() const;
    // The members that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every member off (allowed whatever allowSwitchOff says).
    void SetAllTogglesOff(bool sendCallback = true);
    // With switching off disallowed: exactly one member on (the first on, or the first member).
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    friend class Toggle;
    void NotifyToggleOn(Toggle& on, bool sendCallback);
    bool AnyOtherOn(const Toggle& toggle) const;

    std::vector<Ref<Toggle>> toggles_;
    bool forcingOff_ = false;
};

}  // namespace engine
