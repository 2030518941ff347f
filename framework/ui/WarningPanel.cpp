/*
 * Opens, fills and closes dialogs, keeping per world a current panel and a list of the open ones.
 * New panels come from Create, which instantiates the template or falls back to a bare component,
 * and they are returned by reference so that setters can be chained. Buttons, taps on the
 * backdrop, the timer in Update and Hide all close through HideMessage: it leaves the shared state
 * at once, passes `current` to the newest panel still shown, and destroys a template's object only
 * after a delay for its animation.
 */
#include "framework/ui/WarningPanel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/core/ConstSettings.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/DoSmoothInstruction.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/Languages.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/UtilityComponents.h"
#include "framework/ui/OrderedViewsManager.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/UiLanguage.h"
#include "framework/ui/UiServices.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi {

namespace {

using L = Languages::Language;

constexpr float kBlinkLow = 0.25f;
constexpr float kBlinkSeconds = 1.f;
// The timed close runs only while close_delay is above this value, so a delay of -10 or less
// switches it off.
constexpr float kAutoCloseFloor = -10.f;

struct PanelsState {
    engine::Ref<WarningPanel> current;
    // Open panels, oldest first (closing ones leave at once).
    std::vector<engine::Ref<WarningPanel>> open;
};
engine::WorldLocal<PanelsState> g_panels;

// Also clears out expired references on the way. A second call for the same panel changes nothing,
// which lets both HideMessage and OnDestroy use it.
void Forget(WarningPanel* panel) {
    PanelsState* state = g_panels.TryGet();
    if (!state) return;
    if (state->current.Get() == panel) state->current.Reset();
    std::erase_if(state->open,
                  [panel](const engine::Ref<WarningPanel>& p) { return !p.Get() || p.Get() == panel; });
}

// After a close: the newest panel still on screen becomes the current one.
void AdoptNewestShown() {
    PanelsState* state = g_panels.TryGet();
    if (!state || state->current.Get()) return;
    for (auto it = state->open.rbegin(); it != state->open.rend(); ++it) {
        WarningPanel* panel = it->Get();
        // A panel hidden by the ordered views is inactive and is passed over. A fallback panel has
        // no object of its own to judge by, so it counts as shown.
        if (panel && !panel->disposed &&
            (panel->is_empty_template || panel->gameObject().ActiveInHierarchy())) {
            state->current = panel;
            return;
        }
    }
}

}  // namespace

// ----- texts -----

std::string WarningPanel::PleaseWaitText(int language) {
    switch (static_cast<L>(language)) {
        case L::Arabic:
            return "ارجوك انتظر";
        case L::Chinese:
            return "请耐心等待";
        case L::French:
            return "S'il vous plaît, attendez";
        case L::German:
            return "Warten Sie mal";
        case L::Italian:
            return "Attendere prego";
        case L::Polish:
            return "Proszę czekać";
        case L::Portuguese:
            return "Por favor aguarde";
        case L::Russian:
            return "Пожалуйста, подождите";
        case L::Spanish:
            return "Por favor espera";
        default:
            return "Please wait";
    }
}

std::string WarningPanel::TryLaterText(int language) {
    return static_cast<L>(language) == L::Russian
               ? "Ой, что-то сломалось. Пожалуйста, повторите попытку позже."
               : "Oh, something broken. Please try again later.";
}

std::string WarningPanel::UpdateTitleText(int language) {
    return static_cast<L>(language) == L::Russian ? "Вышло важное обновление!" : "Update is available!";
}

std::string WarningPanel::UpdateMessageText(int language) {
    return static_cast<L>(language) == L::Russian ? "Пожалуйста, обновите игру!" : "Please update!";
}

// ----- showing -----

WarningPanel& WarningPanel::Create(bool layer_above_fade, bool isOrderedView) {
    // Always yields a panel: with no template, or one without a WarningPanel, it adds a bare
    // component through ServiceContainer, on which the text and widget setters do nothing. The
    // earlier current panel loses that role but stays in `open`, to be adopted when this one
    // closes.
    PanelsState& state = g_panels.Get();
    state.current.Reset();
    WarningPanel* panel = nullptr;
    if (engine::Templates::Exists(kTemplatePath)) {
        if (engine::GameObject* copy = ServiceContainer::InstantiateUI(kTemplatePath, !layer_above_fade)) {
            panel = copy->GetComponent<WarningPanel>();
            if (!panel) {
                engine::Log::Warning("Korvi.WarningPanel: the template 'WarningPanel' holds no WarningPanel");
                engine::Destroy(copy);
            }
        }
    } else {
        engine::Log::Warning("Korvi.WarningPanel: no template at resource path 'WarningPanel'");
    }
    if (!panel) {
        panel = &ServiceContainer::AddComponent<WarningPanel>();
        panel->is_empty_template = true;
    }
    panel->isOrderedView = isOrderedView;
    state.current = panel;
    state.open.emplace_back(panel);
    if (isOrderedView) OrderedViewsManager::AddView(panel, 0);
    panel->Trigger("Show");
    return *panel;
}

