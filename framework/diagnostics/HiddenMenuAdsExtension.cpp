/*
 * Builds a test section for ads inside a hidden menu page and keeps its status texts in step with
 * what the ad layer reports. Opening the menu creates one block, which saves the SDK's
 * interstitial interval, lays out its controls from top to bottom, sets the interval to 0 and then
 * subscribes to events. Buttons go through instance() to the block and on to AdsManager or the
 * SDK, while events come back into the AdFormat of their ad type, which rewrites its text fields.
 * Closing the menu detaches the block, puts the interval back, removes the subscriptions and
 * schedules a banner refresh. The information line and the debug toggle work without a block.
 */
#include "framework/diagnostics/HiddenMenuAdsExtension.h"

#include <exception>
#include <utility>

#include "framework/ads/AdsManager.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/EnumInfo.h"
#include "framework/core/KorviDebug.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi {
namespace {

using ADS::AdPosition;
using ADS::AdType;

constexpr const char* kOwner = "Korvi::HiddenMenuAdsExtension";
constexpr float kBannerRefreshDelay = 1.f;  // game seconds after the close
const engine::Color kNetworkBackground{190.f / 255.f, 200.f / 255.f, 200.f / 255.f, 1.f};

// Sole owner of the open block. An empty pointer means that no block is open.
struct Open {
    std::unique_ptr<HiddenMenuAdsExtension> instance;
};
engine::WorldLocal<Open> gOpen;

// Converts by number, so both enums must give the same value to the same ad type. A type added to
// one needs the same number in the other.
adsdk::AdType Sdk(AdType type) {
    return static_cast<adsdk::AdType>(static_cast<int>(type));
}

engine::RectTransform& RectOf(engine::Component& c) {
    return engine::RectTransform::Ensure(c.gameObject());
}

}  // namespace

// ----- status fields

void HiddenMenuAdsExtension::AdFormat::SetReady(std::string text) {
    // The text is stored before the field is looked up, so ReadyText() is right even when the
    // field no longer exists.
    ready_ = std::move(text);
    if (engine::Text* t = adReadyInfo.Get()) t->SetText(ready_);
}

void HiddenMenuAdsExtension::AdFormat::SetStatus(std::string text) {
    status_ = std::move(text);
    if (engine::Text* t = adStatus.Get()) t->SetText(status_);
}

void HiddenMenuAdsExtension::AdFormat::OnLoaded() {
    SetReady("Ready");
}
void HiddenMenuAdsExtension::AdFormat::OnLoadFailed(const std::string& reason) {
    SetReady("Failed: " + reason);
}
// Clears the completion of the previous ad. Without this, a rewarded ad closed early would still
// say "Reward received" because an earlier one had been completed.
void HiddenMenuAdsExtension::AdFormat::OnShown() {
    completeCalled = false;
    SetStatus("Visible");
}
// Used for the banner's impressions, which also name the network. Network "Net" with creative "7"
// gives "Net(7)", and with an empty creative it stays "Net".
void HiddenMenuAdsExtension::AdFormat::OnShown(const adsdk::ImpressionData& data) {
    OnShown();
    UpdateLastNetwork(data.creativeId.empty() ? data.network : data.network + "(" + data.creativeId + ")");
}
void HiddenMenuAdsExtension::AdFormat::OnShowFailed(const std::string& reason) {
    SetStatus("Show failed: " + reason);
}
void HiddenMenuAdsExtension::AdFormat::OnClick() {
    SetStatus("Clicked");
}
void HiddenMenuAdsExtension::AdFormat::OnCompleted() {
    completeCalled = true;
    SetStatus("Completed");
}
// For a rewarded ad the result depends on the order of events: shown clears the flag, completed
// sets it, closed reads it. Shown, completed, closed ends in "Reward received"; shown, closed ends
// in "Reward failed". The other formats have no reward to check and read "Completed" at once.
void HiddenMenuAdsExtension::AdFormat::OnClosed() {
    if (type == AdType::Rewarded)
        SetStatus(completeCalled ? "Reward received" : "Reward failed");
    else
        SetStatus("Completed");
}
void HiddenMenuAdsExtension::AdFormat::UpdateLastNetwork(const std::string& network) {
    // The inner parentheses matter, because + binds tighter than ?: and the prefix would otherwise
    // become part of the condition. An empty network gives "Last", the format's name and
    // "information not found".
    network_ =
        "Last " + EnumName(type) + (network.empty() ? std::string(" information not found") : ": " + network);
    // Written without a change notification, since the text comes from code and not from somebody
    // typing.
    if (engine::InputField* field = lastAdNetwork.Get()) field->SetTextWithoutNotify(network_);
}

