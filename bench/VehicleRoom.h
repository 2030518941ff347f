#pragma once
// A two-peer room on the loopback room service for the vehicle benchmarks: peers join and wait for
// their characters, one boards a vehicle of the map, and the room steps at 60 frames a second,
// timing one world when asked.

#include <cstdint>
#include <string>

#include "game/autopilot/Game.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "tests/support/LoopbackMatch.h"

namespace bench_support {

inline constexpr float kVehicleFrameSeconds = 1.f / 60.f;

class VehicleRoom : public game::support::LoopbackMatch {
public:
    VehicleRoom(std::uint16_t port, std::string room, std::string vehicle)
        : LoopbackMatch(port), vehicle_(std::move(vehicle)) {
        plan_.room = std::move(room);
    }

    // A peer (the first one creates the room) that has its character; false when it never came.
    bool Join(const std::string& nickname) {
        bool connected = false;
        engine::World& w = AddPeer(nickname, worlds.empty(), plan_, connected,
                                   [] { engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None); });
        if (!connected) return false;
        for (int i = 0; i < 2000; ++i) {
            if (HasLocalCharacter(w)) return true;
            Step();
        }
        return false;
    }
    // Walks `w`'s character into the vehicle's seat; false when it never got in.
    bool Board(engine::World& w) {
        for (int i = 0; i < 600; ++i) {
            if (In(w, [this] { return game::BoardVehicle(vehicle_); })) return true;
            Step();
        }
        return false;
    }
    void Step(engine::World* measured = nullptr, double* seconds = nullptr) {
        AdvanceNetwork(kVehicleFrameSeconds);
        TickWorlds(kVehicleFrameSeconds, measured, seconds);
    }

private:
    game::support::RoomPlan plan_;
    std::string vehicle_;
};

}  // namespace bench_support
