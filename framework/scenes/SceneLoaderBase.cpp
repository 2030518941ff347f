/*
 * Keeps the state of scene switching: at most one running transition, the loadables waiting for
 * it, the offers that may interrupt or redirect it, and the remembered scene names. A switch
 * request builds a handler and passes through ApplyTransition, which occupies the single slot
 * until CompleteTransition frees it. In between, CheckAllOffers lets the offers react to the
 * target, LoadResourcesAction hands out the waiting loadables, and progress and the obscured
 * screen are announced through events. Code supplied by offers, loadables and listeners may call
 * back in, so several loops here work on copies.
 */
#include "framework/scenes/SceneLoaderBase.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "framework/core/AwakeStatic.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "framework/core/SceneLoadingProbe.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/SimulationTransitionHandler.h"
#include "framework/scenes/SimulationTransitionOffersHandler.h"
#include "framework/scenes/TransitionHandlerMain.h"
#include "framework/scenes/TransitionViaEmpty.h"
#include "platform/engine/system/AsciiText.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::SceneManagement {

namespace {

constexpr KorviDebug kChannel = KorviDebug::SceneLoader;

void Info(const std::string& message) {
    KorviDebugExtensions::Log(kChannel, message);
}
void Error(const std::string& message) {
    KorviDebugExtensions::Error(kChannel, message);
}

struct LoaderState {
    // The core asks "is a transition running" through the probe (key events are silent meanwhile).
    LoaderState() {
        SceneLoadingProbe::Install([] { return SceneLoaderBase::IsLoadingLevel(); });
    }
    std::shared_ptr<TransitionHandler> transition_handler;
    std::vector<std::shared_ptr<ILoadable>> loaddable_list;
    // Empty until EnsureOffers first builds it, which differs from a built list that holds no
    // offers.
    std::optional<std::vector<std::shared_ptr<ISceneOffer>>> offers_list;
    SafeEvent<void()> screenObscured;
    LoadProgressEvent progress;
    // The target that an offer's redirect pushed aside; empty when the last check of the offers
    // ended without one.
    std::string suspended_scene;
    std::string previous_scene = std::string(SceneLoaderBase::none_scene);
};
engine::WorldLocal<LoaderState> g_loader;

LoaderState& State() {
    return g_loader.Get();
}

// Text for log lines, such as "SomeOffer:Promo". OfferScene is the offer's own code, so a throw
// there becomes "?" and logging cannot break the caller.
std::string Describe(ISceneOffer& offer) {
    std::string scene;
    try {
        scene = offer.OfferScene();
    } catch (...) {
        scene = "?";
    }
    return ShortTypeName(typeid(offer)) + ":" + scene;
}

// Orders by ascending priority. The sort is stable, so offers of equal priority stay in the order
// they were added; CheckAllOffers walks from the back, so among equals the newest is asked first.
// With priorities 10, 40, 40 the second 40 comes first and the 10 last.
void SortOffers(std::vector<std::shared_ptr<ISceneOffer>>& list) {
    // Priorities are read once: an offer's priority() is user code.
    std::vector<std::pair<int, std::shared_ptr<ISceneOffer>>> keyed;
    keyed.reserve(list.size());
    for (auto& o : list) {
        // Stays 0 when priority() throws, so the offer is kept and sorted as priority 0.
        int p = 0;
        try {
            p = o->priority();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "offer", e);
        }
        keyed.emplace_back(p, std::move(o));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& k : keyed)
        list.push_back(std::move(k.second));
}

// Builds the list from the registered offer types on first use; later calls return the same list.
// The reference points into the shared state, so later additions and removals show through it.
std::vector<std::shared_ptr<ISceneOffer>>& EnsureOffers() {
    LoaderState& s = State();
    if (s.offers_list) return *s.offers_list;
    // The list exists before any create() runs, so an offer that calls back in while being built
    // gets the partly filled list instead of starting a second build.
    s.offers_list.emplace();
    s.offers_list->reserve(4);
    for (const OfferTypes::Entry& type : OfferTypes::Frozen()) {
        // One failing type is logged and passed over, and the remaining types are still created.
        try {
            std::shared_ptr<ISceneOffer> offer = type.create ? type.create() : nullptr;
            if (!offer || offer->IsEmpty()) continue;
            s.offers_list->push_back(std::move(offer));
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "create offer", e);
        } catch (...) {
            KorviDebugExtensions::Exception(kChannel, "create offer", std::current_exception());
        }
    }
    SortOffers(*s.offers_list);
    Info("Initialize Scene Offers count: " + std::to_string(s.offers_list->size()));
    return *s.offers_list;
}

