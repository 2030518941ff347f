/*
 * Ties the visibility of a shared banner view to a component's enable and disable calls, and
 * counts the enabled components in a registry that AnyActive reads.
 */
#include "platform/ads/BannerAdObject.h"

#include "platform/ads/BannerView.h"
#include "platform/ads/MediationManager.h"
#include "platform/ads/SdkRuntime.h"
#include "platform/engine/system/WorldLocal.h"

namespace adsdk {

namespace {

struct Registry {
    int active = 0;
};
engine::WorldLocal<Registry> g_registry;

}  // namespace

void BannerAdObject::OnEnable() {
    // Counted before the early returns, so a component that finds no manager still shows up in
    // AnyActive and balances the decrement in OnDisable.
    g_registry->active += 1;
    detail::Runtime& rt = detail::Rt();
    if (rt.behaviour.managerIds.empty()) return;
    const auto found = rt.managers.find(rt.behaviour.managerIds.front());
    if (found == rt.managers.end()) return;
    std::shared_ptr<BannerView> view = found->second->GetAdView(size);
    view->SetPosition(position);
    view->SetActive(true);
    view_ = view;
}

void BannerAdObject::OnDisable() {
    if (Registry* registry = g_registry.TryGet()) registry->active -= 1;
    if (auto view = view_.lock()) view->SetActive(false);
    view_.reset();
}

bool BannerAdObject::AnyActive() {
    const Registry* registry = g_registry.TryGet();
    return registry && registry->active > 0;
}

}  // namespace adsdk
