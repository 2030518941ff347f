// The lobby scene ChoosedMap: the room list with its rows, refresh, quick join and join by name;
// the room-creation panel (name, map, mode, bots, players, password); the password panel; the
// full-lobby warning; back to the main menu.

#include <string>
#include <vector>

#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/menus/BotsInputFieldValidate.h"
#include "game/menus/ChoosedLevedSceneController.h"
#include "game/menus/ChoosedLevelUIController.h"
#include "game/menus/FullServerController.h"
#include "game/menus/LevelButton.h"
#include "game/menus/PasswordPanelController.h"
#include "game/menus/ServerButton.h"
#include "game/menus/ServerList.h"
#include "game/ui/DefaultMovePanel.h"
#include "game/ui/ReviewGameController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace game::content {
namespace {

using engine::Vector2;

// The map pictures of the rows, by the "Map" values the creation panel stores.
const ServerImageLevelSO kLevelImages[] = {
    {"Squid_Game", {0.85f, 0.35f, 0.55f, 1.f}}, {"Desert", {0.86f, 0.74f, 0.5f, 1.f}},
    {"Land", {0.35f, 0.65f, 0.3f, 1.f}},        {"Dust", {0.6f, 0.5f, 0.38f, 1.f}},
    {"mansion", {0.45f, 0.35f, 0.5f, 1.f}},
};

struct MapChoice {
    const char* label;
    int index;
    bool rewarded;
};

// In the order of ServerList's map indices; the first is the default.
const MapChoice kMaps[] = {
    {"Squid_Game", 0, false}, {"Desert", 1, false}, {"Land", 2, false},
    {"Dust", 3, false},       {"Mansion", 4, true},
};

// Room names and nicknames come from other players: every text here is shown as typed, never as
// markup.
constexpr ui::TextStyle kText{.fontSize = 20, .richText = false};
constexpr ui::ButtonStyle kButton{ui::palette::kLobbyControl, kText};
constexpr ui::FieldStyle kField{
    .color = ui::palette::kLobbyField,
    .text = kText.Tint(ui::palette::kBlack).Align(engine::TextAnchor::MiddleLeft),
    .hintColor = ui::palette::kLobbyHint,
    .characterLimit = 32,
};
constexpr ui::ToggleStyle kToggle{ui::palette::kLobbyControl, ui::palette::kMark, kText.Size(18)};

// A row of toggles of one group across the creation panel, named prefix + caption, the first at
// `first` and each next one `step` to the right; the one turned on tells the list its index
// through `choose`.
std::vector<engine::Toggle*> ChoiceRow(engine::GameObject& panel, ServerList& list, const std::string& prefix,
                                       const std::vector<std::string>& captions, Vector2 first, float step,
                                       Vector2 size, engine::ToggleGroup& group,
                                       void (ServerList::*choose)(int)) {
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        engine::Toggle& toggle =
            ui::PlaceToggle(panel, prefix + captions[i], captions[i], {0.f, 1.f},
                            {first.x + step * static_cast<float>(i), first.y}, size, kToggle, group);
        engine::Ref<ServerList> listRef(&list);
        toggle.onValueChanged += engine::Delegate<bool>::Keyed(
            &toggle,
            [listRef, i, choose](bool on) {
                if (on && listRef) (listRef.Get()->*choose)(i);
            },
            &list);
        toggles.push_back(&toggle);
    }
    return toggles;
}

