/*
 * Runs the in-match HUD by switching its panels on and off and passing the player's presses to the
 * match, build, ads and network code. Awake publishes the instance and the three ports, and Start
 * fills the weapon panel once the fields are set. A respawn spans several calls:
 * RespawnPanelActive locks the button, OnClickRespawnButton records the request in
 * respawnRequested_, and OnFinishInter answers it. The menus and the chat share the same screen,
 * so opening one of them first closes others.
 */
#include "game/ui/GuiManager.h"

#include <cmath>

#include "framework/ads/AdsManager.h"
#include "framework/audio/Common.h"
#include "game/combat/WeaponSlot.h"
#include "game/combat/WeaponsBlockController.h"
#include "game/common/Scenes.h"
#include "game/match/BotOwnership.h"
#include "game/match/GameManager.h"
#include "game/player/FreeLookCam.h"
#include "game/player/TouchPad.h"
#include "game/sandbox/BuildSystem.h"
#include "game/social/ChatButton.h"
#include "game/social/CreaterMessageObject.h"
#include "game/social/PlayerListPanel.h"
#include "game/ui/DefaultMovePanel.h"
#include "game/ui/DisabelAndEnableTouchPad.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// The state behind the static accessors, held per world so that two worlds never share a HUD or
// its listeners.
struct GuiLocals {
    engine::Ref<GuiManager> instance;
    engine::Event<> onShowInventory;
    engine::Event<> onHideInventory;
};
engine::WorldLocal<GuiLocals> g_gui;

// A template field may be left unset; switching an unset one does nothing.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

bool IsShown(const engine::Ref<engine::GameObject>& o) {
    return o && o->ActiveSelf();
}

// Adding and removing both build the handler here, so the removal names the same method and object
// as the addition.
Korvi::Action InterstitialClosedHandler(GuiManager* gui) {
    return Korvi::Action(engine::Delegate<>::Bind<&GuiManager::OnFinishInter>(gui));
}

}  // namespace

// ----- InventoryMenu -----

void InventoryMenu::OnEnable() {
    // The flag pairs the events: a repeated enable raises nothing, and a disable without an
    // earlier enable raises no hide.
    if (open_) return;
    open_ = true;
    GuiManager::OnShowInventory().Invoke();
}

void InventoryMenu::OnDisable() {
    if (!open_) return;
    open_ = false;
    GuiManager::OnHideInventory().Invoke();
}

// ----- GuiManager -----

GuiManager* GuiManager::Instance() {
    return g_gui.Get().instance.Get();
}

engine::Event<>& GuiManager::OnShowInventory() {
    return g_gui.Get().onShowInventory;
}

engine::Event<>& GuiManager::OnHideInventory() {
    return g_gui.Get().onHideInventory;
}

engine::Text* GuiManager::HpText() const {
    return hp_text.Get();
}
engine::Text* GuiManager::BulletsText() const {
    return bullets_text.Get();
}
engine::GameObject* GuiManager::PlayersList() const {
    return players_list.Get();
}
engine::GameObject* GuiManager::PlayersListRoot() const {
    return players_list_root.Get();
}
WeaponsBlockController* GuiManager::WeaponStrip() const {
    return _weaponsBlockController.Get();
}
PlayerListPanel* GuiManager::StatisticPanel() const {
    return _statisticPlayerPanel.Get();
}

void GuiManager::Awake() {
    g_gui.Get().instance = this;
    HudPort::Register(*this);
    SocialHudPort::Register(*this);
    SandboxHudPort::Register(*this);
    engine::KeyValueStore& store = engine::Settings::Store();
    if (store.HasKey(kSensitivityKey)) {
        float stored = store.GetFloat(kSensitivityKey, kDefaultSensitivity);
        // A stored NaN or infinity falls back to the default of 5. SetSensitivity below then
        // writes that back, replacing the damaged value in the store.
        if (!std::isfinite(stored)) stored = kDefaultSensitivity;
        // The slider is moved without notifying, so its change handler does not run while the HUD
        // is still being set up.
        if (SensitivitySlider) SensitivitySlider->SetValueWithoutNotify(stored);
        SetSensitivity(stored);
    } else {
        // With nothing stored, the field's own value is shown and applied but not saved, so the
        // key stays absent until the player chooses a value.
        if (SensitivitySlider) SensitivitySlider->SetValueWithoutNotify(sensitivity);
        ApplySensitivity();
    }
}

