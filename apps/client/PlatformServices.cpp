/*
 * Sets up the client's outside services in one pass, then leaves callbacks behind that work during
 * play. StartPlatformServices links the services first and applies the collector options; a bad
 * certificate file ends it there, before the store bridges, the review factory and the scene hook
 * are installed, and main then exits with status 1. Afterwards the factory hands out review
 * clients on demand, and OnSceneChanged reports matches.
 */
#include "apps/client/PlatformServices.h"

#include <fstream>
#include <sstream>

#include "framework/ads/LastPageAd.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/CloudServices.h"
#include "framework/services/InAppReview.h"
#include "framework/services/ServicesStartup.h"
#include "game/common/LevelDataStore.h"
#include "game/match/GameManager.h"
#include "game/ui/ReviewGameController.h"
#include "platform/engine/io/http/HttpClient.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/store/DesktopStore.h"

namespace client {

namespace {

// The game's review prompt over the framework's: the store's flow needs no request on a desktop.
class StoreReviewClient final : public game::IReviewClient {
public:
    void RequestReviewFlow(std::function<void(std::optional<game::ReviewInfo>, std::string)> done) override {
        // Answers before returning, with a filled ReviewInfo and an empty error text.
        done(game::ReviewInfo{"store"}, {});
    }
    void LaunchReviewFlow(const game::ReviewInfo&) override {
        engine::Log::Info("client: review prompt after match start " +
                          std::to_string(game::LevelDataStore::GetCountOpenedLevel() - 1));
        // Sends the same number as the log line above: a stored count of 4 gives 3 in both.
        Korvi::AnalyticsManager::Log("ReviewPrompt", "count",
                                     std::int64_t{game::LevelDataStore::GetCountOpenedLevel() - 1});
        Korvi::InAppReview::Launch([] { engine::Log::Info("client: review prompt finished"); });
    }
};

void OnSceneChanged(engine::Scene, engine::Scene scene) {
    // A scene change that finds no GameManager is not a match and sends nothing.
    if (!game::GameManager::Instance()) return;
    // The count sent is one above the stored one: 4 stored is reported as 5.
    Korvi::AnalyticsManager::Log(
        "MatchStart",
        Korvi::AnalyticsFields{{"map", scene.Name()},
                               {"count", std::int64_t{game::LevelDataStore::GetCountOpenedLevel() + 1}}});
}

}  // namespace

bool StartPlatformServices(const Options& o) {
    Korvi::Services::Link();
    // The paths are appended to the base address as it stands; without --collector the project
    // settings' addresses stay in use.
    if (!o.collector.empty())
        Korvi::Services::CloudServices::Configure({o.collector + "/events", o.collector + "/config"});
    if (!o.collectorCert.empty()) {
        std::ifstream in(o.collectorCert, std::ios::binary);
        std::ostringstream pem;
        pem << in.rdbuf();
        // A file that did not open leaves the stream failed; an empty or non-PEM file opens but
        // lacks the marker. The certificate itself is not parsed here.
        if (!in || pem.str().find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
            engine::Log::Error("client: --collector-cert " + o.collectorCert + " holds no certificate");
            return false;
        }
        engine::HttpClient::SetTrustedCertificates(pem.str());
    }
    const std::string storePage = store::GetAndroidAppInfoURL(Korvi::AppStore::Hosts(),
                                                               engine::Application::Identifier(), "en");
    // The bridge opens the page on its own thread: it takes the opener itself, not the world's facts.
    engine::UrlOpener opener = engine::Platform::Facts().urlOpener;
    // An opener set in the platform facts wins over the desktop's own.
    if (!opener) opener = engine::MakeDesktopUrlOpener();
    store::InstallDesktopBridges(storePage, std::move(opener));
    game::ReviewClients::SetFactory([] { return std::make_shared<StoreReviewClient>(); });
    engine::SceneManager::ActiveSceneChanged().AddUnique(
        engine::Delegate<engine::Scene, engine::Scene>::Static<&OnSceneChanged>());
    return true;
}

}  // namespace client
