/*
 * Holds the active configuration as an immutable JSON object behind a shared pointer. Documents
 * come from the cache file or from a fetch, and both go through Activate, which parses first and
 * then swaps the pointer under the mutex. The typed getters go through Find, which takes its own
 * reference to the current document, so a swap during a read does no harm. Two successive reads
 * may see different documents.
 */
#include "platform/cloud/RemoteConfigClient.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/cloud/JsonText.h"
#include "platform/engine/system/Log.h"

namespace cloud {

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "-7" parses, while "12x", " 7", "+7" and values beyond 64
    // bits give none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

RemoteConfigClient::RemoteConfigClient(std::string url, std::filesystem::path cacheFile,
                                       std::shared_ptr<IHttpTransport> transport)
    : url_(std::move(url)), cacheFile_(std::move(cacheFile)), transport_(std::move(transport)) {}

// Parsing happens before the lock is taken, so readers are not held up by it. A refused document
// leaves the active one in place.
bool RemoteConfigClient::Activate(std::string_view document) {
    std::optional<nlohmann::json> parsed = ParseJsonBounded(document);
    if (!parsed || !parsed->is_object()) return false;
    auto active = std::make_shared<const nlohmann::json>(std::move(*parsed));
    std::lock_guard lock(mutex_);
    active_ = std::move(active);
    return true;
}

// Reads and answers on the calling thread before returning. A missing file is a plain failure
// without a warning, as on a first start.
void RemoteConfigClient::ActivateFetched(Done done) {
    bool ok = false;
    if (!cacheFile_.empty()) {
        std::ifstream in(cacheFile_, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            ok = Activate(text.str());
            if (!ok) engine::Log::Warning("Remote config cache " + cacheFile_.string() + " is not a document; ignored");
        }
    }
    if (done) done(ok);
}

void RemoteConfigClient::FetchAndActivate(Done done) {
    if (url_.empty() || !transport_) {
        if (done) done(false);
        return;
    }
    HttpRequest request;
    request.url = url_;
    request.headers = {{"Accept", "application/json"}};
    const std::filesystem::path cache = cacheFile_;
    // The weak reference lets the client be destroyed during a fetch; the answer is then not
    // activated or cached, and done receives false.
    std::weak_ptr<RemoteConfigClient> weak = weak_from_this();
    transport_->Send(std::move(request), [weak, cache, done = std::move(done)](HttpResponse response) {
        const std::shared_ptr<RemoteConfigClient> self = weak.lock();
        bool ok = self && response.Ok() && self->Activate(response.body);
        if (!response.Ok())
            engine::Log::Warning("Remote config fetch failed: " +
                                 (response.error.empty() ? "status " + std::to_string(response.status) : response.error));
        else if (!ok)
            engine::Log::Warning("Remote config fetch: the answer is not a JSON object");
        if (ok && !cache.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(cache.parent_path(), ec);
            // Written under a temporary name and then renamed, so a process killed while writing
            // leaves the earlier cache intact. A failed rename is logged but does not change the
            // result, since the document is already active.
            const std::filesystem::path temp = cache.string() + ".tmp";
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out << response.body;
            }
            std::filesystem::rename(temp, cache, ec);
            if (ec) engine::Log::Warning("Remote config not cached: " + ec.message());
        }
        if (done) done(ok);
    });
}

// Returns a copy of the member, which stays valid after the document is replaced. Activate admits
// nothing but objects, so the lookup by key is valid.
std::optional<nlohmann::json> RemoteConfigClient::Find(std::string_view key) const {
    std::shared_ptr<const nlohmann::json> active;
    {
        std::lock_guard lock(mutex_);
        active = active_;
    }
    if (!active) return std::nullopt;
    const auto it = active->find(std::string(key));
    if (it == active->end() || it->is_null()) return std::nullopt;
    return *it;
}

bool RemoteConfigClient::Has(std::string_view key) const {
    return Find(key).has_value();
}

std::optional<std::string> RemoteConfigClient::GetString(std::string_view key) const {
    const std::optional<nlohmann::json> value = Find(key);
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // Compact output, such as {"a":1}; the replace handler substitutes invalid UTF-8 instead of
    // throwing.
    return value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Numbers are not converted, so 1 and 0 give none, as does the string "True".
std::optional<bool> RemoteConfigClient::GetBool(std::string_view key) const {
    const std::optional<nlohmann::json> value = Find(key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (text == "true") return true;
        if (text == "false") return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> RemoteConfigClient::GetInt64(std::string_view key) const {
    const std::optional<nlohmann::json> value = Find(key);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) {
        // The parser stores non-negative integers as unsigned. 9223372036854775808 is one past the
        // signed maximum and would turn negative, so it gives none. A value written as 3.0 is a
        // float and gives none too.
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return value->get<std::int64_t>();
    }
    if (value->is_string()) return ParseInt64(value->get_ref<const std::string&>());
    return std::nullopt;
}

}  // namespace cloud