// The previous scene never becomes an offer scene.
void UpdatePrevious(const std::string& scene) {
    // When the scene being left belongs to an offer, the older value stays. Going from Menu
    // through an offer's scene Promo to Game leaves "Menu" as the previous scene. An offer whose
    // OfferScene throws counts as no match.
    LoaderState& s = State();
    if (s.offers_list) {
        for (const auto& offer : *s.offers_list) {
            try {
                if (offer->OfferScene() == scene) return;
            } catch (...) {
            }
        }
    }
    s.previous_scene = scene;
}

// Both an empty name and none_scene, in any ASCII letter case, mean "no scene" and cannot be a
// target.
bool IsNullScene(std::string_view name) {
    return name.empty() || engine::EqualsIgnoreCaseAscii(name, SceneLoaderBase::none_scene);
}

}  // namespace

// ----- LoadProgressEvent -----

Callback<float> LoadProgressEvent::Add(Callback<float> callback) {
    // An empty callback or one already present adds nothing but is still returned, so a listener
    // is called once per event however often it was added.
    if (callback.IsEmpty()) return callback;
    for (const auto& e : entries_)
        if (e->callback == callback) return callback;
    entries_.push_back(std::make_shared<Entry>(Entry{callback, true}));
    return callback;
}

// Clearing the live flag matters as well as erasing: a running Invoke walks its own copy of the
// list but shares the entries, and the flag is how it learns that a listener has just left.
bool LoadProgressEvent::Remove(const Callback<float>& callback) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->callback == callback) {
            (*it)->live = false;
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

void LoadProgressEvent::Invoke(float percent) {
    // Listeners may add or remove others while being called, which would invalidate iterators into
    // entries_. One added during the call is first notified by the next Invoke.
    const auto snapshot = entries_;
    for (const auto& entry : snapshot) {
        if (!entry->live) continue;
        // A callback that is no longer alive is dropped here, so its owner need not have removed
        // it.
        if (!entry->callback.IsAlive()) {
            entry->live = false;
            std::erase(entries_, entry);
            continue;
        }
        // A throwing listener is logged and the following ones are still notified.
        try {
            entry->callback(percent);
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "OnLoadProgressChange", e);
        } catch (...) {
            KorviDebugExtensions::Exception(kChannel, "OnLoadProgressChange", std::current_exception());
        }
    }
}

// ----- switching -----

SwitchResult SceneLoaderBase::SwitchToScene(std::string target_scene, float fade_duration) {
    return ApplyTransition(std::make_shared<TransitionHandlerMain>(std::move(target_scene), fade_duration));
}

SwitchResult SceneLoaderBase::SwitchToScene(std::string target_scene, float fade_duration,
                                            engine::LoadSceneMode /*scene_load_mode*/) {
    return SwitchToScene(std::move(target_scene), fade_duration);
}

SwitchResult SceneLoaderBase::SwitchToScene(std::string target_scene, TransitionMethod transition_type,
                                            float fade_duration, engine::LoadSceneMode /*scene_load_mode*/) {
    // Default is resolved first, so that a configured None also takes effect: Default with a fade
    // of 0.5 and None in the settings gives a duration of 0.
    if (transition_type == TransitionMethod::Default)
        transition_type = KorviSettings::settings().transition_method;
    const float duration = transition_type == TransitionMethod::None ? 0.f : fade_duration;
    return SwitchToScene(std::move(target_scene), duration);
}

SwitchResult SceneLoaderBase::SwitchViaEmpty(std::string target_scene) {
    return ApplyTransition(
        std::make_shared<TransitionViaEmpty>(std::move(target_scene), transition_duration()));
}

SwitchResult SceneLoaderBase::SimulateTransition(Action on_screen_obscured, Action show_ads,
                                                 float override_duration) {
    return ApplyTransition(std::make_shared<SimulationTransitionHandler>(
        std::move(on_screen_obscured), std::move(show_ads), override_duration));
}

SwitchResult SceneLoaderBase::SimulateTransition(std::string name, Action on_screen_obscured,
                                                 float override_duration) {
    return ApplyTransition(std::make_shared<SimulationTransitionOffersHandler>(
        std::move(name), std::move(on_screen_obscured), override_duration));
}