// One room row: map picture, name, players, lock and the join button.
void BuildServerButton(engine::GameObject& root) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(root);
    rect.SetSizeDelta({820.f, 56.f});
    ui::AddImage(root, ui::palette::kRoomRow);
    auto& row = root.AddComponent<ServerButton>();
    for (const ServerImageLevelSO& level : kLevelImages)
        row._levelImages.push_back(level);

    engine::GameObject& picture = ui::Place(root, "LevelImage", {0.f, 0.5f}, {40.f, 0.f}, {64.f, 48.f});
    row._backLevelImage = engine::Ref<engine::Image>(&ui::AddImage(picture, ui::palette::kNoPicture, false));

    row.room_name_text = engine::Ref<engine::Text>(
        &ui::LabelBox(root, "RoomName", "", {0.f, 0.5f}, {290.f, 0.f}, {400.f, 48.f},
                      kText.Size(22).Align(engine::TextAnchor::MiddleLeft)));
    row.players_text = engine::Ref<engine::Text>(
        &ui::LabelBox(root, "Players", "0/0", {1.f, 0.5f}, {-260.f, 0.f}, {100.f, 48.f}, kText.Size(22)));

    engine::GameObject& lock =
        ui::Panel(root, "PasswordIcon", {1.f, 0.5f}, {-185.f, 0.f}, {32.f, 32.f}, ui::palette::kMark);
    ui::Label(lock, "*", kText.Size(22).Tint(ui::palette::kBlack));
    lock.SetActive(false);
    row.password_icon = engine::Ref<engine::GameObject>(&lock);

    engine::Button& join =
        ui::PlaceButton(root, "JoinButton", "Join", {1.f, 0.5f}, {-80.f, 0.f}, {130.f, 44.f}, kButton);
    row.Button_text = engine::Ref<engine::Text>(join.gameObject().GetComponentInChildren<engine::Text>(true));
    join.onClick += engine::Delegate<>::Bind<&ServerButton::JoinRoom>(&row);
}

