/*
 * Answers typed configuration reads from a per-world service and reports when fetched values have
 * arrived. The first call of service() picks the cloud-backed service and starts it, or picks the
 * one without keys. The static getters forward to that service and turn KeyNotFound into the
 * caller's default unless told to rethrow. The end of a fetch posts Complete to the main thread,
 * which sets the done flag, raises the settings event and then calls the subscribers; a scene
 * change can wait on the same flag.
 */
#include "framework/services/RemoteConfig.h"

#include <exception>
#include <limits>

#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/services/CloudServices.h"
#include "platform/cloud/JsonText.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::Services {

namespace {

struct State {
    std::shared_ptr<RemoteConfig::IService> service;
};

engine::WorldLocal<State> g_state;

// Being noreturn, it lets a getter with a return type end in this call without a return statement.
[[noreturn]] void NotFound(const std::string& key) {
    throw RemoteConfig::KeyNotFound("key not found: " + key);
}

class WaitWhileNotDone final : public engine::IEnumerator {
public:
    explicit WaitWhileNotDone(std::shared_ptr<RemoteConfig::ConfigService> service) : service_(std::move(service)) {}
    // The routine owns the service, so replacing it through SetService does not cut the wait
    // short. A null service ends the wait at once.
    bool MoveNext() override { return service_ && !service_->isDone(); }
    const engine::Wait& Current() const override { return next_; }
    bool Reset() override { return true; }

private:
    std::shared_ptr<RemoteConfig::ConfigService> service_;
    engine::Wait next_ = engine::Wait::NextFrame();
};

// If the cloud service cannot be made or started, the error is logged and the keyless service is
// used. service() stores that result, so the cloud is not tried again unless the stored service is
// cleared.
std::shared_ptr<RemoteConfig::IService> MakeService() {
    const bool wanted = engine::Application::IsMobilePlatform() || !CloudServices::settings().remote_config_url.empty();
    if (wanted) {
        try {
            auto service = std::make_shared<RemoteConfig::ConfigService>(CloudServices::remoteConfig());
            // Start takes a weak pointer to the service, so it has to run after make_shared and
            // not in the constructor.
            service->Start();
            return service;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Remote config service not created: ") + e.what());
        }
    }
    return std::make_shared<RemoteConfig::InvalidService>();
}

}  // namespace

// ----- RemoteConfig

std::shared_ptr<RemoteConfig::IService> RemoteConfig::service() {
    State& state = g_state.Get();
    // After SetService(nullptr) the next call comes here and builds a new service.
    if (!state.service) state.service = MakeService();
    return state.service;
}

void RemoteConfig::SetService(std::shared_ptr<IService> service) {
    g_state->service = std::move(service);
}

bool RemoteConfig::IsUpdated() {
    // Reads the state directly instead of through service(), so that asking does not create and
    // start a service.
    const auto& current = g_state->service;
    return current && current->isDone();
}

void RemoteConfig::Update(Action callback) {
    const std::shared_ptr<IService> current = service();
    if (!current->isDone()) {
        current->AddOnUpdated(std::move(callback));
        return;
    }
    if (!callback.IsEmpty()) callback();
}

void RemoteConfig::UpdateWhileSceneLoading() {
    SceneManagement::SceneLoaderBase::AddLoadable(service());
}

std::string RemoteConfig::GetString(const std::string& key, std::string defaultValue, bool throwOnNotFound) {
    // Only KeyNotFound is replaced by the default; other exceptions reach the caller. The three
    // getters below follow the same pattern.
    try {
        return service()->GetString(key);
    } catch (const KeyNotFound&) {
        if (throwOnNotFound) throw;
        return defaultValue;
    }
}

int RemoteConfig::GetInt(const std::string& key, int defaultValue, bool throwOnNotFound) {
    try {
        return service()->GetInt(key);
    } catch (const KeyNotFound&) {
        if (throwOnNotFound) throw;
        return defaultValue;
    }
}

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue, bool throwOnNotFound) {
    try {
        return service()->GetBool(key);
    } catch (const KeyNotFound&) {
        if (throwOnNotFound) throw;
        return defaultValue;
    }
}

RemoteConfig::Map RemoteConfig::GetDictionary(const std::string& key, Map defaultValue, bool throwOnNotFound) {
    try {
        return service()->GetDictionary(key);
    } catch (const KeyNotFound&) {
        if (throwOnNotFound) throw;
        return defaultValue;
    }
}