void GuiManager::Start() {
    FillWeaponPanel();
    // Panels that cover the play view are drawn over whatever other HUD parts added after them
    // (the weapon strip, the crosshair); later siblings draw on top.
    engine::Ref<engine::GameObject> playerList = _statisticPlayerPanel ? _statisticPlayerPanel->_obj : nullptr;
    // Each panel in turn moves to the end of its parent's children, so among panels with the same
    // parent the later ones in this list draw higher: the damage overlay ends above the respawn
    // panel.
    for (const engine::Ref<engine::GameObject>* overlay :
         {&weaponButtons.panel, &spawn_menu, &build_menu, &players_list, &playerList, &respawn_panel, &_blodWindow})
        if (*overlay) (*overlay)->transform().SetAsLastSibling();
}

void GuiManager::OnEnable() {
    Korvi::AdsManager::OnInterstitialClosed().Add(InterstitialClosedHandler(this));
    // A (re)spawned character brings a fresh camera rig at its default sensitivity.
    GameManager::OnNewPlayer().AddUnique(engine::Delegate<>::Bind<&GuiManager::ApplySensitivity>(this));
    if (_chatButton)
        _chatButton->OnClickChatButton.AddUnique(engine::Delegate<>::Bind<&GuiManager::ShowHideChat>(this));
}

void GuiManager::OnDisable() {
    Korvi::AdsManager::OnInterstitialClosed().Remove(InterstitialClosedHandler(this));
    GameManager::OnNewPlayer().Remove(engine::Delegate<>::Bind<&GuiManager::ApplySensitivity>(this));
    if (_chatButton) _chatButton->OnClickChatButton.Remove(engine::Delegate<>::Bind<&GuiManager::ShowHideChat>(this));
}

void GuiManager::OnDestroy() {
    // Cleared only while it still points here; a HUD that woke before this one was destroyed has
    // already taken the place and must keep it.
    if (g_gui.Get().instance.Get() == this) g_gui.Get().instance = nullptr;
    HudPort::Unregister(*this);
    SocialHudPort::Unregister(*this);
    SandboxHudPort::Unregister(*this);
}

// ----- death and respawn -----

void GuiManager::RespawnPanelActive() {
    if (_disableTouchPad) _disableTouchPad->DisableTouchPad();
    // A new death cancels a press that was still waiting for its interstitial.
    respawnRequested_ = false;
    if (respawn_button) respawn_button->SetInteractable(false);
    // The old countdown has to stop first. With deaths at 0 s and 1 s it would unlock the button
    // at 2 s, only one second into the second lock; restarted, the lock lasts until 3 s.
    StopRoutine(respawnRoutine_);
    respawnRoutine_ = StartRoutine(RespawnPanelRoutine());
}

// Clears the play controls and the chat, shows the panel, then waits out the lock. Each new death
// replaces a running copy of this routine through respawnRoutine_.
engine::Routine GuiManager::RespawnPanelRoutine() {
    SetActive(_carKey, false);
    SetActive(_sendMessageButton, false);
    CloseChat();
    SetActive(mobile_panel, false);
    SetActive(respawn_panel, true);
    if (respawn_button) respawn_button->SetInteractable(false);
    // The wait counts real time, so slowing or pausing game time does not lengthen the lock.
    co_yield engine::Wait::Realtime(kRespawnLockSeconds);
    // A request still waiting for its interstitial keeps the button locked.
    if (respawn_button && !respawnRequested_) respawn_button->SetInteractable(true);
}

void GuiManager::OnClickRespawnButton() {
    // One respawn per death: the press locks the button until the next death, and a press while
    // it is locked (or with no respawn panel up) does nothing.
    if (respawnRequested_ || !IsShown(respawn_panel)) return;
    if (respawn_button && !respawn_button->Interactable()) return;
    // Set before the interstitial is asked for, because OnFinishInter ignores a closed event that
    // finds no request.
    respawnRequested_ = true;
    if (respawn_button) respawn_button->SetInteractable(false);

    net::NetworkClient& net = net::NetworkClient::Current();
    if (net.InRoom()) {
        // Only the master client has the role to hand on (the room refuses anyone else's).
        const std::int32_t local = net.LocalActor();
        // Picks the first listed player other than the local one and stops there. A master alone
        // in the room finds nobody and keeps the role.
        for (const net::Player& p : net.Client().Players()) {
            if (!net.IsMasterClient()) break;
            if (p.actor == local) continue;
            net.Client().SetMasterClient(p.actor);
            break;
        }
        // Runs for every client in a room, not just a master that has handed its role on, and uses
        // whichever actor the client now reports as master.
        GiveBotsTo(net.Client().MasterActor());
    }
    // Closed follows also when nothing can be shown (at the next frame).
    Korvi::AdsManager::ShowInterstitial();
}

