#pragma once
// ServiceFade: the full-screen cover that transitions fade in and out, with the loading UI shown on
// it while a scene loads. An agent made from the template "FadeScreen" (DefaultFadeScreen.h has a
// plain one), placed as the first child of ServiceCanvas: above every scene's UI, beneath the
// service UI added to the end of that canvas later. The template's root carries a CanvasGroup (the
// cover's alpha, 0 transparent .. 1 covering; it blocks input while active), a Graphic whose colour
// is the cover colour, and this component; every direct child is loading UI.
//
// Fades run in unscaled time (also while the time scale is 0) at a constant speed of one whole unit
// of alpha per `duration` seconds, so a fade that starts half-way takes half the time. At most one
// fade runs: a new fade or SetAlpha finishes the old one first (its callback runs; the old job is
// detached before, so a callback that starts a fade gets a fresh job). Without the template every
// fade completes at once, with its announcements and callback, so transitions still work.
//
// Fade receivers are told when the screen begins to get dark and when it has become fully visible
// again. Main thread only; per world.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/AgentObject.h"
#include "framework/core/Callback.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"

namespace Korvi::SceneManagement {

class IFadeCallbackReceiver {
public:
    virtual ~IFadeCallbackReceiver() = default;
    virtual void OnScreenBeganToGetDark() = 0;
    virtual void OnScreenBecameFullyVisible() = 0;
};

class ServiceFade final : public AgentObject<ServiceFade> {
public:
    static constexpr std::string_view kTemplatePath = "FadeScreen";
    // Fading with the agent: above this target the cover activates and darkening is announced.
    static constexpr float kDarkThreshold = 0.9f;
    // Without the agent: the announcements' thresholds.
    static constexpr float kAnnounceDarkWithoutAgent = 0.99f;
    static constexpr float kAnnounceVisibleWithoutAgent = 0.1f;
    // A fade that ends below this deactivates the cover and announces visibility.
    static constexpr float kHiddenThreshold = 0.01f;

    // The running fade, stepped once per frame on the persistent runner.
    class FadeJob final : public engine::IEnumerator {
    public:
        FadeJob(engine::CanvasGroup& target, float alpha, float multiplier, Action callback);
        bool MoveNext() override;
        const engine::Wait& Current() const override { return next_; }
        bool Reset() override { return false; }

        // Ends the job without its callback and returns the callback (the interrupter runs it).
        Action Abandon();

        engine::Ref<engine::CanvasGroup> target;
        float alpha;       // target alpha, 0..1
        float multiplier;  // alpha per unscaled second
        Action callback;
        engine::RoutineHandle job;

    private:
        void Finish();
        engine::Wait next_ = engine::Wait::NextFrame();
        bool begun_ = false;
        bool ended_ = false;
    };

    // A fade receiver: a shared object (kept until removed) or a component (held weakly: it drops
    // out when destroyed).
    struct Receiver {
        std::shared_ptr<IFadeCallbackReceiver> shared;
        engine::Ref<engine::Component> component;
        IFadeCallbackReceiver* Get() const;
    };

    // = FadeScreen(target_alpha, duration, callback, transparent black).
    static engine::RoutineHandle FadeScreen(float target_alpha, float duration, Action callback);
    // Fades the cover to `target_alpha` (clamped to 0..1) over `duration` unscaled seconds and then
    // calls `callback` (may be empty). A fully transparent black `background_color` keeps the
    // template's own colour. Returns the fade's routine handle, or an empty one when the fade
    // completed inside this call (duration 0, nothing to do, or no template).
    static engine::RoutineHandle FadeScreen(float target_alpha, float duration, Action callback,
                                            engine::Color background_color);
    // Finishes the running fade, then sets the alpha at once without changing whether the cover
    // is active.
    static void SetAlpha(float target_alpha);
    // = FadeScreen(open ? 0 : 1, fade_time, callback).
    static engine::RoutineHandle SceneTransition(bool open, Action callback, float fade_time);
    // Activate / deactivate the loading UI (the template's direct children) when the agent exists.
    static void ShowLoadingUI();
    static void HideLoadingUI();

    // Appends a receiver unless it is registered already.
    static void AddReceiver(std::shared_ptr<IFadeCallbackReceiver> receiver);
    template <class C>
    static void AddReceiver(C* component) {
        static_assert(std::is_base_of_v<engine::Component, C> && std::is_base_of_v<IFadeCallbackReceiver, C>,
                      "a component receiver must be a Component and an IFadeCallbackReceiver");
        if (component) AddReceiverEntry({nullptr, engine::Ref<engine::Component>(component)});
    }
    // Removes the first registration of that receiver.
    static void RemoveReceiver(const IFadeCallbackReceiver* receiver);
    template <class T>
    static void RemoveReceiver() {
        RemoveReceiversIf([](IFadeCallbackReceiver* r) { return dynamic_cast<T*>(r) != nullptr; });
    }
    template <class T>
    static T* FindReceiver() {
        for (const Receiver& r : Receivers())
            if (T* t = dynamic_cast<T*>(r.Get())) return t;
        return nullptr;
    }
    // The live receivers in registration order (a copy).
    static std::vector<Receiver> Receivers();

    // Call every receiver in order; one that throws is logged ("ServiceFade") and the next is
    // called. Receivers added during the walk are called from the next walk on; removed ones are
    // skipped.
    static void CallEventBeganToGetDark();
    static void CallEventBecameFullyVisible();

    // The cover's alpha (0 without the agent), whether it is active, whether a fade runs.
    static float CurrentAlpha();
    static bool IsCovering();
    static bool IsFading();

    engine::CanvasGroup* fade_group() const { return fade_group_.Get(); }
    engine::Graphic* background() const { return background_.Get(); }
    engine::Color default_color() const { return default_color_; }
    const std::vector<engine::Ref<engine::GameObject>>& children() const { return children_; }

protected:
    void OnAgentAwake() override;

private:
    static ServiceFade* Acquire();
    static void FinishRunningFade();
    static void AddReceiverEntry(Receiver receiver);
    static void RemoveReceiversIf(const std::function<bool(IFadeCallbackReceiver*)>& match);
    static void CallEach(void (IFadeCallbackReceiver::*call)());
    void SetChildrenActive(bool active);

    engine::Ref<engine::CanvasGroup> fade_group_;
    engine::Ref<engine::Graphic> background_;
    engine::Color default_color_ = engine::Color::Black();
    std::vector<engine::Ref<engine::GameObject>> children_;
};

}  // namespace Korvi::SceneManagement
