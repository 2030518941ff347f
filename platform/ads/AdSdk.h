#pragma once
// The ad-mediation SDK stand-in, in one include. See README.md for the map.

#include "platform/ads/AdError.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerAdObject.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/GlobalSettings.h"
#include "platform/ads/ImpressionData.h"
#include "platform/ads/LastPageAdContent.h"
#include "platform/ads/ManagerBuilder.h"
#include "platform/ads/MediationManager.h"
#include "platform/ads/StandIn.h"
