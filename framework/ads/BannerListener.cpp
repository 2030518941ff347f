/*
 * Feeds screen elements the banner's current size and anchor. The three events of AdsManager
 * subscribed to in OnEnable all end in UpdateBannerPanel, which reads the state from AdsManager
 * and hands it to the virtual BannerUpdated. OnDisable must mirror OnEnable, since the
 * subscriptions hold a pointer to this object.
 */
#include "framework/ads/BannerListener.h"

#include "framework/ads/AdsManager.h"

namespace Korvi::ADS::Core {

namespace {

// OnDisable builds its callbacks anew, so removal relies on two bindings of the same method and
// object comparing equal.
Action UpdateOf(BannerListener* listener) {
    return Action(engine::Delegate<>::Bind<&BannerListener::UpdateBannerPanel>(listener));
}

}  // namespace

void BannerListener::OnEnable() {
    // The events report only later changes, so the present state is fetched here.
    UpdateBannerPanel();
    AdsManager::OnAdsEnabled() +=
        Callback<bool>(engine::Delegate<bool>::Bind<&BannerListener::OnAdsEnabledChanged>(this));
    AdsManager::OnBannerHidden() += UpdateOf(this);
    AdsManager::OnBannerShown() += UpdateOf(this);
}

void BannerListener::OnDisable() {
    AdsManager::OnAdsEnabled() -=
        Callback<bool>(engine::Delegate<bool>::Bind<&BannerListener::OnAdsEnabledChanged>(this));
    AdsManager::OnBannerHidden() -= UpdateOf(this);
    AdsManager::OnBannerShown() -= UpdateOf(this);
}

// The flag is ignored because GetBannerVisible decides what is reported.
void BannerListener::OnAdsEnabledChanged(bool /*enabled*/) {
    UpdateBannerPanel();
}

void BannerListener::UpdateBannerPanel() {
    if (AdsManager::GetBannerVisible())
        BannerUpdated(AdsManager::GetBannerSizeInPX(), GetAnchor(AdsManager::GetAdPos()));
    else
        BannerUpdated({0.f, 0.f}, {0.5f, 0.f});
}

engine::Vector2 BannerListener::GetAnchor(AdPosition ad_position) {
    switch (ad_position) {
        case AdPosition::TopCenter:
            return {0.5f, 1.f};
        case AdPosition::TopLeft:
            return {0.f, 1.f};
        case AdPosition::TopRight:
            return {1.f, 1.f};
        case AdPosition::BottomCenter:
            return {0.5f, 0.f};
        case AdPosition::BottomLeft:
            return {0.f, 0.f};
        case AdPosition::BottomRight:
            return {1.f, 0.f};
        case AdPosition::Undefined:
            break;
    }
    return {0.f, 0.f};
}

void BannerListener::BannerUpdated(engine::Vector2 /*sz*/, engine::Vector2 /*anchor*/) {}

}  // namespace Korvi::ADS::Core
