/*
 * Drives the connection dialogs, link components, quality menu and internet probe against a faked
 * platform whose facts the tests set directly. A wait for an allowed connection is stepped by
 * hand: each `MoveNext` looks at the current reachability and the WiFi-only setting, and false
 * means that it is finished. Components that read their fields on activation are built on an
 * inactive object, filled in and then switched on. The probe tests use a real loopback socket and
 * real sleeps, because the connection attempt runs on its own thread while its results are awaited
 * over frames.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "framework/ui/Connectivity.h"
#include "framework/ui/ServiceMessage.h"
#include "framework/ui/UiServices.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "tests/framework/ui/UiTestSupport.h"

namespace {

using engine::NetworkReachability;
using Korvi::WaitAllowInternet;
using Korvi::WarningPanel;

// Reachability and the WiFi-only setting are global, so a wait picks up a change at its next step
// without being told.
class ConnectivityTest : public uitest::UiFixture {
protected:
    static void SetReachability(NetworkReachability r) { engine::Platform::Facts().internetReachability = r; }
    // A wait on connection `r` with WiFi-only set as given, stepped until its dialog shows.
    static std::shared_ptr<WaitAllowInternet> WaitWithDialog(NetworkReachability r, bool wifiOnly) {
        // Meant for the combinations that do not finish at once: no connection, or mobile data
        // with WiFi only. The first step just remembers the connection and the second opens the
        // dialog, so `panel` is set on return.
        SetReachability(r);
        WaitAllowInternet::set_isUseWiFiOnly(wifiOnly);
        auto wait = Korvi::NetworkReachabilityHandler::WaitAllowLoading();
        wait->MoveNext();
        wait->MoveNext();
        return wait;
    }
};

// The first step of a wait for each connection and WiFi-only setting: finished, or which dialog.
TEST_F(ConnectivityTest, ReachabilityByWiFiOnly) {
    struct Case {
        NetworkReachability r;
        bool wifiOnly;
        bool finishes;
        const char* dialog;  // shown from the second step on; empty when none
    };
    const Case cases[] = {
        {NetworkReachability::ReachableViaLocalAreaNetwork, false, true, ""},
        {NetworkReachability::ReachableViaLocalAreaNetwork, true, true, ""},
        {NetworkReachability::ReachableViaCarrierDataNetwork, false, true, ""},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, false, "Recommended to use WiFi only"},
        {NetworkReachability::NotReachable, false, false, "Waiting for network connection"},
        {NetworkReachability::NotReachable, true, false, "Waiting for network connection"},
    };
    for (const Case& c : cases) {
        SetReachability(c.r);
        WaitAllowInternet::set_isUseWiFiOnly(c.wifiOnly);
        auto wait = Korvi::NetworkReachabilityHandler::WaitAllowLoading();
        // `MoveNext` returns true while there is more to wait for, hence the negation: finishing
        // at the first step means that it returned false at once.
        EXPECT_EQ(!wait->MoveNext(), c.finishes) << engine::NetworkReachabilityName(c.r) << c.wifiOnly;
        if (c.finishes) continue;
        EXPECT_FALSE(wait->dialogVisible) << "the first look at a connection only remembers it";
        EXPECT_TRUE(wait->MoveNext());
        ASSERT_TRUE(wait->dialogVisible);
        EXPECT_EQ(wait->panel.Get()->warning_text.Get()->GetText(), c.dialog);
        // WiFi satisfies either setting, so one more step has to end any of the remaining cases,
        // whichever dialog is open.
        SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        EXPECT_FALSE(wait->MoveNext());
        EXPECT_FALSE(WarningPanel::IsShown()) << "the dialog closes with the wait";
    }
}

TEST_F(ConnectivityTest, AcceptingMobileDataWithTheToggleOffFinishesAtTheNextStep) {
    auto wait = WaitWithDialog(NetworkReachability::ReachableViaCarrierDataNetwork, true);
    // The pointer is kept because `wait->panel` is empty once the dialog has been accepted.
    WarningPanel* panel = wait->panel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->toggle_text.Get()->GetText(), "Using WiFi only");
    // Switching the toggle does not finish anything by itself; accepting is what ends the dialog,
    // so the toggle has to be changed first.
    panel->toggle.Get()->SetIsOn(false);
    panel->accept_button.Get()->Press();
    EXPECT_FALSE(WaitAllowInternet::isUseWiFiOnly());
    EXPECT_FALSE(wait->dialogVisible) << "accepting clears the dialog state";
    EXPECT_EQ(wait->panel.Get(), nullptr);
    EXPECT_FALSE(wait->MoveNext());
}

// Cancel: mobile data is fine after all; a wait that was told the dialog is gone does not sit on
// a dialog that nobody sees.
TEST_F(ConnectivityTest, CancelClearsTheDialogState) {
    auto wait = WaitWithDialog(NetworkReachability::ReachableViaCarrierDataNetwork, true);
    // The toggle is left on, so it is the cancel button itself that switches WiFi only off, and
    // that lets the wait finish on mobile data.
    wait->panel.Get()->cancel_button.Get()->Press();
    EXPECT_FALSE(wait->dialogVisible);
    EXPECT_FALSE(WaitAllowInternet::isUseWiFiOnly());
    EXPECT_FALSE(wait->MoveNext());
}

// Confirming WiFi only on mobile data: the wait goes on, saying what it waits for instead of
// asking the same question again.
TEST_F(ConnectivityTest, AfterConfirmingWiFiOnlyTheWaitingMessageReplacesTheQuestion) {
    auto wait = WaitWithDialog(NetworkReachability::ReachableViaCarrierDataNetwork, true);
    wait->panel.Get()->accept_button.Get()->Press();  // toggle left on
    EXPECT_TRUE(WaitAllowInternet::isUseWiFiOnly());
    // One step is enough here, where the first dialog took two: the connection has not changed
    // since the wait remembered it.
    EXPECT_TRUE(wait->MoveNext());
    ASSERT_TRUE(wait->dialogVisible);
    EXPECT_EQ(wait->panel.Get()->warning_text.Get()->GetText(), "Waiting for network connection");
    EXPECT_TRUE(wait->panel.Get()->endless_process_enabled);
}

TEST_F(ConnectivityTest, FromNoConnectionToMobileDataTheDialogIsReplacedAtTheNextStep) {
    // WiFi only has to be on. With it off, mobile data would end the wait instead of leading to
    // the question.
    auto wait = WaitWithDialog(NetworkReachability::NotReachable, true);
    WarningPanel* waiting = wait->panel.Get();
    ASSERT_NE(waiting, nullptr);
    SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // A changed connection is treated like a first look: this step closes the outdated dialog and
    // remembers the new connection, and the following one asks the question.
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible);
    EXPECT_TRUE(waiting->disposed);
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(wait->panel.Get()->warning_text.Get()->GetText(), "Recommended to use WiFi only");
}

TEST_F(ConnectivityTest, NoInternetPlugFollowsReachabilityEverySecond) {
    engine::GameObject* owner = engine::GameObject::Create("Menu");
    // The object stays inactive until `plug` is set, so the component already has its target when
    // it is activated.
    owner->SetActive(false);
    engine::GameObject* plug = engine::GameObject::Create("Plug");
    auto& component = owner->AddComponent<Korvi::NoInternetPlug>();
    component.plug = plug;
    SetReachability(NetworkReachability::NotReachable);
    owner->SetActive(true);
    // No frame has passed: activation itself checks the connection, and the periodic check only
    // follows later changes.
    EXPECT_TRUE(plug->ActiveSelf());
    SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Five frames of 0.25 make 1.25 seconds, just past the one-second period.
    Tick(0.25f, 5);
    EXPECT_FALSE(plug->ActiveSelf());
}

// Links go through the engine's opener, which takes only http, https and market links.
TEST_F(ConnectivityTest, LinksPassOnlyWebAndStoreAddresses) {
    std::vector<std::string> opened;
    // A refused link does not reach this opener, so the size of `opened` tells whether the link
    // passed.
    engine::Platform::Facts().urlOpener = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    auto& link = engine::GameObject::Create("Site")->AddComponent<Korvi::OpenURL>();
    engine::PointerEventData data;
    const std::pair<const char*, bool> cases[] = {{"https://www.example.com/a", true},
                                                  {"http://example.com", true},
                                                  {"market://details?id=com.sandbox.shooter", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"intent://x#Intent;end", false}};
    for (const auto& [url, passes] : cases) {
        // The list is emptied for each link, so the expected size is 1 or 0 and not a running
        // total.
        opened.clear();
        link.URL = url;
        link.OnPointerClick(data);
        EXPECT_EQ(opened.size(), passes ? 1u : 0u) << url;
    }
    link.overrideForIOS = "https://ios.example.com";
    EXPECT_EQ(link.Target(), link.URL) << "the override is for iOS only";
    // `Target` reads the platform at each call, so the same component now chooses the override.
    engine::Platform::Facts().platform = engine::RuntimePlatform::IPhone;
    EXPECT_EQ(link.Target(), "https://ios.example.com");
}

TEST_F(ConnectivityTest, APolicyLinkWithoutAnAddressHidesItself) {
    // The settings have to be written before the components are created and look up their
    // addresses.
    WriteResource("ProjectSettings.json", R"({"android_terms_url": ""})");
    auto& terms = engine::GameObject::Create("Terms")->AddComponent<Korvi::OpenPolicyURL>();
    // The field is set after the component was added but before the first frame, which is early
    // enough, as the choice takes effect by `Tick`.
    terms.openTermsOfUse = true;
    auto& policy = engine::GameObject::Create("Policy")->AddComponent<Korvi::OpenPolicyURL>();
    Tick();
    EXPECT_FALSE(terms.gameObject().ActiveSelf());
    // The second link keeps the default for `openTermsOfUse` and stays visible, so hiding is
    // decided for each link separately.
    EXPECT_TRUE(policy.gameObject().ActiveSelf());
}

class QualityTest : public ConnectivityTest {
protected:
    // Builds the menu on an inactive object and activates it last, because activation restores the
    // stored level and writes it to the bar and the name. It can be called again within a test to
    // imitate a restart.
    Korvi::QualitySettingsMenu& MakeMenu() {
        engine::GameObject* object = engine::GameObject::Create("Quality");
        object->SetActive(false);
        auto& menu = object->AddComponent<Korvi::QualitySettingsMenu>();
        engine::GameObject* bar = engine::GameObject::Create("Bar");
        menu.fillProgress = &engine::RectTransform::Ensure(*bar);
        menu.levelName = &engine::GameObject::Create("Name")->AddComponent<engine::Text>();
        engine::GameObject* down = engine::GameObject::Create("Down");
        menu.decreaseLevel = &down->AddComponent<Korvi::PointerClickHandler>();
        object->SetActive(true);
        return menu;
    }
    static void Click(Korvi::PointerClickHandler* handler) {
        engine::PointerEventData data;
        handler->OnPointerClick(data);
    }
};

TEST_F(QualityTest, StoredLevelIsClampedAndRestored) {
    engine::Platform::Facts().quality.SetNames({"Low", "Medium", "High"});
    engine::Settings::Store().SetInt("QualitySettingsLevel", 7);  // from a build with more levels
    Korvi::QualitySettingsMenu& menu = MakeMenu();
    // Three names give the levels 0 to 2, so the stored 7 becomes 2. The corrected value is also
    // written back to the store.
    EXPECT_EQ(menu.targetLevel, 2);
    EXPECT_EQ(engine::Settings::Store().GetInt("QualitySettingsLevel"), 2);
    EXPECT_EQ(menu.levelName.Get()->GetText(), "High");
    // The bar's right anchor is the share of the highest level: 2 of 2 gives 1.
    EXPECT_FLOAT_EQ(menu.fillProgress.Get()->AnchorMax().x, 1.f);

    // Three clicks from level 2 go to 1, to 0, and then stay at 0.
    Click(menu.decreaseLevel.Get());
    Click(menu.decreaseLevel.Get());
    Click(menu.decreaseLevel.Get());
    EXPECT_EQ(menu.targetLevel, 0) << "decrease at level 0 changes nothing";
    menu.gameObject().SetActive(false);
    // The engine's level is read after the menu was switched off, by which time the chosen level
    // has to be in force.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);

    // A restart: the engine starts at its default level, the menu restores the stored one.
    engine::QualitySettings::SetQualityLevel(2);
    Korvi::QualitySettingsMenu& again = MakeMenu();
    // The engine was set to 2 just before, so a 0 can only have come from the stored level.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(again.levelName.Get()->GetText(), "Low");
}

TEST_F(QualityTest, ASingleLevelShowsAFullBar) {
    engine::Platform::Facts().quality.SetNames({"Only"});
    Korvi::QualitySettingsMenu& menu = MakeMenu();
    // With one name `levelCount` is 0, as it counts up to the highest level from zero. Level
    // divided by count would be 0/0, so this case needs its own answer, a full bar.
    EXPECT_EQ(menu.levelCount, 0);
    EXPECT_FLOAT_EQ(menu.fillProgress.Get()->AnchorMax().x, 1.f);
}

// ----- the internet probe -----

class ProbeTest : public ConnectivityTest {
protected:
    // Ticks until `count` probes completed, waiting for the probe's thread between frames.
    bool WaitForProbes(int count) {
        // At most 200 rounds of at least 10 milliseconds, so about two seconds or more before
        // giving up. The count is a running total over all starts, so a later probe is awaited
        // with a higher number.
        for (int i = 0; i < 200 && Korvi::InternetProbe::CompletedCount() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Tick();
        }
        // False after the last round lets the caller's assertion stop the test instead of checking
        // a result that has not come.
        return Korvi::InternetProbe::CompletedCount() >= count;
    }
};

TEST_F(ProbeTest, WithoutAnAddressTheDeviceIsOfflineAndTheNoticeSaysSo) {
    Korvi::UiServices::Install({.announceReachability = true});
    EXPECT_FALSE(Korvi::InternetProbe::IsRunning()) << "no address: no probe";
    // Starting without an address reports the device as offline right away, with no frame or
    // thread to wait for, and the installed announcement reacts by showing the notice.
    Korvi::InternetProbe::Start({});
    EXPECT_EQ(engine::Application::GetInternetReachability(), NetworkReachability::NotReachable);
    Korvi::ServiceMessage* notice = Korvi::ServiceMessage::Instance();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message.Get()->GetText(), Korvi::UiServices::kOfflineNotice);
    // Nine frames of half a second are 4.5 seconds, by which time the notice has to have hidden
    // itself.
    Tick(0.5f, 9);
    EXPECT_FALSE(notice->gameObject().ActiveSelf());
}

TEST_F(ProbeTest, AListeningAddressIsReachableAndAClosedOneIsNot) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port is left at zero, so the system picks a free one and parallel runs do not collide.
    // `getsockname` then reads back which port it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Nothing calls `accept`: the system completes connections to a listening socket by itself and
    // queues them, which is enough for the probe to succeed.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string open = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // Starting from offline makes the first success a change, so that it is reported to the
    // subscriber.
    SetReachability(NetworkReachability::NotReachable);
    std::vector<bool> changes;
    Korvi::InternetProbe::OnReachabilityChanged() +=
        [&changes](bool reachable) { changes.push_back(reachable); };
    // The long interval keeps a repeated probe from following soon after the first, so the result
    // that is checked belongs to the open port.
    Korvi::InternetProbe::Start({.address = open, .timeoutSeconds = 1.f, .intervalSeconds = 30.f});
    ASSERT_TRUE(WaitForProbes(1));
    EXPECT_EQ(engine::Application::GetInternetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    ::close(listener);

    // The same address is probed again after its listener was closed, so the connection is
    // refused. Starting again does not reset the count, hence the wait for 2.
    Korvi::InternetProbe::Start({.address = open, .timeoutSeconds = 1.f, .intervalSeconds = 30.f});
    ASSERT_TRUE(WaitForProbes(2));
    EXPECT_EQ(engine::Application::GetInternetReachability(), NetworkReachability::NotReachable);
    // An address without a port yields false instead of an exception.
    EXPECT_FALSE(Korvi::InternetProbe::TryConnect("no port", 0.1f));
    // One entry for each change of state: reachable while the listener was open, then unreachable.
    // The direct `TryConnect` call adds none.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// ----- the scene loader's warning -----

}  // namespace
