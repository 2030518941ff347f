#pragma once
// Connectivity, links and quality:
// - InternetProbe: the device's internet reachability as a real check. Every interval a background
//   thread tries a TCP connection to the configured address with a timeout; the result is handed
//   to the main thread, which sets the platform's reachability (local network or not reachable).
//   Without an address nothing is tried and the device reads as offline (tests start no probe).
// - WaitAllowInternet: a routine that waits for a usable connection, telling the user why.
// - NetworkReachabilityHandler: builds those routines; the WiFi-only switch.
// - NoInternetPlug: covers UI that needs the internet while there is none.
// - OpenURL / OpenPolicyURL: link buttons; every link goes through the engine's opener, which
//   passes only http, https and market links.
// - ExternalLinkComponent: an ordered view that hides whenever other views cover it.
// - QualitySettingsMenu: the graphics-quality selector that remembers its level.
// - UpdateAppButton: never offered (deactivates itself).
// Main thread only, except the probe's own thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/SafeEvent.h"
#include "framework/ui/IOrderedView.h"
#include "framework/ui/PointerClick.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/system/PlatformTypes.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace Korvi {

class WarningPanel;

class InternetProbe {
public:
    struct Settings {
        // "host:port" (a name or a numeric address); empty: offline, nothing tried.
        std::string address;
        float timeoutSeconds = 3.f;
        float intervalSeconds = 5.f;
    };
    // Starts probing for the current world (the first probe at once); replaces a running probe.
    static void Start(Settings settings);
    static void Stop();
    static bool IsRunning();
    // Probes completed in this world (results applied on the main thread).
    static int CompletedCount();
    // Raised on the main thread when a probe's result differs from the reachability before it
    // (true: reachable now).
    static SafeEvent<void(bool)>& OnReachabilityChanged();
    // One blocking attempt, for the probe's thread: true when a TCP connection to `address` was
    // made within `timeoutSeconds`.
    static bool TryConnect(const std::string& address, float timeoutSeconds);
};

class WaitAllowInternet final : public engine::IEnumerator {
public:
    static constexpr int kNotSeen = 255;

    using Predicate = std::function<bool()>;
    // Mobile data does not count as a usable connection (per world, not stored).
    static bool isUseWiFiOnly();
    static void set_isUseWiFiOnly(bool value);

    WaitAllowInternet(Predicate IsStillWaitReachable = {}, Predicate isDisplayDialog = {});
    ~WaitAllowInternet() override;

    Predicate IsStillWaitReachable;
    Predicate isDisplayDialog;
    bool dialogVisible = false;
    int currentReachability = kNotSeen;
    engine::Ref<WarningPanel> panel;

    static std::string LangTextWaitNetworcConnection();
    static std::string LangTextMobileData();
    static std::string LangTextWiFiToggle();

    bool MoveNext() override;
    const engine::Wait& Current() const override { return next_; }
    bool Reset() override;

private:
    void CloseDialog();
    void ShowDialog(engine::NetworkReachability r);

    engine::Wait next_ = engine::Wait::NextFrame();
    // Set while this wait is alive; the dialog's buttons reach the wait through it.
    std::shared_ptr<WaitAllowInternet*> self_;
    // The user confirmed WiFi only on mobile data: wait for WiFi instead of asking again.
    bool confirmedWiFiOnly_ = false;
};

class NetworkReachabilityHandler {
public:
    static bool isUseWiFiOnly() { return WaitAllowInternet::isUseWiFiOnly(); }
    static void set_isUseWiFiOnly(bool value) { WaitAllowInternet::set_isUseWiFiOnly(value); }
    static std::shared_ptr<WaitAllowInternet> WaitAllowLoading();
    static std::shared_ptr<WaitAllowInternet> WaitAllowLoading(
        WaitAllowInternet::Predicate IsStillWaitReachable, WaitAllowInternet::Predicate isDisplayDialog);
    static std::string LangTextWaitNetworcConnection() {
        return WaitAllowInternet::LangTextWaitNetworcConnection();
    }
};

class NoInternetPlug : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr float kCheckSeconds = 1.f;

    engine::Ref<engine::GameObject> plug;
    bool forAssetBundlesOnly = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    // One look at the reachability, as the repeating check does each second.
    void Check();

private:
    engine::RoutineHandle check_;
};

// Opens a link through the engine's opener (http, https and market links only); false when it
// was refused or nothing opened it.
bool OpenLink(std::string_view url);

class OpenURL : public PointerClickBase {
public:
    std::string URL = "https://www.example.com";
    std::string overrideForIOS;

    // The link a click opens on this platform.
    std::string Target() const;

protected:
    void Click(engine::PointerEventData& data) override;
};

class OpenPolicyURL : public PointerClickBase {
public:
    bool openTermsOfUse = false;

    std::string Address() const;
    void Start() override;

protected:
    void Click(engine::PointerEventData& data) override;
};

class ExternalLinkComponent : public engine::Component, public IOrderedView {
public:
    static constexpr int kStaticOrder = -100;

    bool is_static = false;
    SafeEvent<void()> OnExternalLinkShow;
    SafeEvent<void()> OnExternalLinkHide;
    bool IsStatic() const { return is_static; }
    // Whether it is shown now (the last visibility it was told).
    bool shown = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnVisibilityChanged(bool visible) override;
    void Show(bool visible);
};

class QualitySettingsMenu : public engine::Component {
public:
    static constexpr std::string_view kPrefsKey = "QualitySettingsLevel";

    engine::Ref<engine::Text> levelName;
    engine::Ref<engine::RectTransform> fillProgress;
    engine::Ref<PointerClickHandler> increaseLevel;
    engine::Ref<PointerClickHandler> decreaseLevel;
    int targetLevel = 0;
    int levelCount = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetLevel(int level);
};

class UpdateAppButton : public engine::Component {
public:
    void Awake() override;
};

}  // namespace Korvi
