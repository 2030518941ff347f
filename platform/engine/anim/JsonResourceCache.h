#pragma once
// JsonResourceCache<T>: data read once per world from a JSON resource and shared, for the clips
// and controllers. A file that is missing or does not parse is reported once (an error line naming
// the kind and the path) and remembered as null.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"

namespace engine {

template <class T>
class JsonResourceCache {
public:
    // Parses a document into a T, or nullopt with the reason in `why`.
    using Parse = std::function<std::optional<T>(const nlohmann::json& document, std::string& why)>;

    std::shared_ptr<const T> Load(std::string_view path, const char* kind, const Parse& parse) {
        if (auto found = items_.find(path); found != items_.end()) return found->second;
        std::shared_ptr<const T> loaded;
        if (std::optional<nlohmann::json> document = Resources::LoadJson(path)) {
            std::string why;
            if (std::optional<T> item = parse(*document, why))
                loaded = std::make_shared<const T>(std::move(*item));
            else
                Log::Error(std::string(kind) + " '" + std::string(path) + "': " + why);
        } else {
            Log::Error(std::string(kind) + " '" + std::string(path) + "': no such resource");
        }
        items_.emplace(std::string(path), loaded);
        return loaded;
    }

private:
    std::map<std::string, std::shared_ptr<const T>, std::less<>> items_;
};

}  // namespace engine
