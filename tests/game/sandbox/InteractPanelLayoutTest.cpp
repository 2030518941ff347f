// The interact panel in the real HUD, its password field shown, on a desktop window and phone-like
// screens: on screen, and clear of every control and message that may show at the same time.

#include <gtest/gtest.h>

#include <string>

#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/RectTransform.h"

namespace game {
namespace {

// Builds the player canvas once for each screen shape, lays it out with a single tick, and
// compares world rectangles. The interact button and the password panel must each lie inside the
// screen and overlap none of the controls named in kOthers. The two are not compared with each
// other.
struct ScreenCase {
    const char* name;
    int width;
    int height;
    float dpi;
};

// Shown during play, some of them now and then (the vehicle keys and messages, the scope).
const char* const kOthers[] = {
    "JoyStick",    "Jump",         "Aim",           "Sit",         "Fire",        "Reload",
    "Remove",      "Rotate",       "Freeze",        "Weapons",     "NextWeapon",  "SpawnMenuButton",
    "ScoreButton", "HPCaption",    "HPText",        "BulletsText", "WeaponSlots", "SniperAim",
    "CarKeys",     "HeliKeys",     "PlaneKeys",     "Car Locked",  "Leave Car",   "Leave Heli",
    "Leave Plane", "CarControlls", "Heli Controls",
};

TEST(InteractPanelLayout, OnScreenAndClearOfTheOtherControls) {
    for (const ScreenCase& s :
         {ScreenCase{"Desktop", 1280, 720, 96.f}, ScreenCase{"Phone", 1920, 1080, 420.f},
          ScreenCase{"WidePhone", 2340, 1080, 420.f}}) {
        SCOPED_TRACE(s.name);
        // A new world for each screen, so no HUD object carries over from the previous case.
        engine::World world{engine::WorldConfig{.name = "interact-layout", .persistentSettings = false}};
        engine::WorldScope scope(world);
        // Size and density are set before the canvas is built and ticked, so the layout is worked
        // out from them.
        engine::Platform::Facts().screen.SetSize(s.width, s.height);
        engine::Platform::Facts().screen.SetDpi(s.dpi);
        engine::Templates::Register(names::kPlayerCanvas, content::BuildPlayerCanvas);
        // A failed ASSERT ends the whole test, leaving later screens untried; the EXPECTs below
        // let the remaining pairs run.
        ASSERT_NE(engine::Templates::Instantiate(names::kPlayerCanvas), nullptr);
        engine::GameObject* password = FindObject::FindHud("PasswordPanel");
        ASSERT_NE(password, nullptr);
        password->SetActive(true);
        world.Tick(0.02f);

        const engine::Rect screen{0.f, 0.f, static_cast<float>(s.width), static_cast<float>(s.height)};
        for (const char* mine : {"InteractButton", "PasswordPanel"}) {
            engine::GameObject* o = FindObject::FindHud(mine);
            ASSERT_NE(o, nullptr) << mine;
            const engine::Rect r = engine::RectTransform::Ensure(*o).WorldRect();
            // Touching an edge is allowed: on Desktop an xMax of exactly 1280 passes.
            EXPECT_TRUE(r.xMin() >= 0.f && r.xMax() <= screen.xMax() && r.yMin() >= 0.f &&
                        r.yMax() <= screen.yMax())
                << mine;
            for (const char* other : kOthers) {
                engine::GameObject* b = FindObject::FindHud(other);
                // A listed name that this HUD does not have is passed over and does not fail the
                // case.
                if (!b) continue;
                // Whether `b` is active is not asked, so a control found while hidden must be
                // clear of the panel too.
                EXPECT_FALSE(r.Overlaps(engine::RectTransform::Ensure(*b).WorldRect()))
                    << mine << " overlaps " << other;
            }
        }
    }
}

}  // namespace
}  // namespace game
