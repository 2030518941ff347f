/*
 * Shows, places and hides a single message object, at once or after a delay. Show makes sure an
 * instance exists, from the template or else as a bare component, then cancels any pending hide
 * and sets the text. `hide_` holds the one outstanding delayed call, so a new Show or Hide
 * replaces the earlier timer.
 */
#include "framework/ui/ServiceMessage.h"

#include "framework/core/DelayedCallHandler.h"
#include "framework/core/ServiceContainer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi {

ServiceMessage& ServiceMessage::Show(const std::string& text, float duration) {
    // The template is looked up only when there is no instance yet, and its existence is checked
    // before it is used. The second Instance() test adds the bare component only if there is still
    // nothing to show.
    if (!Instance() && !(engine::Templates::Exists(kTemplatePath) && CheckUIAgent(kTemplatePath, false))) {
        if (!Instance()) {
            ServiceMessage& bare = ServiceContainer::AddComponent<ServiceMessage>();
            bare.is_empty_template = true;
        }
    }
    ServiceMessage& self = *Instance();
    self.CancelHide();
    // The bare component sits on the shared service host, so the active state of that object is
    // left alone here and when hiding.
    if (!self.is_empty_template) self.gameObject().SetActive(true);
    self.SetMessage(text);
    if (duration > 0.f) {
        // The delayed call holds a Ref, which it checks when it fires, rather than a raw pointer
        // to an object that may be gone by then.
        engine::Ref<ServiceMessage> ref(&self);
        self.hide_ = DelayedCallHandler::DelayedCall(
            [ref] {
                if (ServiceMessage* m = ref.Get()) {
                    m->hide_ = {};
                    if (!m->is_empty_template) m->gameObject().SetActive(false);
                }
            },
            duration, true);
    }
    return self;
}

void ServiceMessage::Hide(float delay) {
    ServiceMessage* self = Instance();
    if (!self || self->is_empty_template) return;
    self->CancelHide();
    if (delay <= 0.f) {
        self->gameObject().SetActive(false);
        return;
    }
    engine::Ref<ServiceMessage> ref(self);
    self->hide_ = DelayedCallHandler::DelayedCall(
        [ref] {
            if (ServiceMessage* m = ref.Get()) {
                // The call has fired, so its handle is dropped and a later CancelHide will not try
                // to stop it.
                m->hide_ = {};
                m->gameObject().SetActive(false);
            }
        },
        delay, true);
}

void ServiceMessage::CancelHide() {
    if (hide_.id != 0) DelayedCallHandler::StopDelayedCall(hide_);
    hide_ = {};
}

void ServiceMessage::OnAgentDestroy() {
    CancelHide();
}

ServiceMessage& ServiceMessage::SetPosition(int anchor) {
    if (is_empty_template || anchor < 0 || anchor > 8) return *this;
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return *this;
    // Column and row come from the remainder and quotient by 3, and y runs upwards, so row 0 is at
    // 1. Anchor 5 is column 2, row 1, which gives (1, 0.5): the middle of the right edge.
    const engine::Vector2 at{static_cast<float>(anchor % 3) * 0.5f,
                             1.f - static_cast<float>(anchor / 3) * 0.5f};
    rect->SetPivot(at);
    rect->SetAnchors(at, at);
    return *this;
}

ServiceMessage& ServiceMessage::SetAlligment(engine::TextAnchor anchor) {
    if (engine::Text* t = is_empty_template ? nullptr : message.Get()) t->alignment = anchor;
    return *this;
}

ServiceMessage& ServiceMessage::SetMessage(const std::string& text) {
    if (engine::Text* t = is_empty_template ? nullptr : message.Get()) t->SetText(text);
    return *this;
}

}  // namespace Korvi