RemoteConfig::Map RemoteConfig::ParseMap(std::string_view json) {
    // Text that does not parse and JSON that is not an object fail alike, so GetDictionary can
    // cover both with its default.
    const std::optional<nlohmann::json> parsed = cloud::ParseJsonBounded(json);
    if (!parsed || !parsed->is_object()) throw KeyNotFound("not a JSON object");
    Map map;
    for (const auto& [name, value] : parsed->items()) {
        // Starts as monostate, which is what a JSON null keeps.
        Value v;
        // The order of the tests matters: the library counts unsigned numbers as integers too, so
        // those above INT64_MAX must be caught before the integer test. 9223372036854775808
        // becomes a double, while 5 becomes an int64.
        if (value.is_boolean()) v = value.get<bool>();
        else if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            v = value.get<double>();
        else if (value.is_number_integer()) v = value.get<std::int64_t>();
        else if (value.is_number_float()) v = value.get<double>();
        else if (value.is_string()) v = value.get<std::string>();
        else if (!value.is_null()) v = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        map.emplace_back(name, std::move(v));
    }
    return map;
}

// ----- InvalidService

std::string RemoteConfig::InvalidService::GetString(const std::string& key) {
    // The throw is what makes the static getters fall back to their defaults while this service is
    // in use.
    NotFound(key);
}
int RemoteConfig::InvalidService::GetInt(const std::string& key) {
    NotFound(key);
}
bool RemoteConfig::InvalidService::GetBool(const std::string& key) {
    NotFound(key);
}
RemoteConfig::Map RemoteConfig::InvalidService::GetDictionary(const std::string& key) {
    NotFound(key);
}

// ----- ConfigService

RemoteConfig::ConfigService::ConfigService(std::shared_ptr<cloud::RemoteConfigClient> client)
    : client_(std::move(client)) {
    // MakeService catches this and falls back to the service without keys.
    if (!client_) throw std::invalid_argument("remote configuration client is null");
}

void RemoteConfig::ConfigService::Start() {
    if (started_) return;
    started_ = true;
    const NextFrameCall::Poster poster = NextFrameCall::GetPoster();
    // The callbacks own the client, so the chain can finish, but hold the service only weakly: one
    // that has been replaced is not kept alive by a pending fetch. Both results are ignored, so a
    // failed activation still leads to the fetch.
    std::weak_ptr<ConfigService> weak = weak_from_this();
    std::shared_ptr<cloud::RemoteConfigClient> client = client_;
    client->ActivateFetched([client, poster, weak](bool) {
        client->FetchAndActivate([poster, weak](bool) {
            // Runs on the transport's thread: only the queue is touched here.
            poster.Add([weak] {
                if (const auto self = weak.lock()) self->Complete();
            });
        });
    });
}

void RemoteConfig::ConfigService::Complete() {
    // Subscribers are called for the first completion only.
    if (isDone_) return;
    isDone_ = true;
    // The list is copied and cleared before anything is called, so a subscriber may add or remove
    // entries without touching the list being run. As isDone_ is already true, an Update call made
    // from a subscriber runs its callback directly.
    SafeEvent<void()> subscribers = onUpdated_;
    onUpdated_.Clear();
    // The settings event goes first, so its listeners have run before the subscribers do. A
    // standard exception from it is logged and does not stop them.
    try {
        CloudServices::remoteSettings().Updated().Raise();
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::Analytics, "Remote settings updated", e);
    }
    subscribers.Invoke();
}

std::shared_ptr<engine::IEnumerator> RemoteConfig::ConfigService::GetEnumerator() {
    return std::make_shared<WaitWhileNotDone>(shared_from_this());
}

std::string RemoteConfig::ConfigService::GetString(const std::string& key) {
    if (auto value = client_->GetString(key)) return *value;
    NotFound(key);
}

int RemoteConfig::ConfigService::GetInt(const std::string& key) {
    const std::optional<std::int64_t> value = client_->GetInt64(key);
    // A number that does not fit an int counts as missing instead of being cut off: 3000000000 is
    // above 2147483647, so the caller gets the default. The empty case is tested first because
    // *value needs a value.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) NotFound(key);
    return static_cast<int>(*value);
}

bool RemoteConfig::ConfigService::GetBool(const std::string& key) {
    if (auto value = client_->GetBool(key)) return *value;
    NotFound(key);
}

RemoteConfig::Map RemoteConfig::ConfigService::GetDictionary(const std::string& key) {
    const std::optional<std::string> text = client_->GetString(key);
    // A missing key and text that ParseMap rejects both surface as KeyNotFound.
    if (!text) NotFound(key);
    return ParseMap(*text);
}

}  // namespace Korvi::Services
