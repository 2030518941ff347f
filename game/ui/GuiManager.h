#pragma once
// GuiManager: the in-match HUD hub on the root of the "PlayerCanvas" copy. It holds the health
// and ammunition texts, the look pad, the scoreboard, the spawn and build menus, the weapon slot
// strip, the gravity-gun buttons and the respawn panel, and runs the respawn sequence after the
// local player's death (death -> respawn panel, button locked kRespawnLockSeconds -> press ->
// interstitial -> respawn).
//
// Other code reaches it through Instance(), which is null outside a match (unit tests): always
// null-check it.

#include <memory>
#include <string>
#include <vector>

#include "game/combat/HudPort.h"
#include "game/sandbox/BuildHud.h"
#include "game/social/SocialHudPort.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class GameObject;
class Text;
class Button;
class Slider;
class AudioClip;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class ChatButton;
class CreaterMessageObject;
class DefaultMovePanel;
class DisabelAndEnableTouchPad;
class PlayerListPanel;
class WeaponsBlockController;
class TouchPad;

// Put on a menu whose opening hides the banner (the spawn and build menus): the menu raises
// GuiManager::OnShowInventory when it becomes active and OnHideInventory when it stops being
// active, whatever switches it (a HUD call, another component, its parent, its destruction), so
// every show is answered by exactly one hide.
class InventoryMenu : public engine::Component {
public:
    bool IsOpen() const { return open_; }
    void OnEnable() override;
    void OnDisable() override;

private:
    bool open_ = false;
};

// The weapon-choice panel the "Weapons" button toggles.
struct WeaponButtonsPanel {
    engine::Ref<engine::GameObject> panel;
    // The entries' buttons (the template sets it); their captions look like the strip's.
    engine::Color entryColor{0.2f, 0.2f, 0.2f, 0.85f};
};

class GuiManager : public engine::Component, public Hud, public SocialHud, public SandboxHud {
public:
    // Seconds the respawn button stays non-interactable after death.
    static constexpr float kRespawnLockSeconds = 2.f;
    // Canvas units of one entry of the weapon-choice panel.
    static constexpr float kWeaponEntryHeight = 34.f;
    // Seconds (real time) the damage overlay stays on after the last hit.
    static constexpr float kBloodWindowSeconds = 0.5f;
    // Look sensitivity when "sens" was never stored.
    static constexpr float kDefaultSensitivity = 5.f;
    // Persistent setting of the look sensitivity (float).
    static constexpr const char* kSensitivityKey = "sens";

    // The current world's HUD, or null. Not owned.
    static GuiManager* Instance();
    // Raised when a spawn or build menu opens / closes (the banner companion listens). Per world.
    static engine::Event<>& OnShowInventory();
    static engine::Event<>& OnHideInventory();

    // ----- template fields (set by the "PlayerCanvas" builder) -----
    engine::Ref<DisabelAndEnableTouchPad> _disableTouchPad;
    engine::Ref<WeaponsBlockController> _weaponsBlockController;
    // The chat: the large panel (sliding in when opened), its button with its two pictures, the
    // short-lived line's area, the send button, and the maker of the lines.
    engine::Ref<engine::GameObject> _bigChatPanelParent;
    engine::Ref<engine::GameObject> _bigChatPanel;
    engine::Ref<DefaultMovePanel> _bigChatSlide;
    engine::Ref<ChatButton> _chatButton;
    engine::Ref<engine::Image> _chatButtonImage;
    std::shared_ptr<const engine::Sprite> _showChatSpriteButton;  // the button while the chat is closed
    std::shared_ptr<const engine::Sprite> _hideChatSprite;        // the button while it is open
    engine::Ref<engine::GameObject> _smallChat;
    engine::Ref<engine::GameObject> _sendMessageButton;
    engine::Ref<CreaterMessageObject> _createrMessageObject;
    bool _isShowedChat = false;
    engine::Ref<PlayerListPanel> _statisticPlayerPanel;
    std::vector<engine::Ref<engine::GameObject>> _panels;  // closed together by HideAllPanels
    engine::Ref<engine::GameObject> _blodWindow;
    engine::Ref<engine::GameObject> _carKey;

