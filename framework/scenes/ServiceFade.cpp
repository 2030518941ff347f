/*
 * Fades a screen cover by driving a CanvasGroup's alpha, and tells registered receivers when
 * darkening begins and when the screen is clear again. FadeScreen first finishes a running fade,
 * then either starts a FadeJob that moves the alpha frame by frame or, without a duration or an
 * agent, completes on the spot. The running job sits in per-world state and is taken out before
 * its callback runs, so a callback may start the next fade. An interrupted fade leaves the alpha
 * where it stands but still gets its callback run.
 */
#include "framework/scenes/ServiceFade.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "framework/core/CatchedException.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/KorviDebug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"

namespace Korvi::SceneManagement {

namespace {

// Float steps of dt × speed do not sum exactly to the distance; this much counts as arrived.
constexpr float kArrivalSlack = 1e-4f;
// Fades finished in a row by one new fade (see FinishRunningFade).
constexpr int kMaxChainedFinishes = 8;

// Held by shared_ptr so that the list and the snapshots CallEach walks see the same live flag.
struct ReceiverSlot {
    ServiceFade::Receiver receiver;
    bool live = true;
};

struct FadeState {
    std::vector<std::shared_ptr<ReceiverSlot>> receivers;
    std::shared_ptr<ServiceFade::FadeJob> fadeJob;
    bool warnedMissingTemplate = false;
};
engine::WorldLocal<FadeState> g_fade;

// Exceptions end here as log entries, so a throwing callback cannot cut short the routine step or
// the FadeScreen call that runs it.
void RunCallback(const Action& callback, const char* prefix) {
    if (callback.IsEmpty()) return;
    try {
        callback();
    } catch (const std::exception& e) {
        CatchedException::Log(prefix, e);
    } catch (...) {
        CatchedException::LogCurrent(prefix);
    }
}

// Switches off the agent's object, or the group's own object when no agent exists any more.
void Deactivate(engine::CanvasGroup& group) {
    if (ServiceFade* agent = ServiceFade::Instance()) {
        agent->gameObject().SetActive(false);
        return;
    }
    group.gameObject().SetActive(false);
}

// Two expired receivers both give null; the first test keeps them from counting as the same one.
bool SameReceiver(const ServiceFade::Receiver& a, const ServiceFade::Receiver& b) {
    return a.Get() && a.Get() == b.Get();
}

}  // namespace

// ----- Receiver -----

IFadeCallbackReceiver* ServiceFade::Receiver::Get() const {
    // A shared receiver takes precedence over a component. The cast of a null component gives null
    // again, which callers read as an expired receiver.
    if (shared) return shared.get();
    return dynamic_cast<IFadeCallbackReceiver*>(component.Get());
}

// ----- FadeJob -----

ServiceFade::FadeJob::FadeJob(engine::CanvasGroup& group, float target_alpha, float speed, Action done)
    : target(&group),
      alpha(engine::Mathf::Clamp01(target_alpha)),
      multiplier(speed),
      callback(std::move(done)) {}

// The multiplier is alpha per second, made as 1 / duration, so the duration is that of a full
// sweep from 0 to 1. With a duration of 0.5 s the multiplier is 2 and a frame of 0.1 s moves the
// alpha by 0.2; starting from 0.5 the fade to 1 needs about half the time.
bool ServiceFade::FadeJob::MoveNext() {
    // Stepping an ended job must not finish it again.
    if (ended_) return false;
    engine::CanvasGroup* group = target.Get();
    // A destroyed group, a multiplier that is not positive or an alpha already on target goes
    // straight to Finish, so the callback is not lost.
    if (group && multiplier > 0.f && group->alpha != alpha) {
        // The first step only starts the fade: movement begins with the next frame's time.
        if (!begun_) {
            begun_ = true;
            return true;
        }
        // Unscaled time keeps the fade moving while the game's time scale is zero.
        const float step = engine::Time::UnscaledDeltaTime() * multiplier;
        const float left = alpha - group->alpha;
        // The last step assigns the target itself: with 0.05 left and a step of 0.2 the alpha
        // lands exactly on it instead of overshooting. This is what makes the exact comparison
        // below reliable. Otherwise copysign gives the step the direction of the remaining
        // distance.
        group->alpha =
            std::fabs(left) <= step + kArrivalSlack ? alpha : group->alpha + std::copysign(step, left);
        if (group->alpha != alpha) return true;
    }
    Finish();
    return false;
}

void ServiceFade::FadeJob::Finish() {
    ended_ = true;
    // Cleared before the event and the callback, so a fade started from either finds no running
    // job to interrupt. The identity test leaves a newer job in place.
    if (FadeState* state = g_fade.TryGet(); state && state->fadeJob.get() == this) state->fadeJob.reset();
    if (alpha < kHiddenThreshold) {
        if (engine::CanvasGroup* group = target.Get()) Deactivate(*group);
        ServiceFade::CallEventBecameFullyVisible();
    }
    // The exchange empties the member before the call, so the callback cannot be run a second time
    // through this job.
    RunCallback(std::exchange(callback, Action()), "Service Fade Callback");
}

// Ends the job without touching the alpha, sending events or running the callback, which passes to
// the caller. A later MoveNext does nothing.
Action ServiceFade::FadeJob::Abandon() {
    ended_ = true;
    return std::exchange(callback, Action());
}

// ----- the agent -----

void ServiceFade::OnAgentAwake() {
    engine::GameObject& object = gameObject();
    engine::CanvasGroup* group = object.GetComponent<engine::CanvasGroup>();
    if (!group) group = &object.AddComponent<engine::CanvasGroup>();
    fade_group_ = group;
    group->alpha = 0.f;  // at rest the cover is transparent (and inactive, below)
    background_ = object.GetComponent<engine::Graphic>();
    // Saved before any fade can tint the graphic, because FadeScreen overwrites its colour and
    // returns to this one by default.
    if (engine::Graphic* graphic = background_.Get()) default_color_ = graphic->color;
    // The list is taken once here; children added later are not switched by ShowLoadingUI and
    // HideLoadingUI.
    children_.clear();
    engine::Transform& t = object.transform();
    for (int i = 0; i < t.ChildCount(); ++i)
        children_.emplace_back(&t.GetChild(i)->gameObject());
    object.SetActive(false);
}

void ServiceFade::SetChildrenActive(bool active) {
    for (const auto& child : children_)
        if (engine::GameObject* o = child.Get()) o->SetActive(active);
}

// Returns the existing agent or makes one from the template. Null means there is nothing to fade,
// and callers then have to do without; the missing template is warned about once per world.
ServiceFade* ServiceFade::Acquire() {
    if (ServiceFade* agent = Instance()) return agent;
    if (!engine::Templates::Exists(kTemplatePath)) {
        FadeState& state = g_fade.Get();
        if (!state.warnedMissingTemplate) {
            state.warnedMissingTemplate = true;
            KorviDebugExtensions::Warning(KorviDebug::SceneLoader,
                                          "ServiceFade: no FadeScreen template; fades complete at once");
        }
        return nullptr;
    }
    if (!CheckUIAgent(kTemplatePath, true)) return nullptr;
    ServiceFade* agent = Instance();
    return agent && agent->fade_group() ? agent : nullptr;
}

void ServiceFade::FinishRunningFade() {
    // A callback may start a fade of its own; that one is finished too, so the new fade wins. The
    // bound keeps callbacks that always start another fade from looping.
    for (int round = 0; round < kMaxChainedFinishes; ++round) {
        // Detached first, so that a callback starting a fade gets a fresh job.
        std::shared_ptr<FadeJob> job = std::exchange(g_fade->fadeJob, nullptr);
        if (!job) return;
        KorviDebugExtensions::Warning(
            KorviDebug::SceneLoader,
            "ServieFade \u25BA The current dimming operation is interrupted to start a new one.");
        // The callback is taken out before the routine is stopped and run after it, when the old
        // fade can no longer move the alpha.
        const Action callback = job->Abandon();
        CoroutineHandler::Stop(job->job);
        RunCallback(callback, "Service Fade Callback");
    }
}

engine::RoutineHandle ServiceFade::FadeScreen(float target_alpha, float duration, Action callback) {
    // The clear colour serves as the mark for "use the agent's default colour", so it cannot be
    // requested as a real background.
    return FadeScreen(target_alpha, duration, std::move(callback), engine::Color::Clear());
}

engine::RoutineHandle ServiceFade::FadeScreen(float target_alpha, float duration, Action callback,
                                              engine::Color background_color) {
    if (Acquire()) FinishRunningFade();
    // The interrupted callback may have done anything: look again.
    ServiceFade* agent = Instance();
    engine::CanvasGroup* group = agent ? agent->fade_group() : nullptr;
    if (!group) {
        // Without a cover the receivers are still told, judged by the target alone, and the
        // callback runs before this returns. A target between the two thresholds raises no event.
        if (target_alpha > kAnnounceDarkWithoutAgent)
            CallEventBeganToGetDark();
        else if (target_alpha < kAnnounceVisibleWithoutAgent)
            CallEventBecameFullyVisible();
        RunCallback(callback, "Service Fade Callback");
        return {};
    }
    if (engine::Graphic* graphic = agent->background())
        graphic->color =
            background_color == engine::Color::Clear() ? agent->default_color() : background_color;
    // The cover rests inactive, so it has to be switched on before a fade towards dark can show.
    // The event goes out before the alpha has moved.
    if (target_alpha > kDarkThreshold) {
        CallEventBeganToGetDark();
        agent->gameObject().SetActive(true);
    }
    const float alpha = engine::Mathf::Clamp01(target_alpha);
    if (duration > 0.f) {
        auto job = std::make_shared<FadeJob>(*group, alpha, 1.f / duration, std::move(callback));
        // Stored before Start, since the job may finish within that call and Finish clears the
        // slot only when it finds itself there.
        g_fade->fadeJob = job;
        const engine::RoutineHandle handle = CoroutineHandler::Start(job, false);
        // Kept so that FinishRunningFade can stop the routine.
        job->job = handle;
        if (handle.IsRunning()) return handle;
        if (g_fade->fadeJob != job) return {};  // it finished in its first step
        // The runner refused it: complete at once rather than never.
        g_fade->fadeJob.reset();
        // The callback was moved into the job above, so it is fetched back for the immediate path
        // below.
        callback = job->Abandon();
    }
    // Immediate completion, in the same order as FadeJob::Finish: cover off, then the event, then
    // the callback.
    group->alpha = alpha;
    if (alpha < kHiddenThreshold) {
        agent->gameObject().SetActive(false);
        CallEventBecameFullyVisible();
    }
    RunCallback(callback, "Service Fade Callback");
    return {};
}

// Sets only the alpha: it neither switches the cover's object on or off nor raises an event. A
// fade in progress is ended first, as its next step would overwrite the value.
void ServiceFade::SetAlpha(float target_alpha) {
    if (!Acquire()) return;
    FinishRunningFade();
    if (ServiceFade* agent = Instance())
        if (engine::CanvasGroup* group = agent->fade_group())
            group->alpha = engine::Mathf::Clamp01(target_alpha);
}

engine::RoutineHandle ServiceFade::SceneTransition(bool open, Action callback, float fade_time) {
    return FadeScreen(open ? 0.f : 1.f, fade_time, std::move(callback));
}

void ServiceFade::ShowLoadingUI() {
    // Uses Instance rather than Acquire, so asking for the loading UI does not create an agent.
    if (ServiceFade* agent = Instance()) agent->SetChildrenActive(true);
}

void ServiceFade::HideLoadingUI() {
    if (ServiceFade* agent = Instance()) agent->SetChildrenActive(false);
}

float ServiceFade::CurrentAlpha() {
    ServiceFade* agent = Instance();
    engine::CanvasGroup* group = agent ? agent->fade_group() : nullptr;
    return group ? group->alpha : 0.f;
}

bool ServiceFade::IsCovering() {
    ServiceFade* agent = Instance();
    // Goes by the object's active state, not its alpha, so a cover that is fading out counts until
    // that fade has finished.
    return agent && agent->gameObject().ActiveSelf();
}

bool ServiceFade::IsFading() {
    const FadeState* state = g_fade.TryGet();
    // Already false inside the callback of a fade that has just ended.
    return state && state->fadeJob != nullptr;
}

// ----- receivers -----

void ServiceFade::AddReceiver(std::shared_ptr<IFadeCallbackReceiver> receiver) {
    if (receiver) AddReceiverEntry({std::move(receiver), {}});
}

void ServiceFade::AddReceiverEntry(Receiver receiver) {
    auto& list = g_fade->receivers;
    // Expired receivers are swept out on each addition; the loop below then ignores one that is
    // already listed.
    std::erase_if(list, [](const auto& slot) { return !slot->receiver.Get(); });
    for (const auto& slot : list)
        if (SameReceiver(slot->receiver, receiver)) return;
    list.push_back(std::make_shared<ReceiverSlot>(ReceiverSlot{std::move(receiver), true}));
}

void ServiceFade::RemoveReceiver(const IFadeCallbackReceiver* receiver) {
    if (!receiver) return;
    auto& list = g_fade->receivers;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->receiver.Get() == receiver) {
            (*it)->live = false;
            list.erase(it);
            return;
        }
    }
}

