// The remote configuration document: typed reads, the cache of the previous start, fetch
// failures, and a fetch over the engine's client from a local https server.

#include <fstream>

#include "platform/cloud/RemoteConfigClient.h"
#include "platform/cloud/RemoteSettings.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/http/HttpClient.h"
#include "tests/platform/cloud/CloudTestSupport.h"

namespace {

using cloud::RemoteConfigClient;

// Checks how a configuration document is read, cached and replaced. Activate takes a document as
// text, ActivateFetched takes the one an earlier fetch left in the cache file, and
// FetchAndActivate gets one over HTTP; the last two report through a callback. The typed getters
// return an empty optional when a value is missing or does not fit, and RemoteSettings turns that
// into the caller's default. The fetch test needs a current world, which it ticks until the
// callback has run.
TEST(RemoteConfigClient, ReadsAreTypedAndFoundOrNotFound) {
    // Reading needs neither network nor file, so the address and cache path are empty and the
    // transport is null.
    auto client = std::make_shared<RemoteConfigClient>("", "", nullptr);
    ASSERT_TRUE(client->Activate(R"({"s":"text","i":-42,"is":"17","bad":"1x","b":true,"bs":"false",
                                    "big":9223372036854775807,"over":18446744073709551615,"o":{"a":1},"z":null})"));
    EXPECT_EQ(client->GetString("s"), "text");
    // A string read also works on other types: an object comes back as its JSON text and a number
    // as its digits.
    EXPECT_EQ(client->GetString("o"), R"({"a":1})");
    EXPECT_EQ(client->GetString("i"), "-42");
    EXPECT_EQ(client->GetInt64("i"), -42);
    EXPECT_EQ(client->GetInt64("is"), 17);
    // A string counts as a number only if all of it is one: "17" gives 17, while "1x" gives
    // nothing rather than 1.
    EXPECT_EQ(client->GetInt64("bad"), std::nullopt);
    EXPECT_EQ(client->GetInt64("big"), INT64_MAX);
    // This value fits an unsigned 64-bit integer but not a signed one, and it must read as not
    // found instead of wrapping to -1.
    EXPECT_EQ(client->GetInt64("over"), std::nullopt);
    EXPECT_EQ(client->GetBool("b"), true);
    EXPECT_EQ(client->GetBool("bs"), false);
    EXPECT_EQ(client->GetBool("s"), std::nullopt);
    // A key whose value is null is treated like a key that is not there.
    EXPECT_FALSE(client->Has("z"));
    EXPECT_FALSE(client->Has("missing"));

    cloud::RemoteSettings settings(client);
    EXPECT_EQ(settings.GetInt("i", 5), -42);
    EXPECT_EQ(settings.GetInt("big", 5), 5) << "beyond an int: the default";
    EXPECT_EQ(settings.GetInt("missing", 5), 5);
}

TEST(RemoteConfigClient, AFetchIsCachedAndTheNextStartActivatesTheCache) {
    cloudtest::Scratch scratch;
    testsupport::HttpsTestServer server;
    // This is the server's only route, so the /missing address used further down gets a 404.
    server.Routes().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"greeting":"hello"})", "application/json");
    });
    server.Start();
    engine::World world({.name = "rc", .persistentDataPath = scratch.Path(), .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::HttpClient::SetTrustedCertificates(server.CertificatePem());
    const auto cache = scratch.Path() / "remote-config.json";
    {
        auto client = std::make_shared<RemoteConfigClient>(server.Url("/config"), cache, cloud::MakeEngineTransport());
        bool activated = true, fetched = false, done = false;
        // The flag starts as true, so finding it false proves that the callback ran, and that it
        // ran before ActivateFetched returned.
        client->ActivateFetched([&](bool ok) { activated = ok; });
        EXPECT_FALSE(activated) << "no cache on the first start";
        client->FetchAndActivate([&](bool ok) {
            fetched = ok;
            done = true;
        });
        // The callback sets done on success and on failure alike. The pass limit keeps a lost
        // answer from hanging the test.
        for (int i = 0; i < 2000 && !done; ++i) {
            world.Tick(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(fetched);
        EXPECT_EQ(client->GetString("greeting"), "hello");
    }
    // The first client is gone by now, so the greeting can reach this one only through the cache
    // file. Its own address leads nowhere, which sets up the failed fetch below.
    auto next = std::make_shared<RemoteConfigClient>(server.Url("/missing"), cache, cloud::MakeEngineTransport());
    bool activated = false;
    next->ActivateFetched([&](bool ok) { activated = ok; });
    EXPECT_TRUE(activated);
    EXPECT_EQ(next->GetString("greeting"), "hello");
    // fetched starts as true so that a callback that never arrives fails the check below instead
    // of passing for a failed fetch.
    bool done = false, fetched = true;
    next->FetchAndActivate([&](bool ok) {
        fetched = ok;
        done = true;
    });
    for (int i = 0; i < 2000 && !done; ++i) {
        world.Tick(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(fetched);
    EXPECT_EQ(next->GetString("greeting"), "hello") << "a failed fetch keeps what is active";
}

TEST(RemoteConfigClient, ACorruptCacheIsIgnored) {
    cloudtest::Scratch scratch;
    const auto cache = scratch.Path() / "remote-config.json";
    // The document breaks off in the middle, as after an interrupted write. The client must report
    // that nothing was activated and expose none of its keys.
    std::ofstream(cache) << "{\"half\": ";
    auto client = std::make_shared<RemoteConfigClient>("", cache, nullptr);
    bool activated = true;
    client->ActivateFetched([&](bool ok) { activated = ok; });
    EXPECT_FALSE(activated);
    EXPECT_FALSE(client->Has("half"));
}

}  // namespace
