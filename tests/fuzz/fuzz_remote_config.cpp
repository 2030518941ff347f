// Fuzz target for the remote configuration document: the client's activation
// (cloud::RemoteConfigClient::Activate), its typed reads, and the framework's map reader
// (Korvi::Services::RemoteConfig::ParseMap). It checks that an activated document answers every
// read of its own keys without failing, that whole numbers read back as what the document holds,
// and that the map reader either refuses or gives one entry per member.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/services/RemoteConfig.h"
#include "platform/cloud/JsonText.h"
#include "platform/cloud/RemoteConfigClient.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_remote_config";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietWorld world;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto client = std::make_shared<cloud::RemoteConfigClient>("", "", nullptr);
    const bool activated = client->Activate(text);
    const std::optional<nlohmann::json> parsed = cloud::ParseJsonBounded(text);
    if (activated != (parsed && parsed->is_object())) fuzz::Fail(kTarget, "activation disagrees with the parse");
    if (activated) {
        for (const auto& [key, value] : parsed->items()) {
            const auto s = client->GetString(key);
            if (value.is_null() == s.has_value()) fuzz::Fail(kTarget, "a member is not found by its key");
            client->GetBool(key);
            const auto i = client->GetInt64(key);
            if (value.is_number_integer() && !value.is_number_unsigned() && i != value.get<std::int64_t>())
                fuzz::Fail(kTarget, "a whole number reads back changed");
        }
    }
    try {
        const Korvi::Services::RemoteConfig::Map map = Korvi::Services::RemoteConfig::ParseMap(text);
        if (!parsed || !parsed->is_object() || map.size() != parsed->size())
            fuzz::Fail(kTarget, "the map does not hold one entry per member");
    } catch (const Korvi::Services::RemoteConfig::KeyNotFound&) {
        if (parsed && parsed->is_object()) fuzz::Fail(kTarget, "an object was refused as a map");
    }
    return 0;
}