// ----- extension points

std::vector<HiddenMenuExtensionEntry> HiddenMenuAdsExtension::Extensions() {
    // The first number is the priority, and HiddenMenuExtensions::Collect puts higher ones first.
    // At -100 the ads block comes after blocks of higher priority, and at 0 its debug toggle comes
    // after the "Debug Korvi" toggle at 100.
    return {
        HiddenMenuExtensionEntry::Utility(0, kOwner, "AddDebugModeToggle", &AddDebugModeToggle),
        HiddenMenuExtensionEntry::BuildInfo(100, kOwner, "AddAdsInfo", &AddAdsInfo),
        HiddenMenuExtensionEntry::GUIBlock(-100, kOwner, "OnCreateMenu", &OnCreateMenu),
        HiddenMenuExtensionEntry::OnClosed(0, kOwner, "OnClosedMenu", &OnClosedMenu),
    };
}

// Appends one line and keeps what other entries wrote before it. The settings are read at the time
// of the call, so a line made while the block holds the interval at 0 shows that 0 and not the
// saved value.
void HiddenMenuAdsExtension::AddAdsInfo(std::string& info) {
    info += std::string(adsdk::GlobalSettings::ShortName()) + ": <b>" +
            std::string(adsdk::GlobalSettings::Version()) + "</b>|Audience:<b>" +
            std::string(adsdk::ToString(adsdk::GlobalSettings::TaggedAudience())) + "</b>|Inter delay:<b>" +
            std::to_string(adsdk::GlobalSettings::InterstitialInterval()) + "</b>|Banner refresh:<b>" +
            std::to_string(adsdk::GlobalSettings::BannerRefreshInterval()) + "</b>|Consent:<b>" +
            std::string(adsdk::ToString(adsdk::GlobalSettings::UserConsent())) + "</b>\n";
}

// The toggle starts from the SDK's own debug setting. A change goes to two places, the framework's
// ADS log channel and the SDK, so that both are switched together.
void HiddenMenuAdsExtension::AddDebugModeToggle(engine::RectTransform& parent) {
    CanvasConstructor::AddToggle(parent, "Debug Ads", adsdk::GlobalSettings::DebugMode(),
                                 [](CanvasConstructor::ChangeToggle&, bool on) {
                                     KorviDebugExtensions::SetEnabled(KorviDebug::ADS, on);
                                     adsdk::GlobalSettings::SetDebugMode(on);
                                 });
}

// Null both when no holder has been made yet and when the holder is empty, so callers need just
// one check.
HiddenMenuAdsExtension* HiddenMenuAdsExtension::instance() {
    Open* open = gOpen.TryGet();
    return open ? open->instance.get() : nullptr;
}

float HiddenMenuAdsExtension::OnCreateMenu(engine::RectTransform& parent, float contentHeight) {
    // A menu built again without a close in between: the earlier block is closed first.
    if (instance()) OnClosedMenu();
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<HiddenMenuAdsExtension> block(new HiddenMenuAdsExtension());
    // Before anything else: what the interval is now, so that the close puts back this value.
    block->interstiitalInterval_ = adsdk::GlobalSettings::InterstitialInterval();
    block->intervalSaved_ = true;
    HiddenMenuAdsExtension& self = *block;
    // The block is stored before Build runs. If Build throws, OnClosedMenu still finds the block
    // and can undo what was done. The reference taken above stays valid, because moving the
    // unique_ptr does not move the object.
    gOpen.Get().instance = std::move(block);
    return self.Build(parent, contentHeight);
}

