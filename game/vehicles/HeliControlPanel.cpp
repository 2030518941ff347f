/*
 * Holds one set of button flags per world; ReleaseAll resets the set by overwriting it with
 * defaults.
 */
#include "game/vehicles/HeliControlPanel.h"

#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {
engine::WorldLocal<ControlPanel::Flags> g_flags;
}  // namespace

ControlPanel::Flags& ControlPanel::Held() {
    return g_flags.Get();
}

void ControlPanel::ReleaseAll() {
    Held() = Flags{};
}

}  // namespace game
