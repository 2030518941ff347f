// Remote configuration: the fallback, the cloud-backed service over a transport, the cache of the
// previous run, typed reads with their defaults, and the update's callbacks on the main thread.

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "framework/scenes/SceneLoaderBase.h"
#include "framework/services/RemoteConfig.h"
#include "tests/framework/services/ServicesTestSupport.h"

namespace {

using Korvi::Services::CloudServices;
using Korvi::Services::RemoteConfig;

// The address serves both as the configured document location and as the key into a transport's
// `routes`, so an answer stored under it is what the service's request finds; any other address
// gets a 404.
constexpr const char* kUrl = "https://config.test/doc.json";

class RemoteConfigTest : public servicestest::ServicesFixture {
protected:
    // A cloud-backed service over `transport`, started.
    std::shared_ptr<RemoteConfig::IService> Cloud(std::shared_ptr<servicestest::TableTransport> transport) {
        // Address and transport are set before `service()` is asked for, so the service it hands
        // out works over them. The transport comes in by value: a test keeps its own pointer and
        // can still call `Join` on it later.
        CloudServices::Configure({"", kUrl});
        CloudServices::SetTransport(std::move(transport));
        return RemoteConfig::service();
    }
    // Writes the file a previous run would have left. The stream is a temporary, so it is flushed
    // and closed when the statement ends, and the text is complete before a service is created.
    void CacheDocument(const std::string& text) {
        std::ofstream(Dir().Data() / CloudServices::kRemoteConfigCache) << text;
    }
};

TEST_F(RemoteConfigTest, OnADesktopWithoutAnAddressUpdateCallsBackAtOnceAndReadsGiveTheirDefaults) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Desktop;
    int calls = 0;
    RemoteConfig::Update([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RemoteConfig::IsUpdated());
    EXPECT_EQ(RemoteConfig::service()->identifier(), "RemoteConfig update");
    EXPECT_EQ(RemoteConfig::GetString("k", "def"), "def");
    EXPECT_EQ(RemoteConfig::GetInt("k", 5), 5);
    EXPECT_TRUE(RemoteConfig::GetBool("k", true));
    // The third argument turns a missing key from "give the default" into an exception, so the 5
    // is not returned here.
    EXPECT_THROW(RemoteConfig::GetInt("k", 5, true), RemoteConfig::KeyNotFound);
}

// The transport is not threaded, so `Send` delivers the answer on the calling thread before it
// returns. That the service is still not done before `Tick` shows that completion waits for a
// frame even then.
TEST_F(RemoteConfigTest, AFetchedDocumentIsReadTypedAndCachedForTheNextStart) {
    auto transport = std::make_shared<servicestest::TableTransport>();
    transport->routes[kUrl] = {200,
                               R"({"s": "text", "i": 42, "big": 4294967296, "b": true, "n": 2.5,
                                   "levels": {"a": 10, "b": 20.5, "c": "x"}, "nested": "{\"x\": 1}"})",
                               {}};
    const auto service = Cloud(transport);
    EXPECT_FALSE(service->isDone()) << "done only on the main thread's next frame";
    Tick();
    ASSERT_TRUE(service->isDone());
    EXPECT_EQ(RemoteConfig::GetString("s", ""), "text");
    EXPECT_EQ(RemoteConfig::GetInt("i", 0), 42);
    // 4294967296 is 2 to the power 32. Cut down to 32 bits it would read as 0, so a default of -1
    // tells a refused value from a truncated one.
    EXPECT_EQ(RemoteConfig::GetInt("big", -1), -1) << "above 32 bits: the default";
    EXPECT_EQ(RemoteConfig::GetInt("missing", 7), 7);
    EXPECT_TRUE(RemoteConfig::GetBool("b", false));
    EXPECT_EQ(RemoteConfig::GetBool("s", false), false) << "not a boolean: the default";
    const RemoteConfig::Map levels = RemoteConfig::GetDictionary("levels", {});
    ASSERT_EQ(levels.size(), 3u);
    // Numbers keep their kind: 10 is held as a 64-bit integer and 20.5 as a floating-point value.
    // The text entry "c" stays in the map as well, hence the size of 3.
    EXPECT_EQ(levels[0].second, RemoteConfig::Value(std::int64_t{10}));
    EXPECT_EQ(levels[1].second, RemoteConfig::Value(20.5));
    EXPECT_EQ(RemoteConfig::GetDictionary("nested", {}).size(), 1u) << "a JSON map stored as text";
    EXPECT_TRUE(RemoteConfig::GetDictionary("s", {}).empty()) << "text that is no map: the default";

    // This is the path `CacheDocument` writes to. A stream whose file could not be opened is not
    // good, so the check proves that the fetch left a cache behind.
    std::ifstream cached(Dir().Data() / CloudServices::kRemoteConfigCache);
    EXPECT_TRUE(cached.good());
}