// h is the height used so far. Each part is placed at h and then adds its own height, and the
// result is the page's new content height. With all three formats the block adds 32 for the title,
// 117 for the interstitial, 117 for the rewarded ad, 192 for the banner and 75 for the last strip,
// 533 in total.
float HiddenMenuAdsExtension::Build(engine::RectTransform& parent, float h) {
    contentRect_ = &parent;
    engine::RectTransform* holder = nullptr;
    CanvasConstructor::AddObject("ads", parent, holder);
    CanvasConstructor::Stretch(*holder);
    holder_ = holder;
    // The result may be null. The code below checks for that and then goes without the SDK's ready
    // state and events.
    adManager_ = adsdk::ManagerBuilder().Initialize();

    // The page makes room for the banner's present edge at once, not only after the side toggle is
    // used.
    RefreshParentViewForBannerPosition(IsBottom(AdsManager::GetAdPos()));

    engine::Text& title = CanvasConstructor::AddText("- - - ADS - - -", parent, kTitleHeight, h);
    title.color = engine::Color::White();
    h += kTitleHeight;
    for (AdType type : {AdType::Interstitial, AdType::Rewarded, AdType::Banner})
        h = BuildFormat(type, h);

    auto& strip = CanvasConstructor::AddHorizontal(parent, kStripHeight, h);
    engine::RectTransform& stripRect = RectOf(strip);
    const int ids = adsdk::ManagerBuilder().ManagerIdsCount();
    for (int i = 0; i < ids; ++i) {
        // The handler copies the index and looks the block up when pressed. It keeps no pointer to
        // the block, so a button that outlives it does nothing.
        CanvasConstructor::AddButton(stripRect, "Open Debugger " + std::to_string(i), [i] {
            if (HiddenMenuAdsExtension* self = instance()) self->OpenMediationDebugger(i);
        });
    }
    CanvasConstructor::AddButton(stripRect, "ValidateAd",
                                 [] { adsdk::GlobalSettings::ValidateIntegration(); });
    h += kStripHeight;

    // Set only after the controls exist, so an exception while building them leaves the interval
    // as it was. The ready checks in BuildFormat therefore still ran under the old interval, which
    // is why the interstitial is asked about once more below.
    adsdk::GlobalSettings::SetInterstitialInterval(0);
    // An interstitial held back only by the interval is ready now.
    if (adManager_ && adManager_->IsReady(adsdk::AdType::Interstitial))
        Manager_OnLoadedAd(AdType::Interstitial);
    // Comes last, when each format has its fields, because BuildFormat replaces the AdFormat
    // objects and would wipe what an earlier event had written.
    Subscribe();
    return h;
}