void GuiManager::OnFinishInter() {
    // Interstitials closed for any other reason (scene offers, a second close) respawn nobody.
    if (!respawnRequested_) return;
    // Cleared before the respawn, so a second closed event returns at the check above and cannot
    // respawn twice.
    respawnRequested_ = false;
    SetActive(respawn_panel, false);
    SetActive(mobile_panel, true);
    if (_disableTouchPad) _disableTouchPad->EnableTouchPad();
    ResetStartWeaponImage();
    if (GameManager* manager = GameManager::Instance()) manager->Respawn(0.f);
}

void GuiManager::ExitLobby() {
    net::NetworkClient& net = net::NetworkClient::Current();
    // The scene switch below happens whether or not there was a room to leave.
    if (net.InRoom()) net.LeaveRoom();
    Korvi::SceneLoader::SwitchToScene(Korvi::Scenes::ChoosedMap);
}

// ----- damage overlay -----

void GuiManager::ShowBlodWindow() {
    // Each hit restarts the countdown: hits at 0 s and 0.3 s keep the overlay up until 0.8 s,
    // where the first timer alone would have hidden it at 0.5 s.
    StopRoutine(bloodRoutine_);
    SetActive(_blodWindow, true);
    bloodRoutine_ = StartRoutine(BloodWindowRoutine());
}

engine::Routine GuiManager::BloodWindowRoutine() {
    co_yield engine::Wait::Realtime(kBloodWindowSeconds);
    SetActive(_blodWindow, false);
}

// ----- chat -----

void GuiManager::SetChatPicture(bool open) {
    if (!_chatButtonImage) return;
    const auto& picture = open ? _hideChatSprite : _showChatSpriteButton;
    // An unset picture leaves the current one on the button.
    if (picture) _chatButtonImage->sprite = picture;
}

// Resets the flag, the button picture and the large panel together so they agree. It touches
// neither the send button nor the small banner.
void GuiManager::CloseChat() {
    _isShowedChat = false;
    SetChatPicture(false);
    SetActive(_bigChatPanel, false);
}

void GuiManager::ShowHideChat() {
    // Other panels close in both directions, before the chat's own state is looked at.
    HideAllPanels();
    if (_isShowedChat) {
        SetActive(_sendMessageButton, false);
        Korvi::AdsManager::ShowSmallBanner();
        CloseChat();
    } else {
        Korvi::AdsManager::HideSmallBanner();
        _isShowedChat = true;
        SetActive(_bigChatPanel, true);
        // Closing hides the panel at once; opening slides it in from its hidden place each time.
        if (_bigChatSlide) {
            _bigChatSlide->EditorShowHideImmediate(false);
            _bigChatSlide->Show();
        }
        SetActive(_sendMessageButton, true);
        SetChatPicture(true);
    }
}

void GuiManager::EnableDisableChat(bool enabled) {
    // Switches the parent of the large panel, not the panel itself, so _isShowedChat and the
    // panel's own active flag are left as they were.
    SetActive(_bigChatPanelParent, enabled);
    if (_chatButton) _chatButton->gameObject().SetActive(enabled);
    SetActive(_smallChat, enabled);
}

void GuiManager::SendMessageChat(const std::string& message) {
    if (_createrMessageObject) _createrMessageObject->CreateObject(message);
}

// ----- spawn and build menus -----

void GuiManager::ActiveSpawnMenu() {
    SetActive(_sendMessageButton, false);
    HideAllPanels();
    CloseChat();
    // At most one menu is open: the build menu closes (and says so) before the spawn menu opens.
    SetActive(build_menu, false);
    SetActive(spawn_menu, true);
}

void GuiManager::SpawnOject(std::string name) {
    if (GameManager* manager = GameManager::Instance()) manager->SpawnOjectGui(name);
    // Stays silent without a match manager or a player, yet the menu still closes below.
    PlayBuildSound();
    SetActive(spawn_menu, false);
}

void GuiManager::HideSpawnMenu() {
    SetActive(spawn_menu, false);
    SetActive(build_menu, false);
}

void GuiManager::ActiveBuildMenu() {
    HideAllPanels();
    if (!build_menu) return;
    // Makes the button a toggle. The check comes after HideAllPanels, so it sees an open menu only
    // if build_menu is not itself listed in _panels.
    if (IsShown(build_menu)) {
        build_menu->SetActive(false);
        return;
    }
    SetActive(_sendMessageButton, false);
    CloseChat();
    // Closed before the build menu opens, so the spawn menu's hide event comes before the build
    // menu's show event.
    SetActive(spawn_menu, false);
    build_menu->SetActive(true);
}

void GuiManager::Build(std::string pieceName) {
    if (BuildSystem* system = BuildSystem::Instance()) system->NewBuild(pieceName);
    SetActive(build_menu, false);
}

void GuiManager::ShowBuildMenuButton(bool shown) {
    SetActive(buildmenu_button, shown);
}

