#pragma once
// SkinChanger: the character-skin chooser of the main menu, a carousel that shows the chosen
// character as a 3D preview and steps through the skins. The chosen skin's id is stored under
// "Skin"; the match manager creates the player's character from the template of that name.
//
// Whenever a preview is shown its id is also the stored one: when nothing is stored, or the stored
// id names no skin of the list, the id of the skin shown is saved. With no skins every operation
// does nothing.

#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

struct SkinData {
    std::string SkinID;  // the networked character template name
    std::string Prefab;  // template path of the preview model
};

class SkinChanger : public engine::Component {
public:
    static constexpr const char* SKIN_KEY = "Skin";

    // ----- scene fields -----
    std::vector<SkinData> skins;
    engine::Ref<engine::Transform> skinsSocket;    // the preview's parent
    engine::Vector3 spawnLocalPos{0.f, 0.f, 0.f};  // metres under the socket
    // Show the stored skin at start (LoadCurrentSkin).
    bool loadOnStart = true;

    // ----- state -----
    int currentSkinIndex = 0;
    engine::Ref<engine::GameObject> skinGM;  // the preview now shown, or null

    // ----- bound operations -----
    void Next();
    void Prev();
    // Takes the stored skin (or the first one) as the current one and shows it.
    void LoadCurrentSkin();

    // The skin at currentSkinIndex; null with no skins. Valid until `skins` changes.
    const SkinData* CurrentSkinData() const;
    // The index of the first skin with that id; 0 when none has it.
    int GetIndexByID(const std::string& id) const;
    // Replaces the preview by the current skin's model under the socket.
    void SpawnCurrentSkin();
    // Stores the current skin's id under "Skin" and flushes the store.
    void SaveSkin();

    void Start() override;

private:
    int FindIndex(const std::string& id) const;
    void Step(int delta);
};

}  // namespace game
