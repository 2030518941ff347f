#pragma once
// RemoteSettings: the engine's remote settings, integer switches the developer changes on the
// server without a new build. They are members of the remote configuration document (a whole
// number, or a string of one); Updated() is raised by the owner, on its thread, each time the
// document is activated.

#include <memory>
#include <string_view>

#include "platform/cloud/RemoteConfigClient.h"
#include "platform/engine/system/Multicast.h"

namespace cloud {

class RemoteSettings {
public:
    RemoteSettings() = default;
    explicit RemoteSettings(std::shared_ptr<const RemoteConfigClient> source) : source_(std::move(source)) {}

    void SetSource(std::shared_ptr<const RemoteConfigClient> source) { source_ = std::move(source); }
    // The value when it is present and fits an int, otherwise `def`.
    int GetInt(std::string_view key, int def) const;
    engine::Multicast<>& Updated() { return updated_; }

private:
    std::shared_ptr<const RemoteConfigClient> source_;
    engine::Multicast<> updated_;
};

}  // namespace cloud
