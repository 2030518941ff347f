/*
 * Gives static access to SDK settings that live in the Runtime returned by Rt(), so code that
 * reads the Runtime sees a change at its next read. ValidateIntegration inspects the same object,
 * logs what it finds and changes no setting.
 */
#include "platform/ads/GlobalSettings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/MediationManager.h"
#include "platform/ads/SdkRuntime.h"
#include "platform/engine/system/Log.h"

namespace adsdk {

using detail::Rt;

std::string_view GlobalSettings::ShortName() {
    return "AdSDK";
}

std::string_view GlobalSettings::Version() {
    return "1.4.0";
}

int GlobalSettings::InterstitialInterval() {
    return Rt().interstitialInterval;
}

void GlobalSettings::SetInterstitialInterval(int seconds) {
    Rt().interstitialInterval = std::max(0, seconds);
}

void GlobalSettings::RestartInterstitialInterval() {
    Rt().intervalStart = detail::Now();
}

double GlobalSettings::InterstitialIntervalLeft() {
    // MediationManager tests this value in both IsReady and Show, so a loaded interstitial is held
    // back while it is above zero.
    return detail::IntervalLeft();
}

bool GlobalSettings::CallbacksOnMainThread() {
    return Rt().callbacksOnMainThread;
}

void GlobalSettings::SetCallbacksOnMainThread(bool on) {
    Rt().callbacksOnMainThread = on;
}

bool GlobalSettings::AllowInterstitialAdsWhenVideoCostAreLower() {
    return Rt().allowInterstitialWhenCostLower;
}

void GlobalSettings::SetAllowInterstitialAdsWhenVideoCostAreLower(bool allow) {
    Rt().allowInterstitialWhenCostLower = allow;
}

bool GlobalSettings::DebugMode() {
    return Rt().debugMode;
}

void GlobalSettings::SetDebugMode(bool on) {
    Rt().debugMode = on;
}

Audience GlobalSettings::TaggedAudience() {
    return Rt().audience;
}

void GlobalSettings::SetTaggedAudience(Audience audience) {
    Rt().audience = audience;
}

ConsentStatus GlobalSettings::UserConsent() {
    return Rt().consent;
}

void GlobalSettings::SetUserConsent(ConsentStatus status) {
    // Completion listeners get isConsentRequired from this value at the moment they are called, so
    // a status set between Initialize and that call still counts.
    Rt().consent = status;
}

bool GlobalSettings::MutedAdSounds() {
    return Rt().mutedAdSounds;
}

void GlobalSettings::SetMutedAdSounds(bool muted) {
    Rt().mutedAdSounds = muted;
    detail::DebugLog(std::string("ad sounds ") + (muted ? "muted" : "on"));
}

int GlobalSettings::BannerRefreshInterval() {
    return Rt().bannerRefreshInterval;
}

void GlobalSettings::SetBannerRefreshInterval(int seconds) {
    // Stored without a clamp, unlike the interstitial interval, because BannerView::Step itself
    // treats zero and below as no refresh.
    Rt().bannerRefreshInterval = seconds;
}

bool GlobalSettings::ValidateIntegration() {
    const detail::Runtime& rt = Rt();
    // Findings are collected first so that the summary can give their number: with only the
    // identifiers and managers missing, two warnings come before "2 problem(s)".
    std::vector<std::string> findings;
    if (!rt.callbacksOnMainThread)
        findings.push_back("callbacks are not handed to the main thread: handlers must be thread-safe");
    if (rt.behaviour.managerIds.empty()) findings.push_back("no manager identifier is configured");
    // ManagerBuilder::Initialize fills this map at once, so a manager still waiting for its
    // initialisation already satisfies the check.
    if (rt.managers.empty()) findings.push_back("no mediation manager was initialised");
    if (rt.behaviour.networks.empty()) findings.push_back("no ad network is configured");
    for (const std::string& finding : findings)
        engine::Log::Warning(std::string("[AdSDK] Integration: ") + finding);
    engine::Log::Info(
        std::string("[AdSDK] Integration check ") + std::string(Version()) + ": " +
        (findings.empty() ? "no problems found" : std::to_string(findings.size()) + " problem(s)"));
    return findings.empty();
}

}  // namespace adsdk
