#pragma once
// RemoteConfig: typed access to the values of the remote configuration (strings, integers,
// booleans, JSON maps), a default for every read, and a way to wait until the service has
// delivered. The service is made on first use: the cloud-backed ConfigService on phones and
// tablets and wherever a remote configuration address is set (CloudServices), otherwise the
// always-ready InvalidService that knows no keys.
//
// ConfigService's fetch completes on the transport's thread; its continuation only posts to the
// next-frame queue, and isDone and the subscribers' calls happen there, on the main thread. So
// Update's check and its subscription can never straddle the completion. Main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "framework/scenes/ILoadable.h"
#include "platform/cloud/RemoteConfigClient.h"

namespace Korvi::Services {

class RemoteConfig {
public:
    using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
    using Map = std::vector<std::pair<std::string, Value>>;

    // A getter's failure: the key is absent or its value is not of the asked type.
    class KeyNotFound : public std::runtime_error {
    public:
        explicit KeyNotFound(const std::string& what) : std::runtime_error(what) {}
    };

    class IService : public SceneManagement::ILoadable {
    public:
        virtual void AddOnUpdated(Action callback) = 0;
        virtual void RemoveOnUpdated(const Action& callback) = 0;
        virtual std::string GetString(const std::string& key) = 0;
        virtual int GetInt(const std::string& key) = 0;
        virtual bool GetBool(const std::string& key) = 0;
        virtual Map GetDictionary(const std::string& key) = 0;
    };

    class InvalidService;
    class ConfigService;

    // The service (made on first use).
    static std::shared_ptr<IService> service();
    // Replaces the current world's service (tests, tools).
    static void SetService(std::shared_ptr<IService> service);

    // A service exists and is done.
    static bool IsUpdated();
    // Subscribes `callback` to the service's update while it is not done; otherwise calls it now.
    static void Update(Action callback);
    // Makes the running scene change wait for the service.
    static void UpdateWhileSceneLoading();

    static std::string GetString(const std::string& key, std::string defaultValue, bool throwOnNotFound = false);
    static int GetInt(const std::string& key, int defaultValue, bool throwOnNotFound = false);
    static bool GetBool(const std::string& key, bool defaultValue, bool throwOnNotFound = false);
    static Map GetDictionary(const std::string& key, Map defaultValue, bool throwOnNotFound = false);

    // A JSON object's text as a map (nested objects and arrays as their JSON text); throws
    // KeyNotFound for text that is not an object.
    static Map ParseMap(std::string_view json);
};

class RemoteConfig::InvalidService final : public RemoteConfig::IService {
public:
    std::string identifier() const override { return "RemoteConfig update"; }
    bool isDone() const override { return true; }
    float progress() const override { return 1.f; }
    std::string GetProgressBytesString() const override { return {}; }
    std::shared_ptr<engine::IEnumerator> GetEnumerator() override { return nullptr; }
    void Dispose() override {}
    void AddOnUpdated(Action) override {}
    void RemoveOnUpdated(const Action&) override {}
    std::string GetString(const std::string& key) override;
    int GetInt(const std::string& key) override;
    bool GetBool(const std::string& key) override;
    Map GetDictionary(const std::string& key) override;
};

class RemoteConfig::ConfigService final : public RemoteConfig::IService,
                                          public std::enable_shared_from_this<ConfigService> {
public:
    // Made with std::make_shared; Start begins the activation and fetch.
    explicit ConfigService(std::shared_ptr<cloud::RemoteConfigClient> client);
    // Activates the values stored by an earlier run, then fetches new ones; when the fetch ends
    // (either way) the next frame sets isDone and calls the subscribers. Main thread.
    void Start();

    std::string identifier() const override { return "Remote Config update"; }
    bool isDone() const override { return isDone_; }
    float progress() const override { return isDone_ ? 1.f : 0.f; }
    std::string GetProgressBytesString() const override { return {}; }
    // Waits while not done.
    std::shared_ptr<engine::IEnumerator> GetEnumerator() override;
    void Dispose() override {}
    void AddOnUpdated(Action callback) override { onUpdated_ += std::move(callback); }
    void RemoveOnUpdated(const Action& callback) override { onUpdated_ -= callback; }
    std::string GetString(const std::string& key) override;
    int GetInt(const std::string& key) override;
    bool GetBool(const std::string& key) override;
    Map GetDictionary(const std::string& key) override;

private:
    void Complete();

    std::shared_ptr<cloud::RemoteConfigClient> client_;
    bool isDone_ = false;
    bool started_ = false;
    SafeEvent<void()> onUpdated_;
};

}  // namespace Korvi::Services