void GuiManager::HideBuildMenu() {
    SetActive(build_menu, false);
}

void GuiManager::PlayBuildSound() {
    if (!buildSound) return;
    GameManager* manager = GameManager::Instance();
    // The sound comes from the player's own audio source, so with no player, or a player without a
    // source, nothing plays.
    if (!manager || !manager->player) return;
    if (auto* source = manager->player->GetComponent<engine::AudioSource>())
        Korvi::AudioController::PlayClipOn(*source, buildSound);
}

// ----- weapons, tools, panels -----

void GuiManager::ChangeWeaponSlot(int slotID) {
    // The slot is the zero-based index into the weapon strip; the HUD only announces it and
    // changes no weapon itself.
    OnWeaponChanged.Invoke(slotID);
}

void GuiManager::OpenWeaponPanel() {
    if (weaponButtons.panel) weaponButtons.panel->SetActive(!weaponButtons.panel->ActiveSelf());
}

void GuiManager::ResetStartWeaponImage() {
    if (_weaponsBlockController) _weaponsBlockController->ResetStartImage();
}

void GuiManager::FillWeaponPanel() {
    engine::GameObject* panel = weaponButtons.panel.Get();
    // A panel that already has children counts as filled, so a second call adds no duplicate
    // entries.
    if (!panel || !_weaponsBlockController || panel->transform().ChildCount() > 0) return;
    const auto& slots = _weaponsBlockController->_weaponSlot;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // An empty slot gets no entry but still uses up its index: with slot 1 empty, the entries
        // carry 0 and 2, which still match the strip.
        if (!slots[i]) continue;
        const engine::Text* name = slots[i]->gameObject().GetComponentInChildren<engine::Text>(true);
        engine::GameObject& entry = engine::Templates::CreateChild(*panel, "Weapon " + std::to_string(i));
        engine::RectTransform::Ensure(entry);
        entry.AddComponent<engine::LayoutElement>().preferredHeight = kWeaponEntryHeight;
        entry.AddComponent<engine::Image>().color = weaponButtons.entryColor;
        const int slot = static_cast<int>(i);
        // The handler keeps its own copy of the index and a Ref it checks on each press, so a
        // press after the HUD is gone does nothing. Choosing a weapon also toggles the panel,
        // which closes it.
        entry.AddComponent<engine::Button>().onClick.Add([slot, hud = engine::Ref<GuiManager>(this)] {
            if (!hud) return;
            hud->ChangeWeaponSlot(slot);
            hud->OpenWeaponPanel();
        });
        engine::GameObject& label = engine::Templates::CreateChild(entry, "Text");
        engine::RectTransform& rect = engine::RectTransform::Ensure(label);
        // Anchors at opposite corners with a zero size delta stretch the caption over the whole
        // entry.
        rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
        auto& text = label.AddComponent<engine::Text>();
        // A slot without a text falls back to its one-based number, so index 0 reads "1".
        text.SetText(name ? name->GetText() : std::to_string(i + 1));
        text.fontSize = 18;
        text.color = engine::Color::White();
        if (name) {
            text.color = name->color;
            text.effect = name->effect;
            text.effectColor = name->effectColor;
            text.effectDistance = name->effectDistance;
        }
        text.alignment = engine::TextAnchor::MiddleCenter;
        // The caption covers the entry, so it must let pointer hits through to the button under
        // it.
        text.raycastTarget = false;
    }
}

void GuiManager::ActiveGravityGunButtons(bool active) {
    for (const auto& o : gravity_buttons)
        SetActive(o, active);
}

void GuiManager::HideCarKey() {
    SetActive(_carKey, false);
}

void GuiManager::HideAllPanels() {
    // Closes just the objects listed in _panels; chat state and respawn state are not changed
    // here.
    for (const auto& o : _panels)
        SetActive(o, false);
}

void GuiManager::DisableFireTouchPad() {
    if (_disableTouchPad) _disableTouchPad->ReleaseFireButton();
}

// ----- sensitivity -----

void GuiManager::SetSensitivity(float value) {
    // NaN or infinity is dropped before it can reach the field, the store or the camera rigs.
    if (!std::isfinite(value)) return;
    sensitivity = value;
    engine::Settings::Store().SetFloat(kSensitivityKey, value);
    ApplySensitivity();
}

// Runs after each change and again on every new player, since a fresh rig does not know the chosen
// value. With no rig in the scene it does nothing.
void GuiManager::ApplySensitivity() {
    // The owner's rig is detached from the character while it plays; look for it by component.
    for (FreeLookCam* rig : engine::FindObjectsOfType<FreeLookCam>())
        rig->sensitivity = sensitivity;
}

}  // namespace game
