/*
 * Collects the settings for a manager and applies them in Initialize, which finds the manager in
 * the Runtime's map or creates it there. The With methods check nothing; the index is tested and
 * the formats are masked in Initialize. A new manager is returned before it is initialised, and a
 * scheduled FinishInitialization completes it after initLatency.
 */
#include "platform/ads/ManagerBuilder.h"

#include <utility>

#include "platform/ads/MediationManager.h"
#include "platform/ads/SdkRuntime.h"

namespace adsdk {

using detail::Rt;

// The defaults are copied now, while Initialize masks with the formats allowed at the time of its
// own call.
ManagerBuilder::ManagerBuilder()
    : enabledFormats_(Rt().behaviour.defaultAllowedFormats), bannerSize_(Rt().behaviour.builderBannerSize) {}

AdFormat ManagerBuilder::DefaultAllowedFormats() const {
    return Rt().behaviour.defaultAllowedFormats;
}

int ManagerBuilder::ManagerIdsCount() const {
    return static_cast<int>(Rt().behaviour.managerIds.size());
}

ManagerBuilder& ManagerBuilder::WithEnabledFormats(AdFormat formats) {
    enabledFormats_ = formats;
    return *this;
}

ManagerBuilder& ManagerBuilder::WithMediationExtras(std::string key, std::string value) {
    // A repeated key replaces the earlier value.
    extras_[std::move(key)] = std::move(value);
    return *this;
}

ManagerBuilder& ManagerBuilder::ClearMediationExtras() {
    extras_.clear();
    return *this;
}

ManagerBuilder& ManagerBuilder::WithManagerIdAtIndex(int index) {
    managerIdIndex_ = index;
    return *this;
}

ManagerBuilder& ManagerBuilder::WithCompletionListener(CompletionListener listener) {
    listener_ = std::move(listener);
    return *this;
}

std::shared_ptr<MediationManager> ManagerBuilder::Initialize() {
    detail::Runtime& rt = Rt();
    switch (rt.behaviour.initFailure) {
        case InitFailure::NotSupported:
            throw NotSupportedError("The ad SDK is not supported on this platform");
        case InitFailure::Error:
            throw std::runtime_error("The ad SDK failed to start its mediation");
        case InitFailure::None:
            break;
    }
    const auto& ids = rt.behaviour.managerIds;
    // With two identifiers, indexes 0 and 1 pass; with none configured, even the default 0 throws.
    if (managerIdIndex_ < 0 || managerIdIndex_ >= static_cast<int>(ids.size()))
        throw std::out_of_range("No manager identifier at index " + std::to_string(managerIdIndex_));
    const std::string& id = ids[static_cast<std::size_t>(managerIdIndex_)];

    std::shared_ptr<MediationManager> manager;
    if (auto found = rt.managers.find(id); found != rt.managers.end()) {
        manager = found->second;
    } else {
        manager = std::make_shared<MediationManager>(id, enabledFormats_ & DefaultAllowedFormats(), extras_);
        rt.managers.emplace(id, manager);
        // The map entry owns the manager; the task only observes it.
        std::weak_ptr<MediationManager> weak = manager;
        detail::Schedule(rt.behaviour.initLatency, [weak] {
            if (auto m = weak.lock()) m->FinishInitialization();
        });
        detail::DebugLog("initialising manager " + id);
    }
    // The listener is copied, so a second Initialize on this builder registers it again.
    if (listener_) manager->AddCompletionListener(listener_);
    return manager;
}

}  // namespace adsdk
