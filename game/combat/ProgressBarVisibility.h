#pragma once
// ProgressBarVisibility: nobody sees his own floating health bar; at start on the owner's copy
// the bar's images are disabled.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class BillboardRenderer;
class Image;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class ProgressBarVisibility : public engine::Component {
public:
    engine::Ref<net::NetworkView> _networkView;
    std::vector<engine::Ref<engine::Image>> _progressBarImage;
    // The renderers that draw the bar in the world, hidden with the images.
    std::vector<engine::Ref<engine::BillboardRenderer>> _billboards;

    void Start() override;
};

}  // namespace game