    engine::Ref<TouchPad> touch_pad;
    engine::Ref<engine::Text> bullets_text;
    engine::Ref<engine::Text> hp_text;
    engine::Ref<engine::GameObject> players_list;       // the scoreboard panel
    engine::Ref<engine::GameObject> players_list_root;  // its rows' parent
    engine::Ref<engine::GameObject> respawn_panel;
    engine::Ref<engine::GameObject> mobile_panel;  // the touch controls
    engine::Ref<engine::Button> respawn_button;
    engine::Ref<engine::GameObject> buildmenu_button;
    std::shared_ptr<engine::AudioClip> buildSound;  // optional
    engine::Ref<engine::GameObject> spawn_menu;
    engine::Ref<engine::GameObject> build_menu;
    std::vector<engine::Ref<engine::GameObject>> gravity_buttons;
    engine::Ref<engine::Slider> SensitivitySlider;
    float sensitivity = kDefaultSensitivity;
    WeaponButtonsPanel weaponButtons;  // its entries are made at Start from the weapon strip

    // Raised with the chosen slot by ChangeWeaponSlot; the weapons component listens.
    engine::Event<int> OnWeaponChanged;

    // ----- called by gameplay -----
    // Local death: disables the look pad, hides the touch controls, shows the respawn panel with
    // its button locked for kRespawnLockSeconds.
    void RespawnPanelActive() override;
    // Closes the spawn and build menus (each raises OnHideInventory if it was open).
    void HideSpawnMenu() override;
    // Shows the damage overlay until kBloodWindowSeconds (real time) after the last call.
    void ShowBlodWindow() override;
    void ResetStartWeaponImage();
    void HideCarKey();
    void ActiveGravityGunButtons(bool active) override;
    void EnableDisableChat(bool enabled);
    // Shows a formatted chat line (CreaterMessageObject::CreateObject).
    void SendMessageChat(const std::string& message) override;
    void PlayBuildSound();

    // ----- bound to HUD controls -----
    void ChangeWeaponSlot(int slotID);
    void OpenWeaponPanel();
    // One press per death: locks the button, hands the master-client role over and asks the ads
    // manager for an interstitial; its closed event respawns.
    void OnClickRespawnButton();
    // Interstitial closed (or none could be shown): respawns when the player asked for it.
    void OnFinishInter();
    // Leaves the room and goes back to the lobby scene.
    void ExitLobby();
    void ActiveSpawnMenu();
    void SpawnOject(std::string name);
    void ActiveBuildMenu();
    // Starts placing the piece in the build system on the match manager's object.
    void Build(std::string pieceName);
    void HideAllPanels();
    void ShowHideChat() override;
    void DisableFireTouchPad();
    // Stores the look sensitivity under "sens" and applies it.
    void SetSensitivity(float value);

    // ----- Hud, for the layers below -----
    engine::Text* HpText() const override;
    engine::Text* BulletsText() const override;
    engine::GameObject* PlayersList() const override;
    engine::GameObject* PlayersListRoot() const override;
    WeaponsBlockController* WeaponStrip() const override;
    engine::Event<int>& WeaponSlotChosen() override { return OnWeaponChanged; }

    // ----- SandboxHud, for the build system and the gravity gun -----
    void ShowBuildMenuButton(bool shown) override;
    void HideBuildMenu() override;

    // ----- SocialHud, for the chat and the player list -----
    PlayerListPanel* StatisticPanel() const override;
    bool IsChatShown() const override { return _isShowedChat; }

    // True between a respawn press and the interstitial-closed event that answers it.
    bool RespawnRequested() const { return respawnRequested_; }

    void Awake() override;
    // Fills the weapon-choice panel with one entry per slot of the weapon strip and raises the
    // covering panels above the other HUD parts.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine RespawnPanelRoutine();
    engine::Routine BloodWindowRoutine();
    void CloseChat();
    void SetChatPicture(bool open);
    void ApplySensitivity();
    void FillWeaponPanel();

    bool respawnRequested_ = false;
    engine::RoutineHandle respawnRoutine_;
    engine::RoutineHandle bloodRoutine_;
};

}  // namespace game
