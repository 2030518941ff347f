/*
 * Tracks whether the network can be reached and drives the UI that depends on it. A repeating
 * probe connects to a configured address on a worker thread and posts the result back, where it is
 * written into the platform facts. The waits and the offline plug poll the reachability the
 * application reports; a wait also shows a warning panel and may ask whether to insist on WiFi.
 * The probe state and the WiFi choice are kept per world. Link buttons, ordered link views and a
 * quality menu complete the set.
 */
#include "framework/ui/Connectivity.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <thread>

#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/KorviSettings.h"
#include "framework/core/Languages.h"
#include "framework/core/NextFrameCall.h"
#include "framework/ui/OrderedViewsManager.h"
#include "framework/ui/UiLanguage.h"
#include "framework/ui/WarningPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Korvi {

namespace {

using engine::NetworkReachability;

// ----- the probe -----

struct ProbeShared {
    // Set when a probe is launched and cleared by the worker thread, hence atomic.
    std::atomic<bool> inFlight{false};
};

// `shared` has two roles: non-null means the probe is running, and its identity tells results of
// the current run from those of an earlier one.
struct ProbeState {
    InternetProbe::Settings settings;
    std::shared_ptr<ProbeShared> shared;
    engine::RoutineHandle repeat;
    // Counts finished checks, including those that fail at once for lack of an address. Stop and
    // Start do not reset it.
    int completed = 0;
    SafeEvent<void(bool)> changed;
};
engine::WorldLocal<ProbeState> g_probe;

// Records a result and raises the event only when reachability flips. A success is stored as the
// local area kind, whatever network carried it. `completed` goes up first, so handlers already see
// this check counted.
void ApplyReachability(bool reachable) {
    NetworkReachability& facts = engine::Platform::Facts().internetReachability;
    const bool was = facts != NetworkReachability::NotReachable;
    facts = reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    ProbeState& state = g_probe.Get();
    ++state.completed;
    if (was != reachable) state.changed.Invoke(reachable);
}

// Starts at most one worker per run. An empty address counts as unreachable and is applied at
// once, without a thread.
void LaunchProbe() {
    ProbeState& state = g_probe.Get();
    if (state.settings.address.empty()) {
        ApplyReachability(false);
        return;
    }
    std::shared_ptr<ProbeShared> shared = state.shared;
    // The exchange tests and sets the flag in one step: if the previous probe is still going when
    // the next interval comes, this round is skipped.
    if (!shared || shared->inFlight.exchange(true)) return;
    // The poster is fetched here, before the thread starts, so that the worker needs no access to
    // the world.
    NextFrameCall::Poster poster = NextFrameCall::GetPoster();
    // Detached: the poster drops the result when the world is gone, and the thread touches
    // nothing else of it.
    std::thread([shared, poster, address = state.settings.address, timeout = state.settings.timeoutSeconds] {
        const bool reachable = InternetProbe::TryConnect(address, timeout);
        shared->inFlight = false;
        poster.Add([shared, reachable] {
            const ProbeState* now = g_probe.TryGet();
            // After a Stop or a new Start `shared` differs, and the late result is dropped rather
            // than overwriting newer facts.
            if (now && now->shared == shared) ApplyReachability(reachable);
        });
    }).detach();
}

// Splits at the last colon, so "host:443" gives "host" and "443", and "[a:b]:80" gives "a:b" and
// "80". A missing host, an empty port or a port with anything but digits is refused.
bool SplitAddress(const std::string& address, std::string& host, std::string& port) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return false;
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tries one resolved address for at most `timeoutMs`. The socket is made non-blocking because a
// plain connect could block far longer than that.
bool ConnectWithin(const addrinfo& ai, int timeoutMs) {
    const int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool connected = false;
    if (::connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof(error);
            // A failed connect also wakes the poll, so the socket's pending error decides whether
            // it really connected.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

// ----- WaitAllowInternet -----

struct WaitState {
    bool isUseWiFiOnly = false;
};
// One choice shared by all waits of the world: an answer given in one dialog also applies to the
// others.
engine::WorldLocal<WaitState> g_wait;

bool IsRussian() {
    return UiLanguage::Current() == Languages::Language::Russian;
}

}  // namespace

// ----- InternetProbe -----

void InternetProbe::Start(Settings settings) {
    // Ends any earlier run, so that two repeating calls never work side by side.
    Stop();
    ProbeState& state = g_probe.Get();
    state.settings = std::move(settings);
    // A fresh object per run keeps a slow worker of the last run from blocking the first probe of
    // this one.
    state.shared = std::make_shared<ProbeShared>();
    // The first check does not wait for the interval. With an empty address its result, and
    // possibly the event, comes before Start returns.
    LaunchProbe();
    const float interval = state.settings.intervalSeconds > 0.f ? state.settings.intervalSeconds : 5.f;
    state.repeat = DelayedCallHandler::InvokeRepeating(
        &state, [] { LaunchProbe(); }, interval, true, true);
}

// A worker already connecting is not interrupted; clearing `shared` makes its result count for
// nothing.
void InternetProbe::Stop() {
    ProbeState* state = g_probe.TryGet();
    if (!state) return;
    if (state->repeat) DelayedCallHandler::StopDelayedCall(state->repeat);
    state->repeat = {};
    state->shared.reset();
}

bool InternetProbe::IsRunning() {
    const ProbeState* state = g_probe.TryGet();
    return state && state->shared;
}

// Subscriptions survive Stop and Start, as neither touches the event.
SafeEvent<void(bool)>& InternetProbe::OnReachabilityChanged() {
    return g_probe->changed;
}

int InternetProbe::CompletedCount() {
    const ProbeState* state = g_probe.TryGet();
    return state ? state->completed : 0;
}

// Blocks the calling thread while resolving and connecting, which is why LaunchProbe runs it on a
// worker. Success means a connection was made; no data is exchanged.
bool InternetProbe::TryConnect(const std::string& address, float timeoutSeconds) {
    std::string host, port;
    if (!SplitAddress(address, host, port)) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
    // Clamped to 50 to 60000 ms. The limit applies to each address in turn, so a host with two
    // addresses and a timeout of 3 s can take 6 s, plus the name lookup.
    const int timeoutMs = static_cast<int>(std::clamp(timeoutSeconds, 0.05f, 60.f) * 1000.f);
    bool connected = false;
    for (addrinfo* ai = found; ai && !connected; ai = ai->ai_next)
        connected = ConnectWithin(*ai, timeoutMs);
    ::freeaddrinfo(found);
    return connected;
}

// ----- WaitAllowInternet -----

bool WaitAllowInternet::isUseWiFiOnly() {
    const WaitState* state = g_wait.TryGet();
    return state && state->isUseWiFiOnly;
}

void WaitAllowInternet::set_isUseWiFiOnly(bool value) {
    g_wait->isUseWiFiOnly = value;
}

std::string WaitAllowInternet::LangTextWaitNetworcConnection() {
    return IsRussian() ? "Ожидание сетевого подключения" : "Waiting for network connection";
}

std::string WaitAllowInternet::LangTextMobileData() {
    return IsRussian() ? "Рекомендуется использовать только сеть WiFi" : "Recommended to use WiFi only";
}

std::string WaitAllowInternet::LangTextWiFiToggle() {
    return IsRussian() ? "Использовать WiFi сеть" : "Using WiFi only";
}

// `self_` is a shared cell holding this pointer. Panel callbacks keep a weak reference to it and
// check both the cell and its content before touching the wait.
WaitAllowInternet::WaitAllowInternet(Predicate stillWait, Predicate displayDialog)
    : IsStillWaitReachable(std::move(stillWait)),
      isDisplayDialog(std::move(displayDialog)),
      self_(std::make_shared<WaitAllowInternet*>(this)) {}

WaitAllowInternet::~WaitAllowInternet() {
    *self_ = nullptr;
}

// Makes the wait usable from the start again. The shared WiFi choice is kept; only this wait's own
// confirmation is cleared.
bool WaitAllowInternet::Reset() {
    CloseDialog();
    currentReachability = kNotSeen;
    confirmedWiFiOnly_ = false;
    return true;
}

void WaitAllowInternet::CloseDialog() {
    if (WarningPanel* shown = panel.Get()) shown->HideMessage();
    panel.Reset();
    dialogVisible = false;
}

// One step of the wait: true means keep waiting, false means go on. The tests run from strongest
// to weakest: an allowed network ends the wait, then the caller's predicate may end it, and only
// then is the dialog considered.
bool WaitAllowInternet::MoveNext() {
    const NetworkReachability r = engine::Application::GetInternetReachability();
    // A carrier network is enough unless WiFi only was chosen; with that choice the wait lasts
    // until WiFi appears or the predicate gives up.
    if (r == NetworkReachability::ReachableViaLocalAreaNetwork ||
        (r == NetworkReachability::ReachableViaCarrierDataNetwork && !isUseWiFiOnly())) {
        CloseDialog();
        return false;
    }
    if (IsStillWaitReachable && !IsStillWaitReachable()) {
        CloseDialog();
        return false;
    }
    // A change of network closes the old dialog, whose text may no longer fit, and leaves the new
    // one to a later step. A state that lasts for a single step therefore shows no dialog.
    if (static_cast<int>(r) != currentReachability) {
        currentReachability = static_cast<int>(r);
        CloseDialog();
        return true;
    }
    // The caller can hold the dialog back without ending the wait; it appears once the predicate
    // allows it.
    if (isDisplayDialog && !isDisplayDialog()) {
        CloseDialog();
        return true;
    }
    if (dialogVisible) return true;
    ShowDialog(r);
    return true;
}

// On a carrier network it asks about WiFi only; when offline, or once WiFi only is confirmed, it
// shows the waiting message with endless progress.
void WaitAllowInternet::ShowDialog(NetworkReachability r) {
    WarningPanel& shown = WarningPanel::Show(true, true);
    std::weak_ptr<WaitAllowInternet*> weak = self_;
    // The buttons close the panel: the wait must know, or it would wait for a dialog that is gone.
    auto forget = [weak] {
        if (auto self = weak.lock(); self && *self) {
            (*self)->panel.Reset();
            (*self)->dialogVisible = false;
        }
    };
    if (r == NetworkReachability::ReachableViaCarrierDataNetwork && !confirmedWiFiOnly_) {
        engine::Ref<WarningPanel> ref(&shown);
        shown.SetMessage(LangTextMobileData())
            .SetToggle(LangTextWiFiToggle(), {}, true)
            .OnAccept(
                [weak, ref, forget] {
                    // Stays true if the panel is already gone when the answer is read.
                    bool wifiOnly = true;
                    if (WarningPanel* p = ref.Get()) p->TryGetToggleValue(wifiOnly);
                    set_isUseWiFiOnly(wifiOnly);
                    // Confirming WiFi only switches the next dialog to the waiting message, so the
                    // question is not repeated. With the toggle off, the next step on a carrier
                    // network ends the wait.
                    if (auto self = weak.lock(); self && *self) (*self)->confirmedWiFiOnly_ = wifiOnly;
                    forget();
                },
                true)
            .OnCancel(
                [forget] {
                    // Declining permits the carrier network, so the next MoveNext on it returns
                    // false.
                    set_isUseWiFiOnly(false);
                    forget();
                },
                true);
    } else {
        shown.SetMessage(LangTextWaitNetworcConnection()).SetEndlessProgress(true);
    }
    panel = &shown;
    dialogVisible = true;
}

std::shared_ptr<WaitAllowInternet> NetworkReachabilityHandler::WaitAllowLoading() {
    return std::make_shared<WaitAllowInternet>();
}

std::shared_ptr<WaitAllowInternet> NetworkReachabilityHandler::WaitAllowLoading(
    WaitAllowInternet::Predicate IsStillWaitReachable, WaitAllowInternet::Predicate isDisplayDialog) {
    return std::make_shared<WaitAllowInternet>(std::move(IsStillWaitReachable), std::move(isDisplayDialog));
}

// ----- NoInternetPlug -----

void NoInternetPlug::OnEnable() {
    // When skipped here, `check_` stays empty, which also turns off OnPointerDown.
    if (forAssetBundlesOnly && !KorviSettings::settings().asset_bundle_storage_enabled) return;
    // Checked at once, so the plug is right from the start and not only after the first interval.
    Check();
    check_ = DelayedCallHandler::InvokeRepeating(this, engine::Delegate<>::Bind<&NoInternetPlug::Check>(this),
                                                 kCheckSeconds, false, false);
}

void NoInternetPlug::OnDisable() {
    if (check_) DelayedCallHandler::StopDelayedCall(check_);
    check_ = {};
}

void NoInternetPlug::Check() {
    const bool offline = engine::Application::GetInternetReachability() == NetworkReachability::NotReachable;
    if (engine::GameObject* p = plug.Get()) p->SetActive(offline);
}

// While offline, a press moves the event system's selection to this object; online it changes
// nothing.
void NoInternetPlug::OnPointerDown(engine::PointerEventData&) {
    if (!check_) return;
    if (engine::Application::GetInternetReachability() != NetworkReachability::NotReachable) return;
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelectedGameObject(&gameObject());
}

// ----- links -----

bool OpenLink(std::string_view url) {
    return engine::Application::OpenURL(url);
}

// The override counts only on iPhone and only when filled in; otherwise the common URL is used.
std::string OpenURL::Target() const {
    if (engine::Application::GetPlatform() == engine::RuntimePlatform::IPhone && !overrideForIOS.empty())
        return overrideForIOS;
    return URL;
}

void OpenURL::Click(engine::PointerEventData&) {
    OpenLink(Target());
}

std::string OpenPolicyURL::Address() const {
    const KorviSettingsData& s = KorviSettings::settings();
    if (engine::Application::GetPlatform() == engine::RuntimePlatform::IPhone)
        return openTermsOfUse ? s.ios_terms_url : s.ios_policy_url;
    return openTermsOfUse ? s.android_terms_url : s.android_policy_url;
}

void OpenPolicyURL::Start() {
    // With no address configured for this platform the button hides itself instead of staying as a
    // link to nowhere.
    if (Address().empty()) gameObject().SetActive(false);
}

void OpenPolicyURL::Click(engine::PointerEventData&) {
    OpenLink(Address());
}

// ----- ExternalLinkComponent -----

void ExternalLinkComponent::OnEnable() {
    // Registered only while enabled; OnDisable must mirror this, or the manager would keep a
    // disabled view.
    OrderedViewsManager::AddView(this, is_static ? kStaticOrder : 0);
}

void ExternalLinkComponent::OnDisable() {
    OrderedViewsManager::RemoveView(this);
}

void ExternalLinkComponent::OnVisibilityChanged(bool visible) {
    Show(visible);
}

// Raises the matching event on every call, even if the visibility is unchanged, so listeners must
// cope with repeats. `shown` is updated first.
void ExternalLinkComponent::Show(bool visible) {
    shown = visible;
    if (visible)
        OnExternalLinkShow.Invoke();
    else
        OnExternalLinkHide.Invoke();
}

// ----- QualitySettingsMenu -----

void QualitySettingsMenu::Awake() {
    // `levelCount` is the highest index, not the number of levels: 4 levels give 3, and a stored 5
    // becomes 3. With no levels it stays 0.
    const int count = engine::QualitySettings::Count();
    levelCount = std::max(0, count - 1);
    const int current = engine::QualitySettings::GetQualityLevel();
    // A stored level from a build with more levels is brought into this build's range.
    const int stored = std::clamp(engine::Settings::Store().GetInt(kPrefsKey, current), 0, levelCount);
    // Must happen before OnEnable, which reads the engine's level back and stores it; otherwise
    // the saved choice would be overwritten.
    if (stored != current) engine::QualitySettings::SetQualityLevel(stored, false);
    engine::Ref<QualitySettingsMenu> self(this);
    if (PointerClickHandler* up = increaseLevel.Get())
        up->OnClick([self] {
            if (QualitySettingsMenu* m = self.Get()) m->SetLevel(std::min(m->targetLevel + 1, m->levelCount));
        });
    if (PointerClickHandler* down = decreaseLevel.Get())
        down->OnClick([self] {
            if (QualitySettingsMenu* m = self.Get()) m->SetLevel(std::max(m->targetLevel - 1, 0));
        });
}

void QualitySettingsMenu::OnEnable() {
    SetLevel(engine::QualitySettings::GetQualityLevel());
}

void QualitySettingsMenu::OnDisable() {
    // The buttons only change `targetLevel`; the engine gets the chosen level here, when the menu
    // closes.
    engine::QualitySettings::SetQualityLevel(targetLevel, true);
}

// Updates the bar, the name and the stored value, but not the engine. Level 1 with a highest index
// of 3 fills a third of the bar.
void QualitySettingsMenu::SetLevel(int level) {
    targetLevel = std::clamp(level, 0, levelCount);
    // One level only: a full bar rather than 0 / 0.
    const float fill =
        levelCount > 0 ? static_cast<float>(targetLevel) / static_cast<float>(levelCount) : 1.f;
    if (engine::RectTransform* bar = fillProgress.Get()) bar->SetAnchorMax({fill, 1.f});
    if (engine::Text* name = levelName.Get()) name->SetText(engine::QualitySettings::LevelName(targetLevel));
    engine::Settings::Store().SetInt(kPrefsKey, targetLevel);
}

// ----- UpdateAppButton -----

void UpdateAppButton::Awake() {
    // Starts out inactive; whatever offers the update has to activate the object.
    gameObject().SetActive(false);
}

}  // namespace Korvi