// Lays out one format: a strip with its control and two status texts, for the banner a second
// strip with its placement, then the line for the last network. Returns the height after them, 75
// + 42 = 117 more, or 75 + 75 + 42 = 192 more for the banner.
float HiddenMenuAdsExtension::BuildFormat(AdType type, float h) {
    engine::RectTransform& parent = *contentRect_.Get();
    engine::RectTransform& strip = RectOf(CanvasConstructor::AddHorizontal(parent, kStripHeight, h));
    switch (type) {
        case AdType::Banner: {
            auto& toggle = CanvasConstructor::AddToggle(strip, "Banner", AdsManager::GetBannerVisible(),
                                                        [](CanvasConstructor::ChangeToggle&, bool on) {
                                                            if (HiddenMenuAdsExtension* self = instance())
                                                                self->OnToggledBanner(on);
                                                        });
            (void)toggle;
            break;
        }
        case AdType::Rewarded:
            CanvasConstructor::AddButton(strip, "Rewarded", [] {
                if (HiddenMenuAdsExtension* self = instance()) self->OnShowRewarded();
            });
            break;
        default:
            CanvasConstructor::AddButton(strip, "Interstitial", [] {
                if (HiddenMenuAdsExtension* self = instance()) self->OnShowInterstitial();
            });
            break;
    }
    AdFormat& format = adFormat(type);
    // Starts with empty texts and no completion. The fields are attached below, and this must
    // happen before the ready state and the network are written at the end of the method, or those
    // texts would not reach the screen.
    format = AdFormat(type);
    engine::Text& ready = CanvasConstructor::AddText(strip, {0.f, 0.f}, {1.f, 1.f}, kFieldHeight);
    ready.color = engine::Color::White();
    engine::Text& status = CanvasConstructor::AddText(strip, {0.f, 0.f}, {1.f, 1.f}, kFieldHeight);
    status.color = engine::Color::White();
    format.adReadyInfo = &ready;
    format.adStatus = &status;
    h += kStripHeight;

    if (type == AdType::Banner) {
        engine::RectTransform& sides = RectOf(CanvasConstructor::AddHorizontal(parent, kStripHeight, h));
        // On means the bottom edge. An undefined position also starts as on, because IsBottom
        // counts it as bottom.
        auto& side = CanvasConstructor::AddToggle(sides, "Ad Bot|Top", IsBottom(AdsManager::GetAdPos()),
                                                  [](CanvasConstructor::ChangeToggle&, bool toBottom) {
                                                      if (HiddenMenuAdsExtension* self = instance())
                                                          self->ChangeBannerSide(toBottom);
                                                  });
        // Kept so that the three column buttons can read which edge is chosen.
        bannerDownToggle_ = side.toggle.Get();
        CanvasConstructor::AddButton(sides, "Ad Left", [] {
            if (HiddenMenuAdsExtension* self = instance()) self->MoveBannerLeft();
        });
        CanvasConstructor::AddButton(sides, "Ad Center", [] {
            if (HiddenMenuAdsExtension* self = instance()) self->MoveBannerCenter();
        });
        CanvasConstructor::AddButton(sides, "Ad Right", [] {
            if (HiddenMenuAdsExtension* self = instance()) self->MoveBannerRight();
        });
        h += kStripHeight;
    }

    engine::RectTransform* line = nullptr;
    // The offset -h puts the line under the strips built so far.
    CanvasConstructor::AddObject("LastNetwork", parent, line, {0.f, 1.f, 1.f, 1.f},
                                 {0.f, -h, 0.f, kFieldHeight}, 0.5f, 1.f);
    engine::InputField& network = CanvasConstructor::AddInputField(*line);
    CanvasConstructor::Stretch(RectOf(network));
    network.readOnly = true;
    if (auto* image = network.gameObject().GetComponent<engine::Image>()) image->color = kNetworkBackground;
    format.lastAdNetwork = &network;
    // The step of 42 is 10 more than the field's height of 32, which leaves a gap before the next
    // part.
    h += kNetworkLineStep;

    // An ad loaded before the menu opened sends no new event, so its state is asked for here.
    if (adManager_ && adManager_->IsReady(Sdk(type))) Manager_OnLoadedAd(type);
    UpdateLastInfo(type);
    return h;
}

template <class Event, class Handler>
void HiddenMenuAdsExtension::Track(Event& event, Handler handler) {
    auto subscription = event.Add(std::move(handler));
    // The event is captured by reference and must therefore still exist when Cleanup runs the
    // removal.
    unsubscribe_.push_back([&event, subscription] { event.Remove(subscription); });
}

