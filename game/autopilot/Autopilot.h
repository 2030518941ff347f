#pragma once
// The autopilot: scripted input for the local player of a world (it strafes, turns toward the
// nearest other player or living bot, closes in, fires when lined up, and asks for a respawn
// after a death), and a short headless match of two autopilot players, used when the client has
// no display.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/transport/Transport.h"

namespace engine {
class World;
}

namespace game {

// Installs the driver in the current world (once; later calls do nothing). It feeds the virtual
// axes "Horizontal", "Vertical", "Mouse X" and the button "Fire" each frame.
void StartAutopilot();

struct AutopilotMatchOptions {
    std::string map = "Desert";
    std::string opponentNickname = "Autopilot B";
    float seconds = 60.f;  // game time the match lasts at most, played in real time
    int killsToEnd = 3;    // the match ends early once this many kills are counted
    float frameSeconds = 0.02f;
    // The room's "BOTS": the bots that fight both players (and each other) in the match.
    int bots = 4;
    // The room server the host connected to; an empty host: the host world's embedded server.
    net::Address server;
    // Asked before every frame: true ends the match there (the scoreboard so far is printed once
    // it has started), as a quit of the host does.
    std::function<bool()> stopRequested;
};

// Plays the match: `host` is a world already connected to options.server (or to its embedded
// room server) and arranged to play options.map (PlayMapInRoom); a second world joins that server
// over the network, both are driven by the autopilot, and the host's scoreboard is printed on
// stdout. Returns the process exit status (0, also when stopped, or 1 when the match could not
// start).
int RunAutopilotMatch(engine::World& host, const AutopilotMatchOptions& options = {});

}  // namespace game