WarningPanel& WarningPanel::Show(bool layer_above_fade, bool isOrderedView) {
    return Create(layer_above_fade, isOrderedView);
}

WarningPanel& WarningPanel::Show(const std::string& message, bool layer_above_fade, bool isOrderedView) {
    return Show(layer_above_fade, isOrderedView).SetMessage(message);
}

// On Android accepting opens the store page and leaves the panel up, so the player comes back to
// it; elsewhere no page is opened and accepting just closes.
WarningPanel& WarningPanel::ShowUpdateApplication() {
    const int language = static_cast<int>(UiLanguage::Current());
    const bool android = engine::Application::GetPlatform() == engine::RuntimePlatform::Android;
    WarningPanel& panel =
        Show(true).SetTitle(UpdateTitleText(language)).SetMessage(UpdateMessageText(language));
    if (android)
        panel.OnAccept([] { engine::Application::OpenURL(ConstSettings::GetApplicationMarketURL()); }, false);
    else
        panel.OnAccept({}, true);
    return panel;
}

WarningPanel& WarningPanel::ShowWarningTryLater(bool layer_above_fade, bool isOrderedView) {
    // Whatever panel is current is returned as it is, with its own text and the arguments unused,
    // so repeated failures do not pile up warnings.
    if (WarningPanel* shown = Instance()) return *shown;
    return Show(TryLaterText(static_cast<int>(UiLanguage::Current())), layer_above_fade, isOrderedView);
}

// externalLink is passed on as isOrderedView. No button is set up; a tap on the backdrop closes
// the panel.
WarningPanel& WarningPanel::ShowPleaseWait(bool layer_above_fade, bool externalLink) {
    return Show(layer_above_fade, externalLink)
        .SetMessage(PleaseWaitText(static_cast<int>(UiLanguage::Current())))
        .SetEndlessProgress(true)
        .OnFadeClick({}, true);
}

WarningPanel& WarningPanel::ShowNoConnection(bool layer_above_fade, bool isOrderedView) {
    return Show(layer_above_fade, isOrderedView).SetImage(UiServices::NoConnectionSprite(), true);
}

void WarningPanel::Hide() {
    if (WarningPanel* panel = Instance()) panel->HideMessage();
}

bool WarningPanel::IsShown() {
    return Instance() != nullptr;
}

WarningPanel* WarningPanel::Instance() {
    const PanelsState* state = g_panels.TryGet();
    return state ? state->current.Get() : nullptr;
}

// ----- filling -----

WarningPanel& WarningPanel::SetTitle(const std::string& text) {
    if (is_empty_template) return *this;
    if (engine::Text* t = tigle_text.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(text);
    }
    return *this;
}

WarningPanel& WarningPanel::SetMessage(const std::string& text) {
    if (is_empty_template) return *this;
    if (engine::Text* t = warning_text.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(text);
    }
    return *this;
}

// An empty message only hides the row and leaves the old callbacks in place. Otherwise they are
// cleared and the starting value is set without notifying, so on_toggle hears only of later
// changes.
WarningPanel& WarningPanel::SetToggle(const std::string& toggle_message, Callback<bool> on_toggle,
                                      bool def_value) {
    if (is_empty_template) return *this;
    engine::Toggle* t = toggle.Get();
    if (!t) return *this;
    if (toggle_message.empty()) {
        t->gameObject().SetActive(false);
        return *this;
    }
    t->gameObject().SetActive(true);
    if (engine::Text* label = toggle_text.Get()) label->SetText(toggle_message);
    t->onValueChanged.Clear();
    t->SetIsOnWithoutNotify(def_value);
    if (!on_toggle.IsEmpty()) t->onValueChanged.Add(engine::Delegate<bool>(on_toggle));
    return *this;
}

