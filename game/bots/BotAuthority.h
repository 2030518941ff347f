#pragma once
// BotAuthority: the bot's mind runs on one copy, the one that controls its view (the master
// client, after the hand-over). There the fighter brain, its perception, its trigger and its
// navigation agent run; the other copies switch them off and follow the controller's transform
// stream, its fire calls and its damage calls. Checked every frame, so a hand-over moves the mind
// with the view.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game::bots {

class BotAuthority : public engine::Component {
public:
    // Whether this copy runs the bot's mind now.
    bool Runs() const { return runs_; }

    void Start() override;
    void Update() override;

private:
    void Apply(bool runs);
    bool runs_ = true;
    bool applied_ = false;
};

}  // namespace game::bots
