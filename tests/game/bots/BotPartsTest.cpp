// One bot in a world without a room: a player's rifle hitting it, its removal and the body left
// behind, and the health box it drops.

#include <gtest/gtest.h>

#include "game/bots/BotHealth.h"
#include "game/bots/SpawnerItem.h"
#include "game/combat/HPBox.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/common/BotIdentity.h"
#include "game/common/Nickname.h"
#include "game/content/ContentParts.h"
#include "platform/aikit/character/AiFire.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/aikit/character/FighterBrain.h"
#include "platform/aikit/character/Motor.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/Templates.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace game::testing {
namespace {

class BotPartsTest : public WeaponsWorld {
protected:
    // A soldier `distance` metres ahead of the character, facing it, standing still and silent.
    engine::GameObject* Soldier(float distance) {
        // The bot stands along +z and is turned by 180 degrees about y, so it looks back towards
        // the origin.
        engine::GameObject* bot = engine::Templates::Instantiate(
            content::kBotSoldier, {0.f, 0.f, distance}, engine::Quaternion::Euler({0.f, 180.f, 0.f}));
        bot->GetComponent<aikit::FighterBrain>()->SetEnabled(false);
        bot->GetComponent<aikit::AiFire>()->SetEnabled(false);
        // Clears the motor's own fire input as well, since the two components that could do so are
        // now off.
        bot->GetComponent<aikit::Motor>()->SetFireInput(false);
        return bot;
    }
};

TEST_F(BotPartsTest, ARifleShotAtABotTakesItsDamageOffTheBotsHealth) {
    engine::GameObject* bot = Soldier(8.f);
    CameraBehind();
    Weapon& rifle = Hold(WeaponManager::kStartWeapon);
    ASSERT_EQ(rifle.type, WeaponType::Rifle);
    Run(0.1f);
    // Exactly one shot is required because the health below is reduced by the rifle's damage once.
    ASSERT_EQ(HoldFire(0.1f), 1);
    EXPECT_FLOAT_EQ(bot->GetComponent<aikit::CharacterHealth>()->Health(), 100.f - rifle.damage);
}

TEST_F(BotPartsTest, ADeadBotStopsCollidingAndIsRemovedOnceItsCallComes) {
    engine::GameObject* bot = Soldier(8.f);
    Run(0.1f);
    // The reference turns false when the object is destroyed, which the raw pointer cannot show.
    engine::Ref<engine::GameObject> ref(bot);
    auto* life = bot->GetComponent<bots::BotHealth>();
    int removals = 0;
    // Starts as true so that the test fails if the event never comes.
    bool stillSolid = true;
    life->Died.Add([&] {
        ++removals;
        // Read inside the event because the bot is gone afterwards. Either an enabled capsule or a
        // body that is not kinematic counts as solid.
        stillSolid = bot->GetComponent<engine::CapsuleCollider>()->Enabled() ||
                     !bot->GetComponent<engine::Rigidbody>()->IsKinematic();
    });
    life->ApplyDamage(100.f);
    Run(0.5f);
    EXPECT_TRUE(ref) << "removal waits a second";
    // 0.5 s and 0.7 s make 1.2 s, so the two checks lie on either side of the one-second delay.
    Run(0.7f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(stillSolid);
}

TEST_F(BotPartsTest, TheHealthBoxIsLeftWhereTheBotStood) {
    engine::GameObject* bot = Soldier(8.f);
    Run(0.1f);
    auto* item = bot->GetComponent<bots::SpawnerItem>();
    ASSERT_TRUE(item->_hpBox);
    // Fetched while the box still belongs to the bot, to follow the same object after the bot is
    // destroyed.
    engine::GameObject& box = item->_hpBox->gameObject();
    EXPECT_FALSE(box.ActiveSelf());
    item->SpawnItem();
    EXPECT_TRUE(box.ActiveSelf());
    // Without a parent the box is not destroyed along with the bot, which the last check confirms.
    EXPECT_EQ(box.transform().Parent(), nullptr);
    EXPECT_LT(engine::Vector3::Distance(box.transform().Position(), bot->transform().Position()), 0.01f);
    engine::Destroy(bot);
    // Gives the destruction time to take effect before the box is looked at.
    Run(0.1f);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(&box)) << "it stays in the world";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST(BotKillerTest, NoPlayerCanBeNamedLikeTheBotsKills) {
    // Letter case and surrounding spaces must not give a way round the reserved name.
    for (const char* typed : {"Bot", "bot", "BOT", " Bot "}) {
        SCOPED_TRACE(typed);
        EXPECT_NE(SanitizeNickname(typed), kBotKiller);
    }
    // Only the whole name is reserved; one that merely begins with it stays unchanged.
    EXPECT_EQ(SanitizeNickname("Botany"), "Botany");
}

}  // namespace
}  // namespace game::testing