void ServiceFade::RemoveReceiversIf(const std::function<bool(IFadeCallbackReceiver*)>& match) {
    auto& list = g_fade->receivers;
    std::erase_if(list, [&](const auto& slot) {
        IFadeCallbackReceiver* r = slot->receiver.Get();
        // Expired receivers are dropped as well, without being passed to match.
        if (r && !match(r)) return false;
        slot->live = false;
        return true;
    });
}

// Returns copies of the entries that still resolve, so the caller may change the registry while
// walking them.
std::vector<ServiceFade::Receiver> ServiceFade::Receivers() {
    std::vector<Receiver> out;
    if (const FadeState* state = g_fade.TryGet())
        for (const auto& slot : state->receivers)
            if (slot->receiver.Get()) out.push_back(slot->receiver);
    return out;
}

void ServiceFade::CallEach(void (IFadeCallbackReceiver::*call)()) {
    // Receivers may add or remove others while being called. The copy keeps the iteration valid:
    // one added during the event waits for the next event, and one removed is skipped by its flag.
    // A receiver that throws is logged and the rest still run.
    const auto snapshot = g_fade->receivers;
    for (const auto& slot : snapshot) {
        if (!slot->live) continue;
        IFadeCallbackReceiver* r = slot->receiver.Get();
        if (!r) continue;
        try {
            (r->*call)();
        } catch (const std::exception& e) {
            CatchedException::Log("ServiceFade", e);
        } catch (...) {
            CatchedException::LogCurrent("ServiceFade");
        }
    }
}

void ServiceFade::CallEventBeganToGetDark() {
    CallEach(&IFadeCallbackReceiver::OnScreenBeganToGetDark);
}

void ServiceFade::CallEventBecameFullyVisible() {
    CallEach(&IFadeCallbackReceiver::OnScreenBecameFullyVisible);
}

}  // namespace Korvi::SceneManagement
