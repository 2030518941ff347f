/*
 * Binds template names to the functions that build them, so that other code can create an object
 * by its name alone. One table of skins feeds both the character templates and the list of their
 * ids, which keeps the two in step. A flag held per world lets the registration run once in each,
 * while the name lists are constant and shared by the whole process. Desert's scene is put in
 * place last, after the other scenes have been registered.
 */
#include "game/content/Content.h"

#include "game/common/NetworkNames.h"
#include "game/content/CarContent.h"
#include "game/content/ContentParts.h"
#include "game/content/Interactables.h"
#include "game/match/GameManager.h"
#include "game/match/MatchVocabulary.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

struct Registered {
    bool done = false;
};
// Held per world and not in a plain static: a second world in the same process starts with the
// flag down and gets its own registration.
engine::WorldLocal<Registered> g_registered;

struct Skin {
    const char* id;
    engine::Color body;
    engine::Color limbs;
    int style;  // gear and build, see BuildCharacter
};
// A new row is enough to add a skin, provided BuildCharacter knows its style. Row order is the
// order of CharacterSkins, so the default skin has to stay first.
const Skin kSkins[] = {
    {"MyPlayer", {0.2f, 0.4f, 0.85f, 1.f}, {0.22f, 0.26f, 0.34f, 1.f}, 0},
    {"MyPlayer_Desert", {0.75f, 0.62f, 0.38f, 1.f}, {0.4f, 0.32f, 0.22f, 1.f}, 1},
    {"MyPlayer_Red", {0.8f, 0.18f, 0.15f, 1.f}, {0.25f, 0.25f, 0.25f, 1.f}, 2},
};

}  // namespace

const std::vector<std::string>& CharacterSkins() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> skins = [] {
        std::vector<std::string> out;
        for (const Skin& s : kSkins)
            out.emplace_back(s.id);
        return out;
    }();
    return skins;
}

const std::vector<std::string>& SpawnMenuObjects() {
    static const std::vector<std::string> objects = {"Crate", "Barrel", "ExplosiveBarrel", "Cone"};
    return objects;
}

std::vector<std::string> ContentScenes() {
    return {names::kDesert, names::kSquidGame, names::kLand,
            names::kDust,   names::kMansion,   names::kChoosedMap};
}

void RegisterContent() {
    if (g_registered.Get().done) return;
    // Raised before the work starts, so a call made while registering returns at once.
    g_registered.Get().done = true;

    RegisterMatchVocabulary();
    for (const Skin& skin : kSkins) {
        // The builder keeps its own copy of the row: "MyPlayer_Red" builds with that row's two
        // colours and style 2.
        engine::Templates::Register(skin.id, [skin](engine::GameObject& root) {
            content::BuildCharacter(root, skin.body, skin.limbs, skin.style);
        });
        GameManager::RegisterCharacterTemplate(skin.id);
        RegisterNetworkedTemplate(skin.id);
    }
    engine::Templates::Register(names::kChatAudio, content::BuildChatAudio);
    RegisterNetworkedTemplate(names::kChatAudio);
    engine::Templates::Register(names::kPlayerCanvas, content::BuildPlayerCanvas);
    engine::Templates::Register("Crate", content::BuildCrate);
    // Takes the menu's own list, so an object added there is networked without another line here;
    // it still needs a builder registered under the same name.
    for (const std::string& name : SpawnMenuObjects())
        RegisterNetworkedTemplate(name);
    content::RegisterWeaponTemplates();
    content::RegisterHealthTemplates();
    content::RegisterPropTemplates();
    content::RegisterBuildTemplates();
    content::RegisterBotTemplates();
    content::RegisterCarTemplate();
    content::RegisterHelicopterTemplate();
    content::RegisterPlaneTemplates();
    content::RegisterMenuScenes();
    content::RegisterLobbyScene();
    content::RegisterMaps();
    content::RegisterInteractables();

    // The real map takes over the framework's placeholder of the same name and index.
    engine::SceneManager::ReplaceScene(names::kDesert, content::BuildDesert, names::kDesertIndex);
}

}  // namespace game