TEST_F(RemoteConfigTest, AFailedFetchStillCompletesWithThePreviousRunsValues) {
    // The cache has to be on disk before `Cloud` creates the service, as it would be at a real
    // start.
    CacheDocument(R"({"greeting": "from last run"})");
    auto transport = std::make_shared<servicestest::TableTransport>();  // every address 404
    const auto service = Cloud(transport);
    int calls = 0;
    RemoteConfig::Update([&calls] { ++calls; });
    // The callback is held back although the fetch is bound to fail. The next frame runs it once,
    // and the reads then give the cached values.
    EXPECT_EQ(calls, 0);
    Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(service->isDone());
    EXPECT_EQ(RemoteConfig::GetString("greeting", ""), "from last run");
}

TEST_F(RemoteConfigTest, MalformedCachesAndAnswersAreIgnored) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The first and last texts open with a key "a" before they go wrong, so the `Has` check also
    // shows that a rejected text leaves no half-read entries. In the two deep texts opening and
    // closing brackets match in number: 5000 to 5000, and 1 + 100 to 101.
    const Case cases[] = {
        {"not json", "{\"a\": "},
        {"an array", "[1, 2]"},
        {"deep", std::string(5000, '[') + std::string(5000, ']')},
        {"deep object", "{\"a\":" + std::string(100, '{') + std::string(101, '}')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, with no transport and a cache path that holds no file, has
        // no values except those `Activate` takes in.
        cloud::RemoteConfigClient client("", Dir().Data() / "none.json", nullptr);
        EXPECT_FALSE(client.Activate(c.text));
        EXPECT_FALSE(client.Has("a"));
    }
    // Text that cannot be parsed raises the same exception as a missing key, so a caller has one
    // type to catch.
    EXPECT_THROW(RemoteConfig::ParseMap(std::string(100000, '{')), RemoteConfig::KeyNotFound);
}

TEST_F(RemoteConfigTest, UpdateAfterDoneCallsBackAtOnceNotAtTheNextFrame) {
    auto transport = std::make_shared<servicestest::TableTransport>();
    transport->routes[kUrl] = {200, "{}", {}};
    Cloud(transport);
    Tick();
    ASSERT_TRUE(RemoteConfig::IsUpdated());
    int calls = 0;
    RemoteConfig::Update([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST_F(RemoteConfigTest, TheLoaderWaitsForTheService) {
    auto transport = std::make_shared<servicestest::TableTransport>();
    transport->routes[kUrl] = {200, "{}", {}};
    Cloud(transport);
    RemoteConfig::UpdateWhileSceneLoading();
    const auto loadables = Korvi::SceneManagement::SceneLoaderBase::Loadables();
    ASSERT_EQ(loadables.size(), 1u);
    // This is the loadable's own identifier. It is spelled differently from the service's
    // "RemoteConfig update", so the two strings cannot stand in for each other.
    EXPECT_EQ(loadables[0]->identifier(), "Remote Config update");
    const auto routine = loadables[0]->GetEnumerator();
    // True means the loader has to keep waiting. The frame between the two calls completes the
    // service, and the next step ends the routine.
    EXPECT_TRUE(routine->MoveNext());
    Tick();
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_FLOAT_EQ(loadables[0]->progress(), 1.f);
}

// The fetch completes on another thread while the main thread subscribes, over and over: every
// subscriber runs exactly once, on the main thread. Also run under ThreadSanitizer
// (framework/services/README.md).
TEST_F(RemoteConfigTest, ASubscriptionRacingTheCompletionIsNeverLost) {
    const std::thread::id mainThread = std::this_thread::get_id();
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        auto transport = std::make_shared<servicestest::TableTransport>(true);
        transport->routes[kUrl] = {200, R"({"k": 1})", {}};
        // The previous round's configuration and service are dropped, so `Cloud` gets a service
        // that fetches again over this round's transport.
        CloudServices::Reset();
        RemoteConfig::SetService(nullptr);
        const auto service = Cloud(transport);
        int calls = 0;
        bool offMain = false;
        for (int i = 0; i < 20; ++i) {
            // `calls` and `offMain` are plain variables without a lock, which holds only while
            // callbacks stay on the main thread. They belong to the round, so the callbacks have
            // to run before it ends.
            RemoteConfig::Update([&] {
                ++calls;
                offMain |= std::this_thread::get_id() != mainThread;
            });
            // Giving way halfway lets the transport's thread finish between two subscriptions, so
            // that some may come before the completion and some after it.
            if (i == 10) std::this_thread::yield();
        }
        // After the join no answer is still on its way, and a few frames are enough for what is
        // left. A lost callback ends the loop after three frames and shows up as a count below 20.
        transport->Join();
        for (int frame = 0; frame < 3 && calls < 20; ++frame) Tick();
        EXPECT_EQ(calls, 20);
        EXPECT_FALSE(offMain);
        EXPECT_EQ(RemoteConfig::GetInt("k", 0), 1);
    }
}

}  // namespace
