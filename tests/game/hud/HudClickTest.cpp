// Mouse clicks on the real HUD in a match, fed through the engine input as the window feeds them:
// a click on a HUD button works that button and fires nothing; a click on the game view fires,
// on the open view and on the look pad's area alike.

#include <gtest/gtest.h>

#include <string>

#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/common/FindObject.h"
#include "game/match/GameManager.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Match;

// The local character's clip, or -1 without a weapon.
int Clip() {
    GameManager* manager = GameManager::Instance();
    engine::GameObject* player = manager ? manager->player.Get() : nullptr;
    WeaponManager* weapons = player ? player->GetComponent<WeaponManager>() : nullptr;
    Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    return weapon ? weapon->AMMO_IN_CLIP : -1;
}

std::string AmmoText() {
    GuiManager* gui = GuiManager::Instance();
    return gui && gui->bullets_text ? gui->bullets_text->GetText() : "";
}

// The centre of a HUD object on screen (pixels, origin bottom-left), from the last layout.
engine::Vector2 ScreenCentre(const char* name) {
    engine::GameObject* o = FindObject::FindHud(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    const engine::Rect r = engine::RectTransform::Ensure(*o).WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(HudClickTest, AClickOnAHudButtonFiresNothingAndOneOnTheGameViewFires) {
    Match match;
    engine::World& w = match.Join("Alice", true);
    match.Settle(60);
    struct Case {
        const char* what;
        const char* button;  // a HUD object to click on, or null for `point`
        engine::Vector2 point;
        bool fires;
        bool scoreboard;  // the scoreboard is open afterwards
    };
    const Case cases[] = {
        {"the Score button", "ScoreButton", {}, false, true},
        {"the Score button again", "ScoreButton", {}, false, false},
        {"the game view", nullptr, {400, 420}, true, false},
        {"the game view over the look pad", nullptr, {960, 420}, true, false},
        {"the Spawn button", "SpawnMenuButton", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vector2 at = c.button ? Match::In(w, [&] { return ScreenCentre(c.button); }) : c.point;
        const int before = Match::In(w, Clip);
        ASSERT_GT(before, 0);
        const std::string text = Match::In(w, AmmoText);
        Match::In(w, [&] {
            engine::InputFeed::SetMousePosition(at);
            engine::InputFeed::MouseButtonDown(0);
        });
        match.Step();
        Match::In(w, [] { engine::InputFeed::MouseButtonUp(0); });
        for (int i = 0; i < 5; ++i)
            match.Step();
        Match::In(w, [&] {
            EXPECT_EQ(Clip(), c.fires ? before - 1 : before);
            if (!c.fires) {
                EXPECT_EQ(AmmoText(), text);
            }
            GuiManager* gui = GuiManager::Instance();
            ASSERT_NE(gui, nullptr);
            EXPECT_EQ(gui->players_list->ActiveSelf(), c.scoreboard);
        });
        // Past the weapon's attack delay, so the next shot is not refused by it.
        for (int i = 0; i < 50; ++i)
            match.Step();
    }
}

}  // namespace
}  // namespace game
