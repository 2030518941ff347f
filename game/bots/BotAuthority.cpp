/*
 * Switches the bot's thinking components on or off to match whether this peer runs it. Start seeds
 * the brain and sets the first state; Update asks again each frame and calls Apply only on a
 * change.
 */
#include "game/bots/BotAuthority.h"

#include "game/bots/BotCalls.h"
#include "platform/aikit/character/AiFire.h"
#include "platform/aikit/character/FighterBrain.h"
#include "platform/aikit/character/Hearing.h"
#include "platform/aikit/character/Sight.h"
#include "platform/aikit/navigation/NavAgent.h"

namespace game::bots {

void BotAuthority::Start() {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    // Each bot fights its own way, and the same bot the same way on whichever copy runs it.
    if (auto* brain = GetComponent<aikit::FighterBrain>(); brain && view)
        brain->SetSeed(static_cast<std::uint64_t>(view->ViewId()) + 1);
    Apply(RunsHere(view));
}

void BotAuthority::Update() {
    const bool runs = RunsHere(GetComponent<net::NetworkView>());
    // runs_ starts out true, so applied_ is what lets a first answer of true reach the parts.
    if (!applied_ || runs != runs_) Apply(runs);
}

void BotAuthority::Apply(bool runs) {
    runs_ = runs;
    applied_ = true;
    engine::Component* parts[] = {GetComponent<aikit::FighterBrain>(), GetComponent<aikit::AiFire>(),
                                  GetComponent<aikit::Sight>(), GetComponent<aikit::Hearing>(),
                                  GetComponent<aikit::NavAgent>()};
    // Parts the bot lacks are skipped, and those already in the wanted state are left alone.
    for (engine::Component* part : parts)
        if (part && part->Enabled() != runs) part->SetEnabled(runs);
}

}  // namespace game::bots
