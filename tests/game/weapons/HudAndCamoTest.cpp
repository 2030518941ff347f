// The weapon parts of the HUD (scope, slot strip) and camouflage.

#include <gtest/gtest.h>

#include <memory>

#include "game/combat/AimColorChanged.h"
#include "game/combat/ApplyCamoInGame.h"
#include "game/combat/SniperScopeToggle.h"
#include "game/combat/WeaponSlot.h"
#include "game/combat/WeaponsBlockController.h"
#include "game/common/FindObject.h"
#include "game/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Toggle.h"

namespace game {
namespace {

// Exercises the weapon parts of the player canvas and a weapon's choice of camouflage inside small
// worlds built for one test at a time. HudWorld instantiates the canvas, and its tests drive the
// components directly, then read back camera, active flags and image colours. CamoWorld builds a
// two-renderer weapon by hand and feeds it names either from the settings store or as if received
// from the network. Both rely on setup order: content or materials exist first, then the objects,
// then a tick before results are read.
class HudWorld : public ::testing::Test {
protected:
    HudWorld() : world({.name = "hud", .persistentSettings = false}), scope(world) {
        RegisterContent();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        camera = &cam->AddComponent<engine::Camera>();
        canvas = engine::Templates::Instantiate("PlayerCanvas");
        world.Tick(0.02f);
    }
    // Searches under the canvas only. The scope test also looks up objects that have just been
    // deactivated, so the search has to find inactive ones too.
    engine::GameObject* Hud(const char* name) { return FindObject::Find(canvas, name); }

    // Declared before scope, which is constructed from it; reverse destruction then ends the scope
    // while the world still exists.
    engine::World world;
    engine::WorldScope scope;
    engine::Camera* camera = nullptr;
    engine::GameObject* canvas = nullptr;
};

TEST_F(HudWorld, CanvasCarriesTheWeaponParts) {
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(Hud("SniperAim"), nullptr);
    EXPECT_NE(Hud("SniperAim")->GetComponent<SniperScopeToggle>(), nullptr);
    ASSERT_NE(Hud("Crosshair"), nullptr);
    EXPECT_NE(Hud("Crosshair")->GetComponent<AimColorChanged>(), nullptr);
    ASSERT_NE(Hud("WeaponSlots"), nullptr);
    auto* bar = Hud("WeaponSlots")->GetComponent<WeaponsBlockController>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->_weaponSlot.size(), 9u);
    // The start image is the slot at index 2, the one SlotSelectionIsRangeChecked expects to be
    // lit before any selection.
    EXPECT_EQ(bar->_startSelectImage.Get(), bar->_weaponSlot[2].Get());
}

TEST_F(HudWorld, SniperScopeZoomsInCyclesAndZoomsOut) {
    engine::GameObject* aim = Hud("SniperAim");
    auto* toggle = aim->GetComponent<engine::Toggle>();
    // This local hides the fixture's WorldScope member of the same name.
    auto* scope = aim->GetComponent<SniperScopeToggle>();
    aim->SetActive(true);
    EXPECT_FALSE(toggle->IsOn());  // enabling turns it off

    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 15.f);
    EXPECT_EQ(scope->zoomlvl, 15);
    EXPECT_TRUE(Hud("SniperPanel")->ActiveSelf());
    for (const char* hidden : {"Jump", "JoyStick", "Sit", "Aim", "Remove", "SpawnMenuButton"})
        EXPECT_FALSE(Hud(hidden)->ActiveSelf()) << hidden;