void HiddenMenuAdsExtension::Subscribe() {
    // A weak reference, so the handlers can tell that the block is gone without keeping anything
    // of it alive.
    std::weak_ptr<int> alive = alive_;
    // A handler that touches this block only while it lives.
    auto on = [this, alive](AdType type, auto fn) {
        // Takes whatever arguments the event passes, so one wrapper serves events with and without
        // data. The block is touched only after the check, since the captured pointer would dangle
        // once the block is destroyed.
        return [this, alive, type, fn](auto&&... args) {
            if (alive.expired()) return;
            fn(adFormat(type), args...);
        };
    };
    using F = AdFormat;

    Track(AdsManager::OnBannerShown(), Callback<>(on(AdType::Banner, [](F& f) { f.OnShown(); })));
    // Hiding is the banner's form of closing, so its status then reads "Completed".
    Track(AdsManager::OnBannerHidden(), Callback<>(on(AdType::Banner, [](F& f) { f.OnClosed(); })));
    Track(AdsManager::OnInterstitialShown(), Callback<>(on(AdType::Interstitial, [](F& f) { f.OnShown(); })));
    Track(AdsManager::OnInterstitialClosed(),
          Callback<>(on(AdType::Interstitial, [](F& f) { f.OnClosed(); })));
    Track(AdsManager::OnRewardedShown(), Callback<>(on(AdType::Rewarded, [](F& f) { f.OnShown(); })));
    Track(AdsManager::OnRewardedComplete(), Callback<>(on(AdType::Rewarded, [](F& f) { f.OnCompleted(); })));
    Track(AdsManager::OnRewardedClosed(), Callback<>(on(AdType::Rewarded, [](F& f) { f.OnClosed(); })));
    // Without the SDK's manager only the framework's events above are followed: show and close
    // states still change, load results do not.
    if (!adManager_) return;

    // The SDK's events live in its objects: the removals keep them alive.
    auto sdkTrack = [this](auto owner, auto& event, auto handler) {
        // The wrapper made by on() is generic and has no single signature, so each call below
        // first puts it into a std::function with the signature of its event. Here that function
        // is merely copied.
        auto subscription = event.Add(std::function(handler));
        unsubscribe_.push_back([owner, &event, subscription] { event.Remove(subscription); });
    };
    const auto message = [](adsdk::AdError e) { return std::string(adsdk::AdErrorMessage(e)); };
    std::shared_ptr<adsdk::MediationManager> m = adManager_;
    // The view is fetched once, for the banner size in use when the menu opens, and the handlers
    // stay with that view.
    std::shared_ptr<adsdk::BannerView> banner =
        m->GetAdView(static_cast<adsdk::AdSize>(static_cast<int>(AdsManager::bannerSize())));
    sdkTrack(banner, banner->OnLoaded, std::function<void()>(on(AdType::Banner, [](F& f) { f.OnLoaded(); })));
    sdkTrack(banner, banner->OnFailed,
             std::function<void(adsdk::AdError)>(
                 on(AdType::Banner, [message](F& f, adsdk::AdError e) { f.OnLoadFailed(message(e)); })));
    sdkTrack(banner, banner->OnImpression,
             std::function<void(const adsdk::ImpressionData&)>(
                 on(AdType::Banner, [](F& f, const adsdk::ImpressionData& d) { f.OnShown(d); })));

    sdkTrack(m, m->OnInterstitialAdFailedToShow,
             std::function<void(const std::string&)>(
                 on(AdType::Interstitial, [](F& f, const std::string& r) { f.OnShowFailed(r); })));
    sdkTrack(m, m->OnInterstitialAdClicked,
             std::function<void()>(on(AdType::Interstitial, [](F& f) { f.OnClick(); })));
    sdkTrack(m, m->OnInterstitialAdLoaded,
             std::function<void()>(on(AdType::Interstitial, [](F& f) { f.OnLoaded(); })));
    sdkTrack(m, m->OnInterstitialAdFailedToLoad,
             std::function<void(adsdk::AdError)>(on(
                 AdType::Interstitial, [message](F& f, adsdk::AdError e) { f.OnLoadFailed(message(e)); })));
    sdkTrack(m, m->OnRewardedAdFailedToShow,
             std::function<void(const std::string&)>(
                 on(AdType::Rewarded, [](F& f, const std::string& r) { f.OnShowFailed(r); })));
    sdkTrack(m, m->OnRewardedAdClicked,
             std::function<void()>(on(AdType::Rewarded, [](F& f) { f.OnClick(); })));
    sdkTrack(m, m->OnRewardedAdLoaded,
             std::function<void()>(on(AdType::Rewarded, [](F& f) { f.OnLoaded(); })));
    sdkTrack(m, m->OnRewardedAdFailedToLoad,
             std::function<void(adsdk::AdError)>(
                 on(AdType::Rewarded, [message](F& f, adsdk::AdError e) { f.OnLoadFailed(message(e)); })));
}