bool WarningPanel::TryGetToggleValue(bool& value) const {
    if (is_empty_template) return false;
    const engine::Toggle* t = toggle.Get();
    value = t && t->IsOn();
    return true;
}

WarningPanel& WarningPanel::SetImage(std::shared_ptr<const engine::Sprite> sprite, bool isBlinking) {
    if (is_empty_template) return *this;
    engine::Image* img = image.Get();
    if (!img) return *this;
    img->gameObject().SetActive(true);
    img->sprite = std::move(sprite);
    auto* clicks = img->gameObject().GetComponent<PointerClickHandler>();
    // Added once per picture, so calling SetImage again does not make a click accept twice. It
    // invokes the accept button's list at click time, so actions given to OnAccept later also run.
    if (!clicks) {
        clicks = &img->gameObject().AddComponent<PointerClickHandler>();
        engine::Ref<WarningPanel> self(this);
        clicks->OnClick([self] {
            WarningPanel* panel = self.Get();
            if (engine::Button* accept = panel ? panel->accept_button.Get() : nullptr)
                accept->onClick.Invoke();
        });
    }
    StopBlink();
    if (isBlinking) {
        // A stopped blink leaves the alpha where it was: a full picture starts from 1 towards
        // 0.25, one stopped at 0.6 starts from there towards 1.
        const float from = img->color.a;
        const float to = from == 1.f ? kBlinkLow : 1.f;
        engine::Ref<engine::Image> blinking(img);
        auto blink = std::make_shared<DoSmoothInstruction>(from, to, kBlinkSeconds, [blinking](float a) {
            if (engine::Image* i = blinking.Get()) i->color.a = a;
        });
        blink->SetUnscaleTime(true).SetLoop(-1, true);
        blink_ = engine::Routines::Start(blink, this);
    }
    return *this;
}

void WarningPanel::StopBlink() {
    engine::Routines::Stop(blink_);
    blink_ = {};
}

// The key, made of the panel and an address used only for its identity, makes two results for the
// same panel equal. AddUnique and -= depend on that to find a close already added.
Action WarningPanel::CloseAction() {
    return Action(engine::Delegate<>::Keyed(
        this, [this] { HideMessage(); }, this, &kTemplatePath));
}

// Actions add up over repeated calls, while the close is added once, at its first request.
// OnAccept(a, true) then OnAccept(b, true) runs a, close, b; the object is still there for b
// because HideMessage destroys it later.
WarningPanel& WarningPanel::AddToButton(engine::Button* button, Action action, bool close) {
    if (is_empty_template || !button) return *this;
    button->gameObject().SetActive(true);
    if (!action.IsEmpty()) button->onClick.Add(engine::Delegate<>(action));
    if (close) button->onClick.AddUnique(CloseAction());
    return *this;
}

WarningPanel& WarningPanel::OnAccept(Action on_accept, bool close_on_accept) {
    return AddToButton(accept_button.Get(), std::move(on_accept), close_on_accept);
}

WarningPanel& WarningPanel::OnCancel(Action on_cancel, bool cloase_on_cancel) {
    return AddToButton(cancel_button.Get(), std::move(on_cancel), cloase_on_cancel);
}

WarningPanel& WarningPanel::OnFadeClick(Action on_fade_click, bool close_on_click) {
    const Action close = CloseAction();
    // Taken off and put back, so the close stays behind new actions: adding a, then b, gives a, b,
    // close. With close_on_click false it is not put back, which withdraws an earlier request.
    click_on_fade -= close;
    if (!on_fade_click.IsEmpty()) click_on_fade += on_fade_click;
    if (close_on_click) click_on_fade += close;
    return *this;
}

WarningPanel& WarningPanel::SetEndlessProgress(bool with_rotation) {
    if (is_empty_template || endless_process_enabled) return *this;
    engine::Image* indicator = process_indicator.Get();
    if (!indicator) return *this;
    endless_process_enabled = true;
    indicator->gameObject().SetActive(true);
    if (with_rotation && !indicator->gameObject().GetComponent<EndlessRotation>())
        indicator->gameObject().AddComponent<EndlessRotation>().speed = {0.f, 0.f, -4.f};
    return *this;
}

