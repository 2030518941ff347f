// The skin chooser: stepping wraps both ways, what is shown is what is stored, one preview at a
// time, and an empty list is harmless.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/menus/SkinChanger.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/Templates.h"

namespace {

// Drives the skin chooser over three placeholder templates and checks that its index, the stored
// id and the preview under the socket stay in step. Make builds a chooser, and the first tick runs
// its Start, which loads the stored skin or falls back to the first. After that Next and Prev act
// within the call, so their results are checked without another tick. The stored id and the
// previews are read from the settings and the socket, not from the chooser's own fields.
class SkinChangerTest : public ::testing::Test {
protected:
    engine::World world{{.name = "skins", .persistentSettings = false}};
    engine::WorldScope scope{world};
    // Every chooser a test makes hangs its preview here, so previews outlive their chooser unless
    // they are removed.
    engine::GameObject* socket = nullptr;

    void SetUp() override {
        // The builders add nothing, so a preview is a bare object known by its name. The prefix
        // must match the one Make puts before each id.
        for (const char* id : {"A", "B", "C"})
            engine::Templates::Register(std::string("Preview/") + id, [](engine::GameObject&) {});
        socket = engine::GameObject::Create("Socket");
    }

    // A chooser over `ids` (empty: no skins), configured before it is enabled.
    game::SkinChanger& Make(const std::vector<std::string>& ids) {
        engine::GameObject* o = engine::GameObject::Create("Shop");
        o->SetActive(false);
        auto& changer = o->AddComponent<game::SkinChanger>();
        for (const std::string& id : ids)
            changer.skins.push_back({id, "Preview/" + id});
        changer.skinsSocket = &socket->transform();
        // Differs from zero in two axes, so a preview left at the socket's origin would be
        // noticed.
        changer.spawnLocalPos = {0.f, -1.f, 2.f};
        o->SetActive(true);
        return changer;
    }
    // Keeps "no key" apart from a stored empty string, which a plain GetString could blur.
    static std::optional<std::string> Stored() {
        if (!engine::Settings::Store().HasKey(game::SkinChanger::SKIN_KEY)) return std::nullopt;
        return engine::Settings::Store().GetString(game::SkinChanger::SKIN_KEY);
    }
    // The previews under the socket that are alive.
    std::vector<std::string> Previews() const {
        std::vector<std::string> names;
        for (int i = 0; i < socket->transform().ChildCount(); ++i)
            names.push_back(socket->transform().GetChild(i)->gameObject().Name());
        return names;
    }
};

TEST_F(SkinChangerTest, StartShowsAndStoresTheSkinItWillSpawn) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        int index;
        std::string storedAfter;
    };
    const Case cases[] = {
        {"nothing stored: the first, and it is saved", std::nullopt, 0, "A"},
        {"a known id", "C", 2, "C"},
        {"an unknown id: the first, and its id replaces the stale one", "Gone", 0, "A"},
    };
    for (const Case& c : cases) {
        engine::Settings::Store().DeleteAll();
        // Must come before the tick below, because Start reads the stored id once and then writes
        // back the skin it settled on.
        if (c.stored) engine::Settings::Store().SetString(game::SkinChanger::SKIN_KEY, *c.stored);
        auto& changer = Make({"A", "B", "C"});
        world.Tick(0.02f);  // Start loads the current skin
        EXPECT_EQ(changer.currentSkinIndex, c.index) << c.what;
        EXPECT_EQ(Stored(), c.storedAfter) << c.what;
        ASSERT_TRUE(changer.skinGM) << c.what;
        // The object is named after the skin's id, not the whole template path: "Preview/C" gives
        // "C(Clone)".
        EXPECT_EQ(changer.skinGM->Name(), changer.CurrentSkinData()->SkinID + "(Clone)");
        EXPECT_EQ(changer.skinGM->transform().LocalPosition(), engine::Vector3(0.f, -1.f, 2.f));
        engine::Destroy(&changer.gameObject());
        // The preview is a child of the socket, not of the chooser, so it needs its own removal or
        // the next round would find it still there.
        engine::Destroy(changer.skinGM.Get());
        world.Tick(0.02f);
    }
}

TEST_F(SkinChangerTest, StepsWrapBothWaysAndStoreEachStep) {
    auto& changer = Make({"A", "B", "C"});
    world.Tick(0.02f);
    struct Step {
        bool next;
        int index;
        const char* stored;
    };
    // From the first skin, back wraps to the last; forward from the last wraps to the first.
    const Step steps[] = {{false, 2, "C"}, {false, 1, "B"}, {true, 2, "C"}, {true, 0, "A"}, {true, 1, "B"}};
    // Starting at index 0, the steps visit 2, 1, 2, 0 and 1, so each wrap is crossed once and
    // ordinary moves are made in both directions.
    for (const Step& s : steps) {
        s.next ? changer.Next() : changer.Prev();
        EXPECT_EQ(changer.currentSkinIndex, s.index);
        EXPECT_EQ(Stored(), s.stored);
        // Every step replaces the preview: one under the socket, at once.
        EXPECT_EQ(Previews(), std::vector<std::string>{std::string(s.stored) + "(Clone)"});
    }
    world.Tick(0.02f);
    // Checked again after a frame, to show that no replaced preview comes back and the current one
    // stays.
    EXPECT_EQ(Previews().size(), 1u);
}

// With a single skin both directions wrap at once: one back from 0 and one forward from 0 are both
// 0 again.
TEST_F(SkinChangerTest, OneSkinStaysOnItself) {
    auto& changer = Make({"B"});
    world.Tick(0.02f);
    changer.Prev();
    EXPECT_EQ(changer.currentSkinIndex, 0);
    changer.Next();
    EXPECT_EQ(changer.currentSkinIndex, 0);
    EXPECT_EQ(Stored(), "B");
}

TEST_F(SkinChangerTest, EmptyListDoesNothing) {
    // An id is stored beforehand to show that an empty list leaves it alone. With skins present,
    // an unknown id would be overwritten by the first one's.
    engine::Settings::Store().SetString(game::SkinChanger::SKIN_KEY, "B");
    auto& changer = Make({});
    world.Tick(0.02f);
    changer.Next();
    changer.Prev();
    changer.LoadCurrentSkin();
    changer.SpawnCurrentSkin();
    changer.SaveSkin();
    EXPECT_EQ(changer.CurrentSkinData(), nullptr);
    // Index 0 does not promise a skin: with an empty list CurrentSkinData is null, so callers have
    // to check it.
    EXPECT_EQ(changer.currentSkinIndex, 0);
    EXPECT_FALSE(changer.skinGM);
    EXPECT_TRUE(Previews().empty());
    EXPECT_EQ(Stored(), "B");
}

// The first match wins, so the doubled "B" gives 1 and not 2. An unknown id gives 0, the same
// answer as a match on the first skin. No tick is needed, as the lookup uses just the list.
TEST_F(SkinChangerTest, IndexById) {
    auto& changer = Make({"A", "B", "B"});
    EXPECT_EQ(changer.GetIndexByID("B"), 1);
    EXPECT_EQ(changer.GetIndexByID("nope"), 0);
}

}  // namespace
