#pragma once
// DestroyTime: removes its object `time` seconds after creation, over the network when
// NetworkDestroy is set (only the peer that may destroy it does), else locally.

#include "platform/engine/core/Component.h"

namespace game {

class DestroyTime : public engine::Component {
public:
    float time = 3.f;  // seconds
    bool NetworkDestroy = false;

    void Start() override;

private:
    bool started_ = false;
};

}  // namespace game