WarningPanel& WarningPanel::SetProgress(float percent) {
    if (is_empty_template) return *this;
    try {
        // Must be off, or Update would overwrite fillAmount on the next frame. The endless mode
        // can also leave the picture turned and mirrored, so both are reset below.
        endless_process_enabled = false;
        engine::Image* indicator = process_indicator.Get();
        if (!indicator) return *this;
        if (auto* rotation = indicator->gameObject().GetComponent<EndlessRotation>())
            engine::Destroy(rotation);
        indicator->transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
        indicator->gameObject().SetActive(true);
        indicator->mirrorX = false;
        // Goes straight into a 0 to 1 fill, so half done is 0.5, not 50.
        indicator->fillAmount = percent;
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::Game, "Warning Panel progress", e);
    }
    return *this;
}

WarningPanel& WarningPanel::HideProgressIndicator() {
    endless_process_enabled = false;
    if (engine::Image* indicator = process_indicator.Get()) {
        if (auto* rotation = indicator->gameObject().GetComponent<EndlessRotation>())
            engine::Destroy(rotation);
        indicator->gameObject().SetActive(false);
    }
    return *this;
}

WarningPanel& WarningPanel::HideMessage(float delay) {
    close_delay = delay;
    return *this;
}

// Closes once; `disposed` turns later calls away. Forget has to clear `current` before
// AdoptNewestShown runs, because that does nothing while a current panel exists.
void WarningPanel::HideMessage() {
    if (disposed) return;
    disposed = true;
    Forget(this);
    // Out of the ordered views at once, so that the panel beneath shows now and this one is never
    // told visible (and made current) again while it fades.
    OrderedViewsManager::RemoveView(this);
    AdoptNewestShown();
    StopBlink();
    // A fallback panel is a component on an object it does not own, so only the component is
    // destroyed.
    if (is_empty_template) {
        engine::Destroy(this);
        return;
    }
    Trigger("Hide");
    engine::Ref<engine::GameObject> object(&gameObject());
    DelayedCallHandler::DelayedCall(
        [object] {
            if (engine::GameObject* o = object.Get()) engine::Destroy(o);
        },
        kCloseSeconds, true);
}

// ----- engine -----

void WarningPanel::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    // The test comes before the subtraction, so the panel closes on the first Update that finds
    // the delay below zero. With frames of 0.5 s a delay of 1 goes to 0.5, 0 and -0.5, and the
    // fourth Update closes.
    if (close_delay > kAutoCloseFloor) {
        if (close_delay < 0.f) HideMessage();
        close_delay -= dt;
    }
    if (!endless_process_enabled) return;
    engine::Image* indicator = process_indicator.Get();
    if (!indicator) return;
    const float fill = engine::Mathf::PingPong(static_cast<float>(engine::Time::UnscaledTime()), 1.f);
    indicator->fillAmount = fill;
    // Several frames can fall near one end, and the remembered flag lets only the first flip the
    // mirror. Times 0.992 s and 1.008 s both give a fill of 0.992, yet the picture flips once.
    const bool atEnd = fill < 0.01f || fill > 0.99f;
    if (atEnd && !lastEndsMirror_) indicator->mirrorX = !indicator->mirrorX;
    lastEndsMirror_ = atEnd;
}

void WarningPanel::OnDestroy() {
    // Read before Forget clears it. This covers panels destroyed without HideMessage; one closed
    // through it has already left the shared state.
    const bool wasCurrent = Instance() == this;
    Forget(this);
    OrderedViewsManager::RemoveView(this);
    if (wasCurrent) AdoptNewestShown();
}

// wasHidden_ is set only when this method did the hiding, so the Show animation replays when the
// panel is uncovered but not on top of the one Create started.
void WarningPanel::OnVisibilityChanged(bool visible) {
    if (disposed) return;
    if (!visible) {
        if (!is_empty_template && gameObject().ActiveSelf()) {
            gameObject().SetActive(false);
            wasHidden_ = true;
        }
        return;
    }
    g_panels->current = this;
    if (is_empty_template) return;
    gameObject().SetActive(true);
    if (wasHidden_) {
        wasHidden_ = false;
        Trigger("Show");
    }
}

void WarningPanel::OnPointerClick(engine::PointerEventData&) {
    if (!disposed) click_on_fade.Invoke();
}

void WarningPanel::Trigger(std::string_view name) {
    // A template may have no animator or lack the trigger; the panel then appears and goes without
    // animation.
    if (engine::Animator* a = animator.Get(); a && a->HasParameter(name)) a->SetTrigger(name);
}

}  // namespace Korvi
