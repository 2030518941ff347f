#pragma once
// HiddenMenuAdsExtension: the advertising section of the hidden menu, through its extension
// points: a line of the information text (the SDK, its audience, intervals and consent), the
// "Debug Ads" toggle, and the last block of the page, a test bench for the three formats: show an
// interstitial or a rewarded ad, switch and place the banner, read each format's load and show
// state and the network that served it last, open the SDK's mediation debugger and integration
// check.
//
// While the block exists the SDK's interstitial interval is 0 so that interstitials can be shown
// back to back. The interval in force is saved before the block builds anything, and restored at
// close only when it was saved, so a block that failed half-way never leaves the interval at 0 or
// at a value it never read. Every subscription the block makes is recorded and removed at close;
// closing twice cleans up once.
//
// One instance per opened menu (instance()); it lives from the block's build to the menu's close.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/AdTypes.h"
#include "framework/diagnostics/HiddenMenuExtension.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace adsdk {
class MediationManager;
struct ImpressionData;
}  // namespace adsdk

namespace Korvi {

class HiddenMenuAdsExtension {
public:
    static constexpr float kStripHeight = 75.f;
    static constexpr float kTitleHeight = 32.f;
    static constexpr float kFieldHeight = 32.f;
    static constexpr float kNetworkLineStep = 42.f;
    // The part of the screen the page keeps for a banner at its edge.
    static constexpr float kBannerClearance = 0.17f;

    // One format's status fields.
    class AdFormat {
    public:
        explicit AdFormat(ADS::AdType type) : type(type) {}

        ADS::AdType type;
        bool completeCalled = false;
        engine::Ref<engine::Text> adReadyInfo;
        engine::Ref<engine::Text> adStatus;
        engine::Ref<engine::InputField> lastAdNetwork;

        void OnLoaded();
        void OnLoadFailed(const std::string& reason);
        void OnShown();
        void OnShown(const adsdk::ImpressionData& data);
        void OnShowFailed(const std::string& reason);
        void OnClick();
        void OnCompleted();
        void OnClosed();
        void UpdateLastNetwork(const std::string& network);

        // What the fields say (kept also while the fields are gone).
        const std::string& ReadyText() const { return ready_; }
        const std::string& StatusText() const { return status_; }
        const std::string& NetworkText() const { return network_; }

    private:
        void SetReady(std::string text);
        void SetStatus(std::string text);
        std::string ready_, status_, network_;
    };

    // The framework's extension entries of this section.
    static std::vector<HiddenMenuExtensionEntry> Extensions();

    // The extension operations.
    static void AddAdsInfo(std::string& infoBuilder);
    static void AddDebugModeToggle(engine::RectTransform& parent);
    static float OnCreateMenu(engine::RectTransform& parent, float contentHeight);
    static void OnClosedMenu();

    // The open menu's block, or null.
    static HiddenMenuAdsExtension* instance();

    // The banner's position after "Ad Bot|Top" asks for the bottom (`toBottom`) or the top edge:
    // the same column on the other edge, or `position` when it is on that edge already. Undefined
    // (no position chosen) counts as BottomCenter, where a banner shows by default.
    static ADS::AdPosition OtherSide(ADS::AdPosition position, bool toBottom);
    static bool IsBottom(ADS::AdPosition position);

    // The block's controls.
    void OnShowInterstitial();
    void OnShowRewarded();
    void OnToggledBanner(bool isEnabled);
    void ChangeBannerSide(bool toBotSide);
    void MoveBannerLeft();
    void MoveBannerCenter();
    void MoveBannerRight();
    void OpenMediationDebugger(int managerIndex);
    void OnFullScreenAdClosed();
    void UpdateLastInfo(ADS::AdType type);
    void Manager_OnLoadedAd(ADS::AdType type);
    // Keeps the page clear of a banner at the bottom (0.17-1 of the screen) or the top (0-0.83).
    void RefreshParentViewForBannerPosition(bool onBot);

    AdFormat& adFormat(ADS::AdType type) { return adFormats_[static_cast<std::size_t>(type)]; }
    int interstiitalInterval() const { return interstiitalInterval_; }
    bool intervalSaved() const { return intervalSaved_; }
    // Subscriptions made and not yet removed.
    std::size_t SubscriptionCount() const { return unsubscribe_.size(); }
    const std::shared_ptr<adsdk::MediationManager>& adManager() const { return adManager_; }
    engine::RectTransform* contentRect() const { return contentRect_.Get(); }
    bool BannerDownToggle() const;

    ~HiddenMenuAdsExtension();

private:
    HiddenMenuAdsExtension() = default;
    float Build(engine::RectTransform& parent, float h);
    float BuildFormat(ADS::AdType type, float h);
    void Subscribe();
    // Subscribes and records the removal.
    template <class Event, class Handler>
    void Track(Event& event, Handler handler);
    void Cleanup();

    engine::Ref<engine::RectTransform> contentRect_;
    engine::Ref<engine::RectTransform> holder_;
    std::shared_ptr<adsdk::MediationManager> adManager_;
    engine::Ref<engine::Toggle> bannerDownToggle_;
    std::array<AdFormat, 3> adFormats_{AdFormat(ADS::AdType::Banner), AdFormat(ADS::AdType::Interstitial),
                                       AdFormat(ADS::AdType::Rewarded)};
    int interstiitalInterval_ = 0;
    bool intervalSaved_ = false;
    std::vector<std::function<void()>> unsubscribe_;
    std::function<void()> fullScreenClosed_;
    // Handlers run only while this lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Korvi
