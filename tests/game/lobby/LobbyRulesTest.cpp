// The lobby's rules that need no server: nicknames, the bot field, quick join's choice, the
// options of a new room, the map choices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/Nickname.h"
#include "game/common/Scenes.h"
#include "game/content/Content.h"
#include "game/match/MapRoom.h"
#include "game/menus/BotsInputFieldValidate.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ServerList.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/InputField.h"

namespace game {
namespace {

// Gives every TEST_F a fresh, current world, so settings, objects and scenes left by one test do
// not reach the next. The member order matters: scope refers to world, so world must be
// constructed first and destroyed last. Checks that use neither settings nor game objects are
// plain TESTs.
class LobbyRules : public ::testing::Test {
protected:
    engine::World world{{.name = "rules", .persistentSettings = false}};
    engine::WorldScope scope{world};
};

TEST(Nickname, Sanitize) {
    struct Case {
        const char* raw;
        const char* clean;
    };
    // Rows with a byte escape before "b" split the literal in two, because a hex escape swallows
    // every hex digit that follows: "\xAFb" would be read as one oversized escape. The nested size
    // and b tags show that removal goes on past the first tag, and "Explosions" shows that only
    // the whole reserved name gets the underscore.
    const Case cases[] = {
        {"Bob", "Bob"},
        {"  Bob  ", "Bob"},
        {"<color=red>Bob</color>", "Bob"},
        {"<b><size=200>Big</size></b>", "Big"},
        {"Bo<b", "Bob"},  // an unclosed "<" cannot start a tag later
        {"a>b", "ab"},
        {"Line\nbreak\t", "Line break"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},  // 16 code points
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"},        // counted in code points, not bytes
        {"Bad\xC3", "Bad"},                                  // a cut UTF-8 sequence
        {"\xFF\xFEok", "ok"},
        {"a\xE0\x80\xAF"
         "b",
         "ab"},  // an overlong form is not text
        {"a\xED\xA0\x80"
         "b",
         "ab"},  // nor is a surrogate
        {"a\xF0\x80\x80\xAF"
         "b",
         "ab"},  // nor an overlong four-byte form
        {"\xF0\x9F\x98\x80 ok", "\xF0\x9F\x98\x80 ok"},
        {"Explosion", "Explosion_"},  // the name explosions are credited to
        {"explosion", "explosion_"},
        {"<b>Explosion</b>", "Explosion_"},
        {"Explosions", "Explosions"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanitizeNickname(c.raw), c.clean) << c.raw;
}

TEST(Nickname, NeedsALetter) {
    struct Case {
        const char* name;
        bool ok;
    };
    // Letters count only after cleaning: "<b>1</b>" has a letter in its tag but leaves "1", and
    // "<Bob>" is itself a tag and leaves nothing. Letters outside ASCII count too, as "Жора"
    // shows.
    const Case cases[] = {
        {"Bob", true}, {"b0b", true},    {"Жора", true},      {"12345", false}, {"   ", false},
        {"", false},   {"1 2 3", false}, {"<b>1</b>", false}, {"<Bob>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptableNickname(c.name), c.ok) << c.name;
}

TEST_F(LobbyRules, FirstStartStoresAPlayerNickname) {
    const std::string name = LocalNickname();
    // rfind with position 0 can match only at the start, so this is a prefix test. It is an ASSERT
    // because substr(6) and stoi below would throw on a name of another shape.
    ASSERT_EQ(name.rfind("Player", 0), 0u) << name;
    const int number = std::stoi(name.substr(6));
    EXPECT_GE(number, 0);
    EXPECT_LT(number, 10000);
    EXPECT_EQ(engine::Settings::Store().GetString(kNicknameSetting), name);
    EXPECT_EQ(LocalNickname(), name);  // stored once, not drawn again
}

TEST_F(LobbyRules, StoredMarkupIsNeverHandedOut) {
    // A nickname written by an older build or by hand still reaches peers cleaned.
    engine::Settings::Store().SetString(kNicknameSetting, "<color=red>Ann</color>");
    EXPECT_EQ(LocalNickname(), "Ann");
}

TEST_F(LobbyRules, MainMenuNicknameField) {
    engine::Settings::Store().SetString(kNicknameSetting, "Ann");
    engine::GameObject* o = engine::GameObject::Create("menu");
    auto& field = o->AddComponent<engine::InputField>();
    engine::GameObject* m = engine::GameObject::Create("MainMenu");
    // The object stays inactive while the menu is added and its field is wired, so the code that
    // runs on activation finds input_field set and can copy the stored name into it.
    m->SetActive(false);
    auto& menu = m->AddComponent<MainMenu>();
    menu.input_field = engine::Ref<engine::InputField>(&field);
    m->SetActive(true);
    EXPECT_EQ(field.GetText(), "Ann");

    struct Case {
        const char* typed;
        const char* stored;
    };
    // The rows share one store, so their order counts. The refused names expect "Ann" because
    // nothing else has been accepted yet; after the "Bob" row a refused name would have to expect
    // the latest accepted one. The last row keeps 16 characters: 8 for "Caroline", the hyphen,
    // then 7 of "Alexandra".
    const Case cases[] = {
        {"12345", "Ann"},  // refused: the previous name comes back
        {"   ", "Ann"},
        {"<b>Bob</b>", "Bob"},  // stored cleaned
        {"Explosion", "Explosion_"},
        {"Caroline-Alexandra-Smith", "Caroline-Alexand"},
    };
    for (const Case& c : cases) {
        field.SetTextWithoutNotify(c.typed);
        menu.SetName(c.typed);
        EXPECT_EQ(engine::Settings::Store().GetString(kNicknameSetting), c.stored) << c.typed;
        EXPECT_EQ(field.GetText(), c.stored) << c.typed;
    }
}

TEST(BotsField, ParseTable) {
    struct Case {
        const char* text;
        int value;
    };
    // The second argument is only an upper limit: 25 becomes 10, while -3 stays -3. Spaces around
    // the number and a single sign are accepted, but leftover characters spoil the whole text, so
    // "4x" gives 0 and not 4. A number too large for an int also gives 0 instead of being cut to
    // 10.
    const Case cases[] = {
        {"25", 10}, {"abc", 0}, {"-3", -3}, {"", 0},   {"7", 7},   {" 7 ", 7}, {"+4", 4},
        {"10", 10}, {"11", 10}, {"3.5", 0}, {"4x", 0}, {"--1", 0}, {"++1", 0}, {"99999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotsInputFieldValidate::Validate(c.text, 10), c.value) << '"' << c.text << '"';
}

TEST_F(LobbyRules, BotsFieldWritesTheValueBack) {
    engine::GameObject* o = engine::GameObject::Create("bots");
    auto& field = o->AddComponent<engine::InputField>();
    auto& bots = o->AddComponent<BotsInputFieldValidate>();
    bots._inputField = engine::Ref<engine::InputField>(&field);
    // Before any check has run the count is 3, not the 0 that an empty text parses to.
    EXPECT_EQ(bots.ValueInInput(), 3);
    field.SetTextWithoutNotify("25");
    bots.CheackIsInputInt();
    EXPECT_EQ(bots.ValueInInput(), 10);
    EXPECT_EQ(field.GetText(), "10");
}

// Builds a room as the list would show it. A locked room carries only the marker "*" under "pass",
// never a password.
net::RoomInfo Room(const char* name, std::uint32_t players, std::uint32_t max, bool password,
                   bool open = true) {
    net::RoomInfo room;
    room.name = name;
    room.playerCount = players;
    room.maxPlayers = max;
    room.open = open;
    room.listed.Set("Map", net::Value("Desert"));
    if (password) room.listed.Set("pass", net::Value("*"));
    return room;
}

TEST(QuickJoin, SkipsFullAndPasswordRooms) {
    struct Case {
        std::vector<net::RoomInfo> rooms;
        std::optional<std::string> picked;
    };
    // The first suitable room in list order wins, not the emptiest: "a" beats the equal "b". A
    // room at 5 of 4 must count as full, so testing the two numbers for equality would not be
    // enough.
    const Case cases[] = {
        {{Room("full", 4, 4, false), Room("locked", 1, 4, true), Room("open", 3, 4, false)}, "open"},
        {{Room("full", 4, 4, false), Room("locked", 0, 10, true)}, std::nullopt},
        {{Room("closed", 1, 4, false, false), Room("over", 5, 4, false)}, std::nullopt},
        {{}, std::nullopt},
        {{Room("a", 0, 2, false), Room("b", 0, 2, false)}, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerList::PickOpenRoom(c.rooms), c.picked);
}

TEST_F(LobbyRules, EmptyCreationFieldsGiveANumberedRoomWithoutPassword) {
    engine::GameObject* o = engine::GameObject::Create("list");
    auto& name = o->AddComponent<engine::InputField>();
    engine::GameObject* p = engine::GameObject::Create("password");
    auto& password = p->AddComponent<engine::InputField>();
    auto& list = o->AddComponent<ServerList>();
    list.server_create_setup.server_name_input_field = engine::Ref<engine::InputField>(&name);
    list.server_create_setup.password_input_field = engine::Ref<engine::InputField>(&password);

    // The number can differ from build to build, so fifty builds give the bounds 1 to 9999 more
    // chances to fail than a single one would.
    for (int i = 0; i < 50; ++i) {
        const net::CreateRoomOptions options = list.BuildRoomOptions();
        ASSERT_EQ(options.name.rfind("Room ", 0), 0u) << options.name;
        const int n = std::stoi(options.name.substr(5));
        EXPECT_GE(n, 1);
        EXPECT_LT(n, 10000);
        EXPECT_FALSE(options.properties.Contains("pass"));
        EXPECT_TRUE(options.password.empty());
    }
    const net::CreateRoomOptions options = list.BuildRoomOptions();
    EXPECT_EQ(options.maxPlayers, 10);
    EXPECT_EQ(*options.properties.Find("Map"), net::Value("Squid_Game"));
    // The explicit std::int32_t fixes the type held by the Value being compared.
    EXPECT_EQ(*options.properties.Find("GameMode"), net::Value(std::int32_t{0}));

    // With a password it still is no room property: it travels to the server apart.
    name.SetTextWithoutNotify("Mine");
    password.SetTextWithoutNotify("s3cret");
    const net::CreateRoomOptions locked = list.BuildRoomOptions();
    EXPECT_EQ(locked.name, "Mine");
    EXPECT_EQ(locked.password, "s3cret");
    EXPECT_FALSE(locked.properties.Contains("pass"));
    // Looks at every value, not just the "pass" key, so a password stored under some other name is
    // caught as well.
    for (const auto& entry : locked.properties)
        EXPECT_NE(entry.value, net::Value("s3cret")) << entry.key;
}

TEST(MapChoice, IndicesAndScenes) {
    struct Case {
        int index;
        std::optional<std::string> map;
        const char* scene;
    };
    // The room's map name and the scene name differ for index 4: "mansion" is stored, "Mansion" is
    // loaded. An index outside 0 to 4 gives no map, and its scene column is not read.
    const Case cases[] = {
        {0, "Squid_Game", "Squid_Game"}, {1, "Desert", "Desert"}, {2, "Land", "Land"},    {3, "Dust", "Dust"},
        {4, "mansion", "Mansion"},       {5, std::nullopt, ""},   {-1, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerList::MapOfIndex(c.index), c.map) << c.index;
        if (c.map) {
            EXPECT_EQ(MapSceneFor(*c.map), c.scene) << c.index;
        }
    }
    // Only maps have a scene here. The lobby's own scene is refused although it can be loaded, and
    // so is a path. This matters because the name can come from a room property set by another
    // client.
    EXPECT_EQ(MapSceneFor("ChoosedMap"), "");
    EXPECT_EQ(MapSceneFor("../Desert"), "");
}

TEST_F(LobbyRules, MaxPlayerChoices) {
    auto& list = engine::GameObject::Create("list")->AddComponent<ServerList>();
    EXPECT_EQ(list.max_players, 10);
    const int expected[] = {2, 4, 8, 12};
    for (int i = 0; i < 4; ++i) {
        list.SetMaxPlayers(i);
        EXPECT_EQ(list.max_players, expected[i]);
    }
    // Indices past either end are ignored, so the 12 chosen by the loop's last step, index 3,
    // stays in place.
    list.SetMaxPlayers(4);
    list.SetMaxPlayers(-1);
    EXPECT_EQ(list.max_players, 12);

    // Prop counts typed as text are held between 0 and 800, so 5000 becomes 800 and -5 becomes 0.
    list.SetMaxProps("5000");
    EXPECT_EQ(list.current_props, 800);
    list.SetMaxProps("-5");
    EXPECT_EQ(list.current_props, 0);
    list.SetMaxVehicles("30");
    EXPECT_EQ(list.current_vehicles, 30);
}

TEST(Scenes, NamesAndValues) {
    using Korvi::Scenes;
    struct Case {
        const char* name;
        Scenes value;
    };
    // Matching is case-sensitive, so the room map name "mansion" is no scene name; MapSceneFor has
    // to translate it first.
    const Case cases[] = {
        {"MainMenu", Scenes::MainMenu},
        {"Mansion", Scenes::Mansion},
        {"ChoosedMap", Scenes::ChoosedMap},
        {"Squid_Game", Scenes::Squid_Game},
        {"mansion", Scenes::None},
        {"InitScene", Scenes::None},
        {"", Scenes::None},
        {"None", Scenes::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Korvi::SceneFromName(c.name), c.value) << c.name;
    // Pins the number itself, since the name checks above would still pass if the enumerators were
    // renumbered.
    EXPECT_EQ(static_cast<int>(Scenes::Mansion), 9);
    EXPECT_EQ(Korvi::SceneName(Scenes::Land), "Land");
    // A value that has no scene name falls back to "None".
    EXPECT_EQ(Korvi::SceneName(static_cast<Scenes>(3)), "None");
}

TEST_F(LobbyRules, SceneLoadedListensOnlyWhileSubscribed) {
    RegisterContent();
    std::vector<std::pair<Korvi::Scenes, Korvi::Scenes>> seen;
    // The lambda holds seen by reference, so it must not be called after this test's locals are
    // gone. The returned handle is what RemoveSceneLoaded needs to find this listener again.
    const auto callback = Korvi::SceneLoader::AddSceneLoaded(
        [&seen](Korvi::Scenes from, Korvi::Scenes to) { seen.emplace_back(from, to); });
    engine::SceneManager::LoadScene("ChoosedMap");
    world.Tick(0.02f);
    // Must stop the test on failure, because seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, Korvi::Scenes::ChoosedMap);
    EXPECT_EQ(Korvi::SceneLoader::GetCurrentScene(), Korvi::Scenes::ChoosedMap);
    EXPECT_TRUE(Korvi::SceneLoader::RemoveSceneLoaded(callback));
    EXPECT_EQ(Korvi::SceneLoader::SceneLoadedCount(), 0);
    engine::SceneManager::LoadScene("Desert");
    world.Tick(0.02f);
    // The second load ran a full tick, so an unchanged size shows that the removed listener was
    // not called.
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace game
