#pragma once
// WarningPanel: the framework's modal message box, a copy of the template "WarningPanel" under
// ServiceCanvas: title, message, optional image, toggle, accept and cancel buttons, a progress
// indicator and an action for a click on the panel that no control takes. Ready-made variants ask
// the user to wait, to try again later, to check the connection or to update the application.
//
// Panels stack. Show always makes a new panel, which becomes the current one (Instance, IsShown);
// the panel shown before stays. Registered as an ordered view, the new panel covers the older
// ones, which the ordered views hide; when it closes, the one beneath is told visible, becomes the
// current panel again and replays "Show". A panel above the fade screen that is not an ordered
// view stays drawn under a newer one and becomes the current panel again when the newer closes.
//
// Closing (HideMessage) plays "Hide" and destroys the panel 0.5 unscaled seconds later. It leaves
// the ordered views at once: a closing panel is never shown or made current again.
//
// Without a template the panel is a bare component on the service host whose setters do nothing;
// callers can still chain on it. Every setter returns the panel. Main thread only.

#include <string>
#include <string_view>

#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "framework/ui/IOrderedView.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace Korvi {

class WarningPanel final : public engine::Component,
                           public IOrderedView,
                           public engine::IPointerClickHandler {
public:
    static constexpr std::string_view kTemplatePath = "WarningPanel";
    static constexpr std::string_view kNoConnectionSprite = "Nointernet";
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr float kNoCloseDelay = -20.f;

    // ----- filled by the template -----
    engine::Ref<engine::Animator> animator;  // optional; triggers "Show" and "Hide"
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> tigle_text;
    engine::Ref<engine::Text> warning_text;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Text> toggle_text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> process_indicator;
    engine::Ref<engine::Button> accept_button;
    engine::Ref<engine::Button> cancel_button;

    // ----- state -----
    SafeEvent<void()> click_on_fade;
    bool is_empty_template = false;
    bool endless_process_enabled = false;
    float close_delay = kNoCloseDelay;
    // Closing: it no longer takes part in anything.
    bool disposed = false;
    bool isOrderedView = false;

    // ----- showing -----
    static WarningPanel& Show(bool layer_above_fade, bool isOrderedView = true);
    static WarningPanel& Show(const std::string& message, bool layer_above_fade, bool isOrderedView = true);
    // (Without it a string literal would pick Show(bool, bool).)
    static WarningPanel& Show(const char* message, bool layer_above_fade, bool isOrderedView = true) {
        return Show(std::string(message), layer_above_fade, isOrderedView);
    }
    static WarningPanel& ShowUpdateApplication();
    // The panel already shown, unchanged, when there is one.
    static WarningPanel& ShowWarningTryLater(bool layer_above_fade = true, bool isOrderedView = true);
    // Waits with an endless progress; a click on the background closes it. `externalLink`: the
    // panel takes part in the ordered views, so that static external links hide beneath it.
    static WarningPanel& ShowPleaseWait(bool layer_above_fade = true, bool externalLink = true);
    // The "Nointernet" image, blinking.
    static WarningPanel& ShowNoConnection(bool layer_above_fade = true, bool isOrderedView = true);
    // Closes the current panel, when there is one.
    static void Hide();
    static bool IsShown();
    // The current panel, or null.
    static WarningPanel* Instance();

    // The ready-made texts for a language.
    static std::string PleaseWaitText(int language);
    static std::string TryLaterText(int language);
    static std::string UpdateTitleText(int language);
    static std::string UpdateMessageText(int language);

    // ----- filling -----
    WarningPanel& SetTitle(const std::string& text);
    WarningPanel& SetMessage(const std::string& text);
    WarningPanel& SetToggle(const std::string& toggle_message, Callback<bool> on_toggle = {},
                            bool def_value = true);
    bool TryGetToggleValue(bool& value) const;
    WarningPanel& SetImage(std::shared_ptr<const engine::Sprite> sprite, bool isBlinking = false);
    WarningPanel& OnAccept(Action on_accept, bool close_on_accept = true);
    WarningPanel& OnCancel(Action on_cancel, bool cloase_on_cancel = true);
    WarningPanel& OnFadeClick(Action on_fade_click, bool close_on_click);
    WarningPanel& SetEndlessProgress(bool with_rotation = true);
    WarningPanel& SetProgress(float percent);
    WarningPanel& HideProgressIndicator();
    // Closes after `delay` unscaled seconds.
    WarningPanel& HideMessage(float delay);
    void HideMessage();

    // ----- engine -----
    void Update() override;
    void OnDestroy() override;
    void OnVisibilityChanged(bool visible) override;
    void OnPointerClick(engine::PointerEventData& data) override;

    // The action that closes this panel (its identity lets OnFadeClick find it again).
    Action CloseAction();

private:
    static WarningPanel& Create(bool layer_above_fade, bool isOrderedView);
    // Shows `button` and adds `action` (and closing, once) to its click.
    WarningPanel& AddToButton(engine::Button* button, Action action, bool close);
    void Trigger(std::string_view name);
    void StopBlink();

    engine::RoutineHandle blink_;
    bool lastEndsMirror_ = false;
    bool wasHidden_ = false;
};

}  // namespace Korvi
