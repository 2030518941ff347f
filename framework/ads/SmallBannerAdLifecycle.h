#pragma once
// SmallBannerAdLifecycle: the default banner lifecycle, with the base rules unchanged. The ads
// manager creates one on first use; applications derive from it to exclude scenes or move the
// banner (BaseBannerLifecycle::Create<TheirLifecycle>() replaces it).

#include "framework/ads/BaseBannerLifecycle.h"

namespace Korvi::ADS::Core {

class SmallBannerAdLifecycle : public BaseBannerLifecycle {};

}  // namespace Korvi::ADS::Core
