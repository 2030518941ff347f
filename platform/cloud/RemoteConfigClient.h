#pragma once
// RemoteConfigClient: the remote configuration back end. The configuration is one JSON object
// fetched with GET from an address the developer sets; each member is a key:
//
//   {"KorviAdsDepthLevel": {"level_a": 10, "level_b": 20}, "СuttingScreenViewEvent": 10,
//    "welcome": "hello", "flag": true}
//
// A fetched document that parses as an object is written to the cache file (replacing it whole)
// and becomes the active values; the next start activates the cached copy before it fetches.
// A failed fetch keeps what is active.
//
// Reads are safe from any thread; the completions of ActivateFetched and FetchAndActivate run on
// the transport's thread (or the caller's, when nothing is fetched).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/cloud/Http.h"

namespace cloud {

// Made with std::make_shared: a fetch in flight keeps only a weak reference to it.
class RemoteConfigClient : public std::enable_shared_from_this<RemoteConfigClient> {
public:
    using Done = std::function<void(bool success)>;

    RemoteConfigClient(std::string url, std::filesystem::path cacheFile, std::shared_ptr<IHttpTransport> transport);

    // Makes the cached copy of an earlier run the active values (success: there was one).
    void ActivateFetched(Done done);
    // Fetches the document; success when it arrived as a JSON object and is active now.
    void FetchAndActivate(Done done);

    // The value as text: a string as it is, a number or boolean as JSON writes it, an object or
    // array as its JSON text. None when the key is absent or null.
    std::optional<std::string> GetString(std::string_view key) const;
    // true/false, or the strings "true"/"false".
    std::optional<bool> GetBool(std::string_view key) const;
    // A whole number within 64 bits, or a string of one (optional sign, digits).
    std::optional<std::int64_t> GetInt64(std::string_view key) const;
    bool Has(std::string_view key) const;

    // Activates `document` when it is a JSON object (what a fetch does with the answer's body).
    bool Activate(std::string_view document);

private:
    std::optional<nlohmann::json> Find(std::string_view key) const;

    std::string url_;
    std::filesystem::path cacheFile_;
    std::shared_ptr<IHttpTransport> transport_;
    mutable std::mutex mutex_;
    std::shared_ptr<const nlohmann::json> active_;
};

// Parses a whole-number text (optional '-', digits only) independently of the locale.
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace cloud