// ----- controls

void HiddenMenuAdsExtension::OnShowInterstitial() {
    // At most one close listener waits at a time. If an ad does not appear and the button is
    // pressed again, the listener already there is reused, so a close is not handled twice.
    if (!fullScreenClosed_) {
        std::weak_ptr<int> alive = alive_;
        Callback<> handler([this, alive] {
            if (!alive.expired()) OnFullScreenAdClosed();
        });
        AdsManager::OnInterstitialClosed() += handler;
        // Keeps a copy of the same handler, which is what the event needs to find and remove it. A
        // filled fullScreenClosed_ also marks that a listener is waiting.
        fullScreenClosed_ = [handler] { AdsManager::OnInterstitialClosed() -= handler; };
    }
    AdsManager::ShowInterstitial();
}

void HiddenMenuAdsExtension::OnFullScreenAdClosed() {
    if (fullScreenClosed_) {
        // The member is emptied before the removal runs, so the next press can add a new listener
        // and Cleanup does not remove this one again. The explicit null is needed because a
        // moved-from std::function has no guaranteed state.
        auto remove = std::move(fullScreenClosed_);
        fullScreenClosed_ = nullptr;
        remove();
    }
    // The network is read again after the close, so the line names the ad that was just shown.
    UpdateLastInfo(AdType::Interstitial);
}

void HiddenMenuAdsExtension::OnShowRewarded() {
    AdsManager::ShowRewardedVideoAd();
}

void HiddenMenuAdsExtension::OnToggledBanner(bool isEnabled) {
    // Nothing to do when the banner is already in the requested state, which avoids a second show
    // or hide call.
    if (isEnabled == AdsManager::GetBannerVisible()) return;
    if (isEnabled)
        AdsManager::ShowSmallBanner();
    else
        AdsManager::HideSmallBanner();
}

bool HiddenMenuAdsExtension::IsBottom(AdPosition p) {
    return p == AdPosition::BottomCenter || p == AdPosition::BottomLeft || p == AdPosition::BottomRight ||
           p == AdPosition::Undefined;
}

// Moves between edges by arithmetic: each bottom position must be numbered three above the top
// position of the same column. TopLeft with toBottom true becomes BottomLeft by +3. Undefined with
// toBottom false is first taken as BottomCenter and becomes TopCenter by -3. Reordering AdPosition
// would break this.
AdPosition HiddenMenuAdsExtension::OtherSide(AdPosition p, bool toBottom) {
    if (p == AdPosition::Undefined) p = AdPosition::BottomCenter;
    if (toBottom == IsBottom(p)) return p;
    return static_cast<AdPosition>(static_cast<int>(p) + (IsBottom(p) ? -3 : 3));
}

void HiddenMenuAdsExtension::ChangeBannerSide(bool toBotSide) {
    const AdPosition p = AdsManager::GetAdPos();
    const AdPosition next = OtherSide(p, toBotSide);
    // Undefined is compared as BottomCenter, as in OtherSide. Asking for the bottom while no
    // position is chosen therefore sets nothing, while asking for the top sets TopCenter.
    if (next != (p == AdPosition::Undefined ? AdPosition::BottomCenter : p))
        AdsManager::SetBannerPosition(next);
    RefreshParentViewForBannerPosition(toBotSide);
}

// Prefers the toggle, as it shows what the user chose, and falls back on the banner's actual
// position once the toggle is gone.
bool HiddenMenuAdsExtension::BannerDownToggle() const {
    const engine::Toggle* toggle = bannerDownToggle_.Get();
    return toggle ? toggle->IsOn() : IsBottom(AdsManager::GetAdPos());
}