// The one way into the transition slot for the switching and simulating methods above. If the slot
// is taken, the result carries the running handler and false; a null or invalid handler gives an
// empty result.
SwitchResult SceneLoaderBase::ApplyTransition(std::shared_ptr<TransitionHandler> handler) {
    LoaderState& s = State();
    if (s.transition_handler) {
        Error("There is still a transition to the scene, so the next transition is impossible!");
        return {s.transition_handler, false};
    }
    if (!handler) {
        Error("ApplyTransition needs a transition");
        return {};
    }
    // Checked before the handler is stored, so an invalid one never blocks the slot.
    if (!handler->IsValid()) return {};
    s.transition_handler = handler;
    Info("Apply " + handler->TypeName() + ": " + handler->target_scene());
    return {std::move(handler), true};
}

SwitchResult SceneLoaderBase::SwithToFirstScene() {
    return SwitchToScene(first_scene(), -1.f);
}

std::string SceneLoaderBase::first_scene() {
    return KorviSettings::settings().first_scene_name;
}

float SceneLoaderBase::transition_duration() {
    return KorviSettings::settings().transition_duration;
}

// ----- scene information -----

std::string SceneLoaderBase::GetCurrentSceneName() {
    return engine::SceneManager::GetActiveScene().Name();
}

bool SceneLoaderBase::IsSceneActive(std::string_view scene_name) {
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    if (engine::EqualsIgnoreCaseAscii(active.Name(), scene_name)) return true;
    // The scene with build index 0 also answers to none_scene, so asking for either its real name
    // or none_scene gives true while it is active.
    return active.IsValid() && active.BuildIndex() == 0 &&
           engine::EqualsIgnoreCaseAscii(scene_name, none_scene);
}

bool SceneLoaderBase::IsSceneLoaded(std::string_view scene_name) {
    if (scene_name.empty()) return false;
    return engine::SceneManager::GetSceneByName(scene_name).IsLoaded();
}

// Without a running transition the answer is the current scene, so the result alone does not tell
// whether a switch is going on.
std::string SceneLoaderBase::GetTargetSceneName() {
    const LoaderState* s = g_loader.TryGet();
    if (s && s->transition_handler) return s->transition_handler->target_scene();
    return GetCurrentSceneName();
}

// Redirects the running transition, for instance from within an offer's TryShow. It is refused
// without a transition, for a null scene, and once loading has been requested, since the handler
// is by then committed to its target.
bool SceneLoaderBase::SetTargetScene(std::string scene) {
    LoaderState& s = State();
    if (!s.transition_handler) {
        Error("You can set the target scene only when switching the scene transition.");
        return false;
    }
    if (IsNullScene(scene)) {
        Error("Switch to Null scene is impossible!");
        return false;
    }
    if (s.transition_handler->IsLoadRequested()) {
        Error("The target scene cannot change to " + scene + ": the transition already loads " +
              s.transition_handler->target_scene() + ".");
        return false;
    }
    s.transition_handler->SetTargetInternal(std::move(scene));
    return true;
}

std::string SceneLoaderBase::GetSuspendedSceneName() {
    return State().suspended_scene;
}

std::string SceneLoaderBase::GetPreviousSceneName() {
    return State().previous_scene;
}

