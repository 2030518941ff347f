#pragma once
// ServiceMessage: the one-line message strip of the service canvas (template "ServiceMessage"),
// for download progress and short notices. One persistent object, shown by Show and hidden by
// Hide (or after a duration in unscaled seconds). Without a template it is a bare component on the
// service host whose setters do nothing. Main thread only.

#include <string>
#include <string_view>

#include "framework/core/AgentObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/ui/UiTypes.h"

namespace engine {
class Text;
}

namespace Korvi {

class ServiceMessage final : public AgentObject<ServiceMessage> {
public:
    static constexpr std::string_view kTemplatePath = "ServiceMessage";

    engine::Ref<engine::Text> message;
    bool is_empty_template = false;

    // Shows `text`; a pending hide is cancelled, and with a positive duration the message hides
    // itself after that many unscaled seconds.
    static ServiceMessage& Show(const std::string& text, float duration = 0.f);
    // Hides it after `delay` unscaled seconds, or at once.
    static void Hide(float delay = 0.f);

    // Text anchor 0-8 (upper-left ... lower-right): pivot and anchors of the strip at
    // ((anchor mod 3) x 0.5, 1 - (anchor div 3) x 0.5). Other values are ignored.
    ServiceMessage& SetPosition(int anchor);
    ServiceMessage& SetAlligment(engine::TextAnchor anchor);
    ServiceMessage& SetMessage(const std::string& text);

protected:
    void OnAgentDestroy() override;

private:
    void CancelHide();
    engine::RoutineHandle hide_;
};

}  // namespace Korvi