void BuildLobby() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject& canvas = *engine::GameObject::Create("LobbyCanvas");
    // Built inactive: the components wake with their fields set (the list and the default-map
    // switch subscribe to the map choices in OnEnable).
    canvas.SetActive(false);
    engine::RectTransform::Ensure(canvas);
    canvas.AddComponent<engine::Canvas>();
    ui::ScaleWithScreen(canvas);
    ui::Cover(canvas, "Background", ui::palette::kLobbyBackground, false);

    engine::GameObject& fade = ui::Cover(canvas, "FadeScreen", ui::palette::kLobbyFade, false);
    fade.SetActive(false);

    // The services of the scene live on one object.
    engine::GameObject& manager = engine::Templates::CreateChild(canvas, "LobbyManager");
    auto& full = manager.AddComponent<FullServerController>();
    auto& controller = manager.AddComponent<ChoosedLevelUIController>();
    auto& list = manager.AddComponent<ServerList>();
    auto& scene = manager.AddComponent<ChoosedLevedSceneController>();
    auto& defaults = manager.AddComponent<TooglesLevelButtonController>();
    // Back from the second and the fifth match, the player is asked for a store review.
    manager.AddComponent<ReviewGameController>();
    scene._uiController = engine::Ref<ChoosedLevelUIController>(&controller);
    scene._serverList = engine::Ref<ServerList>(&list);
    controller._fadeScreen = engine::Ref<engine::GameObject>(&fade);

    // ----- the room list -----
    engine::GameObject& lobby =
        ui::Panel(canvas, "LobbyPanel", {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 600.f}, ui::palette::kLobbyPanel);
    controller._lobbyPanel = engine::Ref<UIPanelBase>(&ui::Slide(lobby, {0.f, 0.f}, {0.f, -720.f}, 0.5f));
    ui::Title(lobby, "Rooms", {600.f, 44.f}, kText.Size(30));

    engine::GameObject& rows = ui::Place(lobby, "RoomList", {0.5f, 0.5f}, {0.f, 20.f}, {840.f, 400.f});
    auto& layout = rows.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 6.f;
    layout.childControlHeight = false;
    layout.childForceExpandHeight = false;
    list.button_parent = engine::Ref<engine::Transform>(&rows.transform());

    engine::Button& refresh =
        ui::PlaceButton(lobby, "Refresh", "Refresh", {0.f, 0.f}, {95.f, 40.f}, {150.f, 50.f}, kButton);
    refresh.onClick += engine::Delegate<>::Bind<&ServerList::UpdateServerList>(&list);
    engine::Button& quick =
        ui::PlaceButton(lobby, "QuickJoin", "Quick join", {0.f, 0.f}, {260.f, 40.f}, {160.f, 50.f}, kButton);
    quick.onClick += engine::Delegate<>::Bind<&ServerList::JoinToRandomRoom>(&list);
    engine::InputField& byName = ui::PlaceInputField(lobby, "RoomNameToJoin", "Room name", {0.f, 0.f},
                                                     {460.f, 40.f}, {220.f, 50.f}, kField);
    engine::Button& join =
        ui::PlaceButton(lobby, "JoinByName", "Join", {0.f, 0.f}, {625.f, 40.f}, {90.f, 50.f}, kButton);
    {
        engine::Ref<ServerList> listRef(&list);
        engine::Ref<engine::InputField> fieldRef(&byName);
        ui::OnClick(join, list, [listRef, fieldRef] {
            if (listRef && fieldRef && !fieldRef->GetText().empty())
                listRef->ConnectRoom(fieldRef->GetText());
        });
    }
    engine::Button& create =
        ui::PlaceButton(lobby, "CreateRoom", "Create", {1.f, 0.f}, {-85.f, 40.f}, {130.f, 50.f}, kButton);
    create.onClick += engine::Delegate<>::Bind<&ChoosedLevedSceneController::ShowMapList>(&scene);
    engine::Button& back =
        ui::PlaceButton(lobby, "Back", "Back", {0.f, 1.f}, {70.f, -30.f}, {110.f, 44.f}, kButton);
    back.onClick += engine::Delegate<>::Bind<&ChoosedLevelUIController::MoveBackScene>(&controller);

    // ----- room creation -----
    engine::GameObject& server =
        ui::Panel(canvas, "ServerPanel", {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 620.f}, ui::palette::kLobbyPanel);
    controller._serverPanel = engine::Ref<UIPanelBase>(&ui::Slide(server, {0.f, 0.f}, {1280.f, 0.f}, 0.5f));
    ui::Title(server, "Create a room", {600.f, 44.f}, kText.Size(30));

    engine::InputField& roomName = ui::PlaceInputField(server, "ServerName", "Room name (optional)",
                                                       {0.f, 1.f}, {250.f, -90.f}, {420.f, 50.f}, kField);
    engine::InputField& password =
        ui::PlaceInputField(server, "Password", "Password (optional)", {1.f, 1.f}, {-230.f, -90.f},
                            {380.f, 50.f}, kField, engine::InputField::ContentType::Password);
    list.server_create_setup.server_name_input_field = engine::Ref<engine::InputField>(&roomName);
    list.server_create_setup.password_input_field = engine::Ref<engine::InputField>(&password);

    const ui::TextStyle rowCaption = kText.Size(22);
    ui::LabelBox(server, "MapLabel", "Map", {0.f, 1.f}, {80.f, -160.f}, {120.f, 40.f}, rowCaption);
    auto& mapGroup =
        ui::Place(server, "Maps", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    engine::GameObject& pulse =
        ui::Panel(server, "MapPulse", {0.f, 1.f}, {80.f, -200.f}, {24.f, 24.f}, ui::palette::kMark);
    list._pulsObject = engine::Ref<engine::GameObject>(&pulse);
    for (int i = 0; i < 5; ++i) {
        const MapChoice& choice = kMaps[i];
        engine::Toggle& toggle = ui::PlaceToggle(server, std::string("Map_") + choice.label, choice.label,
                                                 {0.f, 1.f}, {200.f + 145.f * static_cast<float>(i), -160.f},
                                                 {135.f, 50.f}, kToggle, mapGroup);
        auto& level = toggle.gameObject().AddComponent<LevelButton>();
        level._index = choice.index;
        level._isRewarded = choice.rewarded;
        engine::GameObject& icon = ui::Panel(toggle.gameObject(), "RewardedIcon", {1.f, 1.f}, {-10.f, -10.f},
                                             {18.f, 18.f}, ui::palette::kRewarded);
        level._rewardedIcon = engine::Ref<engine::GameObject>(&icon);
        engine::Ref<LevelButton> levelRef(&level);
        toggle.onValueChanged += engine::Delegate<bool>::Keyed(
            &toggle,
            [levelRef](bool on) {
                if (on && levelRef) levelRef->SetRoom();
            },
            &level);
        list._levelButtons.emplace_back(&level);
        defaults._levelButtons.emplace_back(&level);
        if (i == 0) {
            toggle.SetIsOnWithoutNotify(true);
            defaults._defaultLevel = engine::Ref<engine::Toggle>(&toggle);
        }
    }

    ui::LabelBox(server, "ModeLabel", "Mode", {0.f, 1.f}, {80.f, -240.f}, {120.f, 40.f}, rowCaption);
    auto& modeGroup =
        ui::Place(server, "Modes", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    ChoiceRow(server, list, "Mode_", {"Classic", "Sandbox"}, {230.f, -240.f}, 160.f, {150.f, 50.f}, modeGroup,
              &ServerList::SetMode)
        .front()
        ->SetIsOnWithoutNotify(true);

    ui::LabelBox(server, "PlayersLabel", "Players", {0.f, 1.f}, {80.f, -320.f}, {120.f, 40.f}, rowCaption);
    auto& playersGroup = ui::Place(server, "MaxPlayers", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f})
                             .AddComponent<engine::ToggleGroup>();
    // None is on at first: the room keeps the list's initial maximum until a choice is made.
    playersGroup.allowSwitchOff = true;
    ChoiceRow(server, list, "Players_", {"2", "4", "8", "12"}, {200.f, -320.f}, 100.f, {90.f, 50.f},
              playersGroup, &ServerList::SetMaxPlayers);

    ui::LabelBox(server, "BotsLabel", "Bots", {0.f, 1.f}, {80.f, -400.f}, {120.f, 40.f}, rowCaption);
    engine::InputField& botsField =
        ui::PlaceInputField(server, "Bots", "0..10", {0.f, 1.f}, {230.f, -400.f}, {150.f, 50.f}, kField,
                            engine::InputField::ContentType::IntegerNumber);
    auto& bots = botsField.gameObject().AddComponent<BotsInputFieldValidate>();
    bots._inputField = engine::Ref<engine::InputField>(&botsField);
    botsField.SetTextWithoutNotify(std::to_string(bots.ValueInInput()));
    botsField.onEndEdit += engine::Delegate<const std::string&>::Keyed(
        &bots,
        [ref = engine::Ref<BotsInputFieldValidate>(&bots)](const std::string&) {
            if (ref) ref->CheackIsInputInt();
        },
        &bots);
    list._botsInput = engine::Ref<BotsInputFieldValidate>(&bots);

    engine::Button& make =
        ui::PlaceButton(server, "Create", "Create", {1.f, 0.f}, {-110.f, 50.f}, {180.f, 60.f}, kButton);
    make.onClick += engine::Delegate<>::Bind<&ServerList::IsCreatedRoom>(&list);
    engine::Button& serverBack =
        ui::PlaceButton(server, "Back", "Back", {0.f, 0.f}, {110.f, 50.f}, {180.f, 60.f}, kButton);
    serverBack.onClick += engine::Delegate<>::Bind<&ChoosedLevedSceneController::ShowLobbyPanel>(&scene);

    // ----- the password panel -----
    engine::GameObject& passwordFade = ui::Cover(canvas, "FadeScreenPassword", ui::palette::kPasswordFade);
    passwordFade.SetActive(false);
    engine::GameObject& passwordPanel =
        ui::Place(canvas, "PasswordPanel", {0.5f, 0.5f}, {0.f, 0.f}, {520.f, 260.f});
    // The frame the password panel flashes on a wrong password.
    engine::Image& panelImage = ui::AddImage(passwordPanel, ui::palette::kWhite);
    engine::GameObject& inner =
        ui::Panel(passwordPanel, "Inner", {0.5f, 0.5f}, {0.f, 0.f}, {500.f, 240.f}, ui::palette::kLobbyPanel);
    auto& passwordMove = ui::Slide(passwordPanel, {0.f, 0.f}, {0.f, 720.f}, 0.5f);
    controller._passwordPanel = engine::Ref<UIPanelBase>(&passwordMove);
    ui::Title(inner, "This room has a password", {400.f, 40.f}, kText.Size(24));
    engine::InputField& typed =
        ui::PlaceInputField(inner, "PasswordInput", "Password", {0.5f, 0.5f}, {0.f, 10.f}, {400.f, 50.f},
                            kField, engine::InputField::ContentType::Password);
    engine::Button& passwordJoin =
        ui::PlaceButton(inner, "Join", "Join", {0.5f, 0.f}, {100.f, 45.f}, {160.f, 55.f}, kButton);
    engine::Button& cancel =
        ui::PlaceButton(inner, "Cancel", "Cancel", {0.5f, 0.f}, {-100.f, 45.f}, {160.f, 55.f}, kButton);
    auto& password_ = passwordPanel.AddComponent<PasswordPanelController>();
    password_._joinButton = engine::Ref<engine::Button>(&passwordJoin);
    password_._cancleButton = engine::Ref<engine::Button>(&cancel);
    password_._defaultMovePanel = engine::Ref<UIPanelBase>(&passwordMove);
    password_._inputField = engine::Ref<engine::InputField>(&typed);
    password_._panel = engine::Ref<engine::Transform>(&inner.transform());
    password_._panelImage = engine::Ref<engine::Image>(&panelImage);
    password_._fadeScreenPassword = engine::Ref<engine::GameObject>(&passwordFade);
    password_._serverList = engine::Ref<ServerList>(&list);
    passwordJoin.onClick += engine::Delegate<>::Bind<&PasswordPanelController::CheackPassword>(&password_);
    cancel.onClick += engine::Delegate<>::Bind<&PasswordPanelController::HidePanel>(&password_);
    typed.onValueChanged += engine::Delegate<const std::string&>::Keyed(
        &password_,
        [ref = engine::Ref<PasswordPanelController>(&password_)](const std::string&) {
            if (ref) ref->ResetColor();
        },
        &password_);
    list._passwordPanel = engine::Ref<PasswordPanelController>(&password_);

    // ----- the full-lobby warning -----
    engine::GameObject& warning = ui::Panel(canvas, "FullServerWarning", {0.5f, 0.5f}, {0.f, 0.f},
                                            {560.f, 220.f}, ui::palette::kWarning);
    ui::LabelBox(warning, "Text", "Too many players are online. Please try again later.", {0.5f, 1.f},
                 {0.f, -70.f}, {520.f, 100.f}, kText.Size(22));
    engine::Button& close =
        ui::PlaceButton(warning, "Close", "OK", {0.5f, 0.f}, {0.f, 45.f}, {160.f, 55.f}, kButton);
    close.onClick += engine::Delegate<>::Bind<&FullServerController::HideWarningPanel>(&full);
    full._warningPanel = engine::Ref<engine::GameObject>(&warning);
    warning.SetActive(false);
    canvas.SetActive(true);
}

}  // namespace

void RegisterLobbyScene() {
    engine::Templates::Register(ServerList::kServerButtonTemplate, BuildServerButton);
    engine::SceneManager::ReplaceScene(names::kChoosedMap, BuildLobby, names::kChoosedMapIndex);
}

}  // namespace game::content