bool SceneLoaderBase::IsLoadingLevel() {
    const LoaderState* s = g_loader.TryGet();
    return s && s->transition_handler != nullptr;
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::GetTransitionHandler() {
    const LoaderState* s = g_loader.TryGet();
    return s ? s->transition_handler : nullptr;
}

engine::Wait SceneLoaderBase::WaitWhileLoadingLevel() {
    return engine::Wait::While([] { return IsLoadingLevel(); });
}

// ----- events -----

SafeEvent<void()>& SceneLoaderBase::OnScreenObscured() {
    return State().screenObscured;
}

LoadProgressEvent& SceneLoaderBase::OnLoadProgressChange() {
    return State().progress;
}

void SceneLoaderBase::ScreenObscured() {
    Info("Call Screen Obscured event");
    State().screenObscured.Invoke();
}

void SceneLoaderBase::ChangeLoadProgress(float percent) {
    State().progress.Invoke(percent);
}

void SceneLoaderBase::CompleteTransition(const TransitionHandler& handler) {
    LoaderState& s = State();
    // Only the handler in the slot may free it; a late or repeated call from another one is
    // ignored and leaves the running transition alone.
    if (s.transition_handler.get() != &handler) return;
    // Logged before the reset, which may release the last reference to the handler and leave the
    // parameter dangling.
    Info("Complete " + handler.TypeName() + ": " + handler.target_scene());
    s.transition_handler.reset();
}

// ----- loadables -----

void SceneLoaderBase::AddLoadable(std::shared_ptr<ILoadable> loadable) {
    // Null, finished and already listed loadables are ignored. Duplicates are recognised by
    // object, so two different loadables with the same identifier can both wait.
    if (!loadable || loadable->isDone()) return;
    auto& list = State().loaddable_list;
    if (std::find(list.begin(), list.end(), loadable) != list.end()) return;
    list.push_back(std::move(loadable));
}

void SceneLoaderBase::RemoveLoadable(const std::shared_ptr<ILoadable>& loadable) {
    if (!loadable || loadable->isDone()) return;
    // Goes by identifier, so every listed loadable sharing it is removed and disposed, not just
    // the one passed in.
    RemoveLoadable(loadable->identifier());
}

void SceneLoaderBase::RemoveLoadable(const std::string& identifier) {
    if (identifier.empty()) return;
    auto& list = State().loaddable_list;
    // Holds the removed loadables alive until they are disposed, even if the list had the last
    // reference to them.
    std::vector<std::shared_ptr<ILoadable>> removed;
    std::erase_if(list, [&](const std::shared_ptr<ILoadable>& l) {
        if (!l || l->identifier() != identifier) return false;
        removed.push_back(l);
        return true;
    });
    // Disposed after the list is settled: Dispose is the loadable's code and may call back in.
    for (const auto& l : removed) {
        try {
            l->Dispose();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "Loadable", e);
        } catch (...) {
            KorviDebugExtensions::Exception(kChannel, "Loadable", std::current_exception());
        }
    }
}

// Takes out this one object without disposing it, unlike RemoveLoadable, so it can go on loading
// or be added again.
void SceneLoaderBase::ForgetLoadable(const std::shared_ptr<ILoadable>& loadable) {
    std::erase(State().loaddable_list, loadable);
}

void SceneLoaderBase::ClearLoadables() {
    State().loaddable_list.clear();
}

// Not a pure query: when nothing is left to wait for, it also empties the list. With one finished
// and one unfinished loadable it returns true and keeps both; once both are finished it returns
// false and drops them.
bool SceneLoaderBase::IsResourcesAreWaiting() {
    auto& list = State().loaddable_list;
    for (const auto& l : list)
        if (l && !l->isDone()) return true;
    list.clear();
    return false;
}

// Null tells the caller that there is nothing to load.
std::shared_ptr<engine::IEnumerator> SceneLoaderBase::LoadResourcesAction() {
    if (IsResourcesAreWaiting()) return std::make_shared<LoadResources>();
    Info("Not found waiting respurces for target scene");
    return nullptr;
}

std::vector<std::shared_ptr<ILoadable>> SceneLoaderBase::Loadables() {
    return State().loaddable_list;
}

// ----- offers -----

void SceneLoaderBase::AddOffer(std::shared_ptr<ISceneOffer> offer) {
    if (!offer) return;
    try {
        if (offer->IsEmpty()) return;
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(kChannel, "offer", e);
        return;
    }
    // Builds the list first if needed, so the new offer is sorted in among those from the
    // registered types.
    auto& list = EnsureOffers();
    if (std::find(list.begin(), list.end(), offer) != list.end()) return;
    list.push_back(offer);
    SortOffers(list);
    Info("Add Scene Offer: " + Describe(*offer));
}

void SceneLoaderBase::RemoveOffer(const std::shared_ptr<ISceneOffer>& offer) {
    LoaderState& s = State();
    // Does not build the list: before its first use there is nothing to remove.
    if (!offer || !s.offers_list) return;
    auto it = std::find(s.offers_list->begin(), s.offers_list->end(), offer);
    if (it == s.offers_list->end()) return;
    Info("Remove Scene Offer: " + Describe(*offer));
    s.offers_list->erase(it);
}