// Like the two methods below, changes the column and keeps the edge. The page's free area depends
// on the edge alone and so needs no refresh here.
void HiddenMenuAdsExtension::MoveBannerLeft() {
    AdsManager::SetBannerPosition(BannerDownToggle() ? AdPosition::BottomLeft : AdPosition::TopLeft);
}
void HiddenMenuAdsExtension::MoveBannerCenter() {
    AdsManager::SetBannerPosition(BannerDownToggle() ? AdPosition::BottomCenter : AdPosition::TopCenter);
}
void HiddenMenuAdsExtension::MoveBannerRight() {
    AdsManager::SetBannerPosition(BannerDownToggle() ? AdPosition::BottomRight : AdPosition::TopRight);
}

void HiddenMenuAdsExtension::OpenMediationDebugger(int managerIndex) {
    // Whatever the SDK throws is reported on the ADS channel and does not leave the button's
    // handler. A null manager is passed over silently.
    try {
        if (auto manager = adsdk::ManagerBuilder().WithManagerIdAtIndex(managerIndex).Initialize())
            manager->ShowMediationDebugger();
    } catch (...) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Open mediation debugger", std::current_exception());
    }
}

void HiddenMenuAdsExtension::UpdateLastInfo(AdType type) {
    adFormat(type).UpdateLastNetwork(AdsManager::GetInfoLastActiveAd(type));
}

void HiddenMenuAdsExtension::Manager_OnLoadedAd(AdType type) {
    adFormat(type).OnLoaded();
}

// Works on the parent of the content, so the visible window shrinks and the content keeps its own
// size. Both vertical anchors are set from fixed values, so switching edges repeatedly does not
// add up; the horizontal ones are kept.
void HiddenMenuAdsExtension::RefreshParentViewForBannerPosition(bool onBot) {
    engine::RectTransform* content = contentRect_.Get();
    if (!content) return;
    engine::RectTransform* view = content->ParentRect();
    if (!view) return;
    const engine::Vector2 min = view->AnchorMin(), max = view->AnchorMax();
    view->SetAnchors({min.x, onBot ? kBannerClearance : 0.f}, {max.x, onBot ? 1.f : 1.f - kBannerClearance});
}

// ----- close

void HiddenMenuAdsExtension::Cleanup() {
    // Done first, so that a removal that throws cannot leave the interval at 0.
    if (intervalSaved_) adsdk::GlobalSettings::SetInterstitialInterval(interstiitalInterval_);
    for (auto& remove : unsubscribe_)
        remove();
    // Also lets go of the SDK objects that the removals were keeping alive, which is why it must
    // follow the loop.
    unsubscribe_.clear();
    if (fullScreenClosed_) {
        // Still set only when an interstitial was requested here and its close has not arrived.
        fullScreenClosed_();
        fullScreenClosed_ = nullptr;
    }
    AdsManager::ResetLastInterstitialTime();
    // The call captures nothing from the block, which is destroyed as soon as the close is done,
    // long before the delay has passed.
    DelayedCallHandler::Invoke(
        nullptr, [] { AdsManager::RefreshSmallBannerForCurrentScene(); }, kBannerRefreshDelay, false, true);
}

void HiddenMenuAdsExtension::OnClosedMenu() {
    Open* open = gOpen.TryGet();
    if (!open || !open->instance) return;
    // Taken out of the holder before the cleanup, so instance() is already null while it runs and
    // a second close returns early. The block is destroyed at the end of this method, after its
    // cleanup.
    std::unique_ptr<HiddenMenuAdsExtension> block = std::move(open->instance);
    block->Cleanup();
}

// Releases the members and nothing more. The interval and the subscriptions are dealt with in
// Cleanup, which has to run before.
HiddenMenuAdsExtension::~HiddenMenuAdsExtension() = default;

}  // namespace Korvi
