/*
 * Flips an on/off state on click and lets a group keep at most one member on. Toggle::Set is where
 * both sides meet: it may refuse to switch off, records the state, asks the group to switch the
 * others off, then updates the graphic and notifies. The group switches members off by calling Set
 * on them, and Set's early return for an unchanged state ends the exchange.
 */
#include "platform/engine/ui/Toggle.h"

#include <algorithm>

#include "platform/engine/ui/Graphic.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving the old group comes first, so rejoining the same group moves the toggle to the end
    // of its list.
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = Ref<ToggleGroup>(group);
    if (group) {
        group->RegisterToggle(*this);
        // A toggle that joins while on wins over the member that was on.
        if (isOn_) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    Set(!isOn_, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    // Applied every frame, so a graphic assigned or enabled elsewhere comes back in line with the
    // state.
    UpdateGraphic();
}

void Toggle::OnUiDestroy() {
    if (ToggleGroup* group = group_.Get()) group->UnregisterToggle(*this);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* group = group_.Get();
    // The last toggle on in a group that must keep one stays on.
    if (group && isOn_ && !on && !group->allowSwitchOff && !group->forcingOff_ && !group->AnyOtherOn(*this))
        return;
    // Must be set before the group is told. When B goes on, A is asked to go off and AnyOtherOn(A)
    // has to find B on; otherwise A would refuse as the last one.
    isOn_ = on;
    if (group && on) group->NotifyToggleOn(*this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const Ref<Toggle>& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also clears out references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [&](const Ref<Toggle>& t) { return t && t.Get() != &toggle && t->IsOn(); });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->IsOn()) out.push_back(t.Get());
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendCallback) {
    const std::vector<Ref<Toggle>> members = toggles_;  // callbacks may change the group
    for (const Ref<Toggle>& t : members) {
        Toggle* other = t.Get();
        // The state is read at this point, since an earlier callback may already have changed it.
        if (other && other != &on && other->IsOn()) other->Set(false, sendCallback);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Suspends the rule in Set that keeps the last toggle on; without it one member would refuse.
    forcingOff_ = true;
    const std::vector<Ref<Toggle>> members = toggles_;
    for (const Ref<Toggle>& t : members)
        if (Toggle* toggle = t.Get()) toggle->Set(false, sendCallback);
    forcingOff_ = false;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff) return;
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.empty()) {
        for (const Ref<Toggle>& t : toggles_) {
            if (Toggle* first = t.Get()) {
                first->SetIsOn(true);
                return;
            }
        }
        return;
    }
    // The earliest registered toggle that is on stays on, and the others go off with callbacks.
    NotifyToggleOn(*on.front(), true);
}

}  // namespace engine