    // Switching on left the level at 15, so the steps run 15, 10, 5, 1 and wrap to 15. The extra
    // step to 10 proves that cycling goes on after the wrap.
    for (int level : {10, 5, 1, 15, 10}) {
        scope->Zoom();
        EXPECT_EQ(scope->zoomlvl, level);
        EXPECT_FLOAT_EQ(camera->FieldOfView(), static_cast<float>(level));
    }
    scope->zoomlvl = 7;  // not a step: nothing changes
    scope->Zoom();
    EXPECT_EQ(scope->zoomlvl, 7);
    // Still the 10 left by the last loop step: writing zoomlvl alone does not move the camera, and
    // neither does Zoom from an unknown level.
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 10.f);

    toggle->SetIsOn(false);
    // Switching off restores 60 even though zoomlvl holds the odd value 7 at this point.
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.f);
    EXPECT_FALSE(Hud("SniperPanel")->ActiveSelf());
    for (const char* shown : {"Jump", "JoyStick", "Sit", "Aim", "Remove", "SpawnMenuButton"})
        EXPECT_TRUE(Hud(shown)->ActiveSelf()) << shown;
}

TEST_F(HudWorld, CrosshairTurnsRedOverABotOnly) {
    auto* cross = Hud("Crosshair")->GetComponent<AimColorChanged>();
    engine::GameObject* box = engine::GameObject::Create("Target");
    box->transform().SetPosition({0.f, 0.f, 10.f});
    box->AddComponent<engine::BoxCollider>().SetSize({2.f, 2.f, 2.f});
    struct Row {
        const char* tag;
        float z;
        engine::Color color;
    };
    // The red row comes first, so the second also proves that the crosshair goes back to green.
    // The box is 2 deep: at z 10 its near face is at 9, at z 60 it is at 59.
    const Row rows[] = {{"Bot", 10.f, engine::Color::Red()},
                        {"Player", 10.f, engine::Color::Green()},
                        {"Bot", 60.f, engine::Color::Green()}};  // beyond the 50 m reach
    for (const Row& row : rows) {
        box->SetTag(row.tag);
        box->transform().SetPosition({0.f, 0.f, row.z});
        world.Tick(0.02f);
        // The second frame leaves room for the crosshair to lag one frame behind the moved box.
        world.Tick(0.02f);
        EXPECT_EQ(cross->_aimImage->color, row.color) << row.tag << " " << row.z;
    }
}

TEST_F(HudWorld, SlotSelectionIsRangeChecked) {
    auto* bar = Hud("WeaponSlots")->GetComponent<WeaponsBlockController>();
    // Returns how many slots show their selected colour and the index of the last such slot, or -1
    // if there is none. The count exposes a previous slot left lit.
    auto lit = [&] {
        int count = 0, at = -1;
        for (std::size_t i = 0; i < bar->_weaponSlot.size(); ++i) {
            WeaponSlot& slot = *bar->_weaponSlot[i];
            if (slot._myImage->color == slot._secetedColor) {
                ++count;
                at = static_cast<int>(i);
            }
        }
        return std::pair{count, at};
    };
    EXPECT_EQ(lit(), (std::pair{1, 2}));
    EXPECT_TRUE(bar->SelectSlot(4));
    EXPECT_EQ(lit(), (std::pair{1, 4}));
    // With nine slots, 9 is the first index past the end. A refused index returns false but still
    // clears the highlight: slot 4 is lit before -1 and no slot after it.
    for (int index : {-1, 9, 100}) {
        EXPECT_FALSE(bar->SelectSlot(index)) << index;
        EXPECT_EQ(lit().first, 0) << index;
    }
    bar->ResetStartImage();
    EXPECT_EQ(lit(), (std::pair{1, 2}));
}

