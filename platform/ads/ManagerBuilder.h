#pragma once
// ManagerBuilder: configures and initialises a mediation manager. One manager exists per manager
// identifier in a world: initialising an identifier that already has one returns that manager
// unchanged (its enabled formats and extras stay) and reports the initialisation to the new
// completion listener again, so a late listener still learns the configuration.
//
//   auto manager = adsdk::ManagerBuilder()
//                      .WithEnabledFormats(adsdk::AdFormat::Interstitial)
//                      .WithCompletionListener([](const adsdk::InitialConfiguration& c) { ... })
//                      .Initialize();
//
// Main thread only. Managers live until the world ends; callers hold them as shared pointers.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ads/AdTypes.h"

namespace adsdk {

class MediationManager;

// Known mediation extras (key, value) that partner networks read.
namespace MediationExtras {
// The partner audience network's data-processing option, e.g. "LDU" (limited data use).
inline constexpr const char* kPartnerDataProcessing = "partner_data_processing_options";
// The partner audience network's advertiser-tracking flag, "1" allowed, "0" not.
inline constexpr const char* kPartnerAdvertiserTracking = "partner_advertiser_tracking_enabled";
}  // namespace MediationExtras

// What a completion listener receives.
struct InitialConfiguration {
    // Empty when the manager initialised.
    std::string error;
    std::string managerId;
    std::string countryCode;
    bool isConsentRequired = false;
    // The manager (expired once the world ends).
    std::weak_ptr<MediationManager> manager;
};

using CompletionListener = std::function<void(const InitialConfiguration&)>;

// Thrown by Initialize where the platform has no ad SDK.
class NotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ManagerBuilder {
public:
    // A builder with the SDK's defaults (StandIn behaviour): every allowed format enabled, the
    // identifier at index 0, the default banner size, no extras and no listener.
    ManagerBuilder();

    // The formats this application may use, before any configuration.
    AdFormat DefaultAllowedFormats() const;
    // How many manager identifiers are configured.
    int ManagerIdsCount() const;
    // The banner size the application configured (AdSize::None once cleared).
    AdSize BannerSize() const { return bannerSize_; }
    void SetBannerSize(AdSize size) { bannerSize_ = size; }

    // Formats enabled on a new manager (masked with the allowed ones).
    ManagerBuilder& WithEnabledFormats(AdFormat formats);
    ManagerBuilder& WithMediationExtras(std::string key, std::string value);
    ManagerBuilder& ClearMediationExtras();
    // The configured identifier at `index`; Initialize fails for an index out of range.
    ManagerBuilder& WithManagerIdAtIndex(int index);
    // Called once per Initialize with the outcome, from the SDK's step (never inside Initialize).
    // An empty listener removes it.
    ManagerBuilder& WithCompletionListener(CompletionListener listener);

    AdFormat EnabledFormats() const { return enabledFormats_; }
    const std::map<std::string, std::string>& Extras() const { return extras_; }
    int ManagerIdIndex() const { return managerIdIndex_; }

    // The manager of the chosen identifier, created and initialising when new. Throws
    // NotSupportedError or std::runtime_error when the SDK cannot initialise (see StandIn's
    // initFailure), std::out_of_range for an identifier index out of range.
    std::shared_ptr<MediationManager> Initialize();

private:
    AdFormat enabledFormats_;
    AdSize bannerSize_;
    std::map<std::string, std::string> extras_;
    int managerIdIndex_ = 0;
    CompletionListener listener_;
};

}  // namespace adsdk
