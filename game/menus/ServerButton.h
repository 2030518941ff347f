#pragma once
// ServerButton: one row of the lobby's room list: the room's name, map picture, players, a lock
// when it has a password, and the join button.

#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/net/client/ClientEvents.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ServerList;
class PasswordPanelController;

// A map's picture for the rows: `_name` is compared exactly with the room's "Map" value.
struct ServerImageLevelSO {
    std::string _name;
    engine::Color _levelSprite = engine::Color::White();  // the picture's tint in this build

    const std::string& Name() const { return _name; }
    engine::Color LevelSprite() const { return _levelSprite; }
};

class ServerButton : public engine::Component {
public:
    // ----- template fields -----
    engine::Ref<engine::Image> _backLevelImage;
    std::vector<ServerImageLevelSO> _levelImages;
    engine::Ref<engine::Text> room_name_text;
    engine::Ref<engine::Text> players_text;
    engine::Ref<engine::Text> Button_text;
    engine::Ref<engine::GameObject> password_icon;

    // The room as the lobby lists it (which holds only whether it has a password).
    net::RoomInfo room_info;
    engine::Ref<ServerList> server_list;

    // Raised by JoinRoom for a room with a password: the password panel asks for it.
    engine::Event<const net::RoomInfo&> OnNeedSetPassword;

    // Fills the row from a listed room.
    void SetupInfo(const net::RoomInfo& info, ServerList& sl);
    // Bound to the row's button. Not held back by the lobby's player cap.
    void JoinRoom();

    // The password panel this row is registered with; it is told when the row goes.
    void SetRegisteredPanel(PasswordPanelController* panel);
    void OnDestroy() override;

private:
    engine::Ref<PasswordPanelController> panel_;
};

}  // namespace game