// A weapon of two renderers with its own camouflages.
class CamoWorld : public ::testing::Test {
protected:
    CamoWorld() : world({.name = "camo", .persistentSettings = false}), scope(world) {
        plain = engine::Materials::Create("Plain", engine::Color::White());
        engine::Materials::Create("Stranger", engine::Color::Red());  // exists, but not this weapon's
        desert = engine::Materials::Create("CamoDesert", engine::Color::Green());
        arctic = engine::Materials::Create("CamoArctic", engine::Color::White());
        Make();
    }
    // A fresh, inactive weapon object named "Sniper".
    void Make() {
        // OwnerChoiceTable calls this again for each row, so the old weapon goes and the raw
        // renderer pointers into it are dropped.
        if (weapon) engine::Destroy(weapon);
        renderers.clear();
        weapon = engine::GameObject::Create("Sniper");
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* part = engine::CreatePrimitive(engine::PrimitiveType::Cube);
            part->transform().SetParent(&weapon->transform(), false);
            part->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(plain);
            renderers.push_back(part->GetComponent<engine::MeshRenderer>());
        }
        // Deactivated before the component is added, so that allCamos and the stored setting are
        // in place when Wear activates the weapon.
        weapon->SetActive(false);
        camo = &weapon->AddComponent<ApplyCamoInGame>();
        camo->allCamos = {desert, arctic};
    }
    void Wear(const char* setting) {
        // The key ends in the weapon object's name, "Sniper". A null setting leaves the store
        // untouched.
        if (setting) engine::Settings::Store().SetString("CurCamoSniper", setting);
        weapon->SetActive(true);
        world.Tick(0.02f);
    }
    // Compares names because Plain and CamoArctic are both white. Differing parts, or a part
    // without a material, give "(mixed)", so a camouflage applied to one cube only is noticed.
    std::string Worn() const {
        std::string name = renderers[0]->SharedMaterial() ? renderers[0]->SharedMaterial()->Name() : "(none)";
        for (engine::MeshRenderer* r : renderers)
            if (!r->SharedMaterial() || r->SharedMaterial()->Name() != name) return "(mixed)";
        return name;
    }

    engine::World world;
    engine::WorldScope scope;
    std::shared_ptr<engine::Material> plain, desert, arctic;
    engine::GameObject* weapon = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
    ApplyCamoInGame* camo = nullptr;
};

TEST_F(CamoWorld, OwnerChoiceTable) {
    struct Row {
        const char* setting;  // null: never stored
        const char* worn;
        // Expected curCamo, which stays empty unless a camouflage was really applied.
        const char* streamed;
    };
    const Row rows[] = {
        {nullptr, "Plain", ""},
        {"default", "Plain", ""},
        {"NoSuchMaterial", "Plain", ""},  // a missing material keeps the template's
        {"Stranger", "Plain", ""},        // only this weapon's own camouflages
        {"CamoDesert", "CamoDesert", "CamoDesert"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting ? row.setting : "(none)");
        Make();
        // Without this, a null row placed after another would pick up that row's setting.
        engine::Settings::Store().DeleteKey("CurCamoSniper");
        Wear(row.setting);
        EXPECT_EQ(Worn(), row.worn);
        EXPECT_EQ(camo->curCamo, row.streamed);
    }
    // The last row wears CamoDesert, yet DefaultMat still holds the material the parts had before
    // it was applied.
    EXPECT_EQ(camo->DefaultMat, plain);
}

TEST_F(CamoWorld, ReceivedNamesAreCheckedAgainstTheWeaponsOwnList) {
    Wear(nullptr);
    struct Row {
        const char* received;
        bool applied;
        const char* worn;
    };
    // The rows share one weapon, so their order matters: each refused name must leave what the row
    // before it wore. Trailing " (Instance)" suffixes are ignored, even repeated, and the result
    // is true only when the material changes.
    const Row rows[] = {
        {"", false, "Plain"},
        {"Stranger", false, "Plain"},
        {"../../Stranger", false, "Plain"},
        {"CamoArctic (Instance)", true, "CamoArctic"},
        {"CamoArctic", false, "CamoArctic"},  // unchanged: nothing to do
        {"", false, "CamoArctic"},            // empty keeps what is worn
        {"CamoDesert (Instance) (Instance)", true, "CamoDesert"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(camo->SendCamoOverNetwork(row.received), row.applied) << row.received;
        EXPECT_EQ(Worn(), row.worn) << row.received;
    }
}

}  // namespace
}  // namespace game