void SceneLoaderBase::RemoveOffersIf(const std::function<bool(ISceneOffer&)>& match) {
    LoaderState& s = State();
    if (!s.offers_list) return;
    auto& list = *s.offers_list;
    // Walks backwards so that an erase does not shift entries still to be visited. The index is
    // checked again each round because match is foreign code and may itself shorten the list.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size() || !match(*list[i])) continue;
        // Keeps the offer alive after its list entry is erased.
        const std::shared_ptr<ISceneOffer> offer = list[i];
        Info("Remove Scene Offer: " + Describe(*offer));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool SceneLoaderBase::HasOffer(const ISceneOffer* offer) {
    const LoaderState* s = g_loader.TryGet();
    if (!offer || !s || !s->offers_list) return false;
    return std::any_of(s->offers_list->begin(), s->offers_list->end(),
                       [offer](const auto& o) { return o.get() == offer; });
}

std::vector<std::shared_ptr<ISceneOffer>> SceneLoaderBase::Offers() {
    return EnsureOffers();
}

// Asks the offers from highest to lowest priority until one is shown, and returns that reply. It
// also settles the suspended and previous scene names, on each way out.
OfferReply SceneLoaderBase::CheckAllOffers(const std::string& current, const std::string& target) {
    // Copies: the caller may pass the transition's own target, which a redirect changes.
    const std::string current_scene = current;
    const std::string target_scene = target;
    LoaderState& s = State();
    auto& list = EnsureOffers();
    if (list.empty()) {
        Info("Check Scene Offers skipped, offers not found");
        s.suspended_scene.clear();
        UpdatePrevious(current_scene);
        Info("All Offers are checked and skipped");
        return OfferReply::Skipped;
    }
    Info("Check Scene Offers found: " + std::to_string(list.size()));
    // Offers may add and remove offers while they are asked: walk a copy, skip the removed ones.
    const std::vector<std::shared_ptr<ISceneOffer>> snapshot = list;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const std::shared_ptr<ISceneOffer>& offer = *it;
        // An offer asked earlier in this walk may have removed this one, which is then still in
        // the copy but must not be shown.
        if (!HasOffer(offer.get())) continue;
        bool valid = false;
        try {
            valid = offer->IsValid();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "offer", e);
            continue;
        }
        if (!valid) {
            Info("Check Scene Offers removed invalid: " + Describe(*offer));
            // Invalid offers leave the list for good, not just for this check; to be asked again
            // they must be added again.
            std::erase(*s.offers_list, offer);
            continue;
        }
        // Read anew for each offer, since an earlier one may have changed the target and still
        // replied Skipped; only a change made by this offer counts as its redirect.
        const std::string before = GetTargetSceneName();
        OfferReply reply = OfferReply::Skipped;
        try {
            // Each offer gets the target as it was when the check began, even after an earlier one
            // redirected. An offer that throws is treated as skipped.
            reply = offer->TryShow(current_scene, target_scene);
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "offer", e);
            continue;
        } catch (...) {
            KorviDebugExtensions::Exception(kChannel, "offer", std::current_exception());
            continue;
        }
        // A redirect shows in the transition's target, whatever the reply says.
        const bool redirected = s.transition_handler && GetTargetSceneName() != before;
        // The original target is remembered so that it can be continued after the offer. On the
        // way from Menu to Game, an offer that sends the transition to Promo leaves "Game"
        // suspended and "Menu" as previous.
        if (reply == OfferReply::ShownNoAds) {
            Info("Scene Offer redirect to " + GetTargetSceneName() + ": " + Describe(*offer));
            s.suspended_scene = target_scene;
            UpdatePrevious(current_scene);
            return OfferReply::ShownNoAds;
        }
        // Ads alone do not replace the target, so a scene is suspended only if this offer also
        // redirected; otherwise an older suspended name is cleared.
        if (reply == OfferReply::ShowWithAds) {
            if (redirected)
                s.suspended_scene = target_scene;
            else
                s.suspended_scene.clear();
            Info("Scene Offer Shown with Ads: " + Describe(*offer));
            UpdatePrevious(current_scene);
            return OfferReply::ShowWithAds;
        }
    }
    // Nothing was shown, so a name left from an earlier transition must not survive.
    s.suspended_scene.clear();
    UpdatePrevious(current_scene);
    Info("All Offers are checked and skipped");
    return OfferReply::Skipped;
}

// ----- start-up -----

void SceneLoaderBase::StaticAwake() {
    AwakeStatic::Done("SceneLoaderBase");
    // Called for its effect alone: it makes sure that the state exists and with it the loading
    // probe that its constructor installs.
    State();
    // Only a start in the zero scene leads on to the first scene; started in another scene, the
    // program stays there. The switch waits for the end of the frame, so code running earlier in
    // that frame can still register loadables and offers for it.
    if (GetCurrentSceneName() != zero_scene) return;
    CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(engine::Wait::EndOfFrame(),
                                                                     Action([] { SwithToFirstScene(); })),
                            false);
}

namespace {
AwakeStaticHook g_staticAwake(StartupOrder::SceneLoaderBase, "SceneLoaderBase.StaticAwake",
                              [] { SceneLoaderBase::StaticAwake(); });
}  // namespace

}  // namespace Korvi::SceneManagement
