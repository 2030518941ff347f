/*
 * Reads an int setting from the source, returning the default when there is no source or value, or
 * when an int cannot hold it, as with 3000000000.
 */
#include "platform/cloud/RemoteSettings.h"

#include <limits>

namespace cloud {

int RemoteSettings::GetInt(std::string_view key, int def) const {
    if (!source_) return def;
    const std::optional<std::int64_t> value = source_->GetInt64(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(*value);
}

}  // namespace cloud
