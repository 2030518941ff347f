// The lobby scene ChoosedMap: the room list with its rows, refresh, quick join and join by name;
// the room-creation panel (name, map, mode, bots, players, password); the password panel; the
// full-lobby warning; back to the main menu.

#include <functional>
#include <string>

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
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace game::content {
namespace {

using engine::Color;
using engine::Vector2;

const Color kPanel{0.08f, 0.1f, 0.14f, 0.92f};
const Color kControl{0.22f, 0.3f, 0.42f, 1.f};
const Color kField{0.95f, 0.95f, 0.95f, 1.f};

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
using ui::Place;
using ui::Stretch;

// Room names and nicknames come from other players: shown as typed, never as markup.
engine::Text& Label(engine::GameObject& parent, const std::string& text, int size = 20,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return ui::Label(parent, text, size, alignment, false);
}

// In the order of ServerList's map indices; the first is the default.
const MapChoice kMaps[] = {
    {"Squid_Game", 0, false}, {"Desert", 1, false}, {"Land", 2, false},
    {"Dust", 3, false},       {"Mansion", 4, true},
};

engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                           Vector2 anchor, Vector2 position, Vector2 size) {
    engine::GameObject& o = Place(parent, name, anchor, position, size);
    o.AddComponent<engine::Image>().color = kControl;
    auto& button = o.AddComponent<engine::Button>();
    Label(o, text);
    return button;
}

engine::InputField& MakeField(
    engine::GameObject& parent, const std::string& name, const std::string& hint, Vector2 anchor,
    Vector2 position, Vector2 size,
    engine::InputField::ContentType type = engine::InputField::ContentType::Standard) {
    engine::GameObject& o = Place(parent, name, anchor, position, size);
    o.AddComponent<engine::Image>().color = kField;
    auto& field = o.AddComponent<engine::InputField>();
    field.contentType = type;
    field.characterLimit = 32;
    engine::Text& text = Label(o, "", 20, engine::TextAnchor::MiddleLeft);
    text.color = Color::Black();
    engine::Text& placeholder = Label(o, hint, 20, engine::TextAnchor::MiddleLeft);
    placeholder.gameObject().SetName("Placeholder");
    placeholder.color = {0.45f, 0.45f, 0.45f, 1.f};
    field.textComponent = engine::Ref<engine::Text>(&text);
    field.placeholder = engine::Ref<engine::Graphic>(&placeholder);
    return field;
}

engine::Toggle& MakeToggle(engine::GameObject& parent, const std::string& name, const std::string& text,
                           Vector2 position, Vector2 size, engine::ToggleGroup& group) {
    engine::GameObject& o = Place(parent, name, {0.f, 1.f}, position, size);
    o.AddComponent<engine::Image>().color = kControl;
    auto& toggle = o.AddComponent<engine::Toggle>();
    engine::GameObject& check = Place(o, "Checkmark", {0.f, 0.5f}, {14.f, 0.f}, {16.f, 16.f});
    auto& mark = check.AddComponent<engine::Image>();
    mark.color = {0.95f, 0.8f, 0.2f, 1.f};
    mark.raycastTarget = false;
    toggle.graphic = engine::Ref<engine::Graphic>(&mark);
    toggle.SetGroup(&group);
    Label(o, text, 18);
    return toggle;
}

template <class F>
void OnClick(engine::Button& button, engine::Object& owner, F fn) {
    button.onClick += engine::Delegate<>::Keyed(&button, std::function<void()>(std::move(fn)), &owner);
}

UIPanelBase& SlidingPanel(engine::GameObject& panel, Vector2 shown, Vector2 hidden) {
    auto& move = panel.AddComponent<DefaultMovePanel>();
    move._shownPos = shown;
    move._hiddenPos = hidden;
    move._tweenShowDuration = 0.5f;
    move._tweenHideDuration = 0.3f;
    move._easeShow = engine::Ease::OutBack;
    return move;
}

// One room row: map picture, name, players, lock and the join button.
void BuildServerButton(engine::GameObject& root) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(root);
    rect.SetSizeDelta({820.f, 56.f});
    root.AddComponent<engine::Image>().color = {0.16f, 0.2f, 0.28f, 1.f};
    auto& row = root.AddComponent<ServerButton>();
    for (const ServerImageLevelSO& level : kLevelImages)
        row._levelImages.push_back(level);

    engine::GameObject& picture = Place(root, "LevelImage", {0.f, 0.5f}, {40.f, 0.f}, {64.f, 48.f});
    auto& image = picture.AddComponent<engine::Image>();
    image.color = {0.3f, 0.3f, 0.3f, 1.f};
    image.raycastTarget = false;
    row._backLevelImage = engine::Ref<engine::Image>(&image);

    engine::GameObject& name = Place(root, "RoomName", {0.f, 0.5f}, {290.f, 0.f}, {400.f, 48.f});
    row.room_name_text = engine::Ref<engine::Text>(&Label(name, "", 22, engine::TextAnchor::MiddleLeft));
    engine::GameObject& players = Place(root, "Players", {1.f, 0.5f}, {-260.f, 0.f}, {100.f, 48.f});
    row.players_text = engine::Ref<engine::Text>(&Label(players, "0/0", 22));

    engine::GameObject& lock = Place(root, "PasswordIcon", {1.f, 0.5f}, {-185.f, 0.f}, {32.f, 32.f});
    lock.AddComponent<engine::Image>().color = {0.95f, 0.8f, 0.2f, 1.f};
    Label(lock, "*", 22).color = Color::Black();
    lock.SetActive(false);
    row.password_icon = engine::Ref<engine::GameObject>(&lock);

    engine::Button& join = MakeButton(root, "JoinButton", "Join", {1.f, 0.5f}, {-80.f, 0.f}, {130.f, 44.f});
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
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280.f, 720.f};
    scaler.matchWidthOrHeight = 0.5f;
    auto& background = Stretch(canvas, "Background").AddComponent<engine::Image>();
    background.color = {0.13f, 0.2f, 0.3f, 1.f};
    background.raycastTarget = false;

    engine::GameObject& fade = Stretch(canvas, "FadeScreen");
    auto& fadeImage = fade.AddComponent<engine::Image>();
    fadeImage.color = {0.f, 0.f, 0.f, 0.45f};
    fadeImage.raycastTarget = false;
    fade.SetActive(false);

    // The services of the scene live on one object.
    engine::GameObject& manager = engine::Templates::CreateChild(canvas, "LobbyManager");
    auto& full = manager.AddComponent<FullServerController>();
    auto& ui = manager.AddComponent<ChoosedLevelUIController>();
    auto& list = manager.AddComponent<ServerList>();
    auto& scene = manager.AddComponent<ChoosedLevedSceneController>();
    auto& defaults = manager.AddComponent<TooglesLevelButtonController>();
    // Back from the second and the fifth match, the player is asked for a store review.
    manager.AddComponent<ReviewGameController>();
    scene._uiController = engine::Ref<ChoosedLevelUIController>(&ui);
    scene._serverList = engine::Ref<ServerList>(&list);
    ui._fadeScreen = engine::Ref<engine::GameObject>(&fade);

    // ----- the room list -----
    engine::GameObject& lobby = Place(canvas, "LobbyPanel", {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 600.f});
    lobby.AddComponent<engine::Image>().color = kPanel;
    ui._lobbyPanel = engine::Ref<UIPanelBase>(&SlidingPanel(lobby, {0.f, 0.f}, {0.f, -720.f}));
    Label(Place(lobby, "Title", {0.5f, 1.f}, {0.f, -30.f}, {600.f, 44.f}), "Rooms", 30);

    engine::GameObject& rows = Place(lobby, "RoomList", {0.5f, 0.5f}, {0.f, 20.f}, {840.f, 400.f});
    auto& layout = rows.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 6.f;
    layout.childControlHeight = false;
    layout.childForceExpandHeight = false;
    list.button_parent = engine::Ref<engine::Transform>(&rows.transform());

    engine::Button& refresh =
        MakeButton(lobby, "Refresh", "Refresh", {0.f, 0.f}, {95.f, 40.f}, {150.f, 50.f});
    refresh.onClick += engine::Delegate<>::Bind<&ServerList::UpdateServerList>(&list);
    engine::Button& quick =
        MakeButton(lobby, "QuickJoin", "Quick join", {0.f, 0.f}, {260.f, 40.f}, {160.f, 50.f});
    quick.onClick += engine::Delegate<>::Bind<&ServerList::JoinToRandomRoom>(&list);
    engine::InputField& byName =
        MakeField(lobby, "RoomNameToJoin", "Room name", {0.f, 0.f}, {460.f, 40.f}, {220.f, 50.f});
    engine::Button& join = MakeButton(lobby, "JoinByName", "Join", {0.f, 0.f}, {625.f, 40.f}, {90.f, 50.f});
    {
        engine::Ref<ServerList> listRef(&list);
        engine::Ref<engine::InputField> fieldRef(&byName);
        OnClick(join, list, [listRef, fieldRef] {
            if (listRef && fieldRef && !fieldRef->GetText().empty())
                listRef->ConnectRoom(fieldRef->GetText());
        });
    }
    engine::Button& create =
        MakeButton(lobby, "CreateRoom", "Create", {1.f, 0.f}, {-85.f, 40.f}, {130.f, 50.f});
    create.onClick += engine::Delegate<>::Bind<&ChoosedLevedSceneController::ShowMapList>(&scene);
    engine::Button& back = MakeButton(lobby, "Back", "Back", {0.f, 1.f}, {70.f, -30.f}, {110.f, 44.f});
    back.onClick += engine::Delegate<>::Bind<&ChoosedLevelUIController::MoveBackScene>(&ui);

    // ----- room creation -----
    engine::GameObject& server = Place(canvas, "ServerPanel", {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 620.f});
    server.AddComponent<engine::Image>().color = kPanel;
    ui._serverPanel = engine::Ref<UIPanelBase>(&SlidingPanel(server, {0.f, 0.f}, {1280.f, 0.f}));
    Label(Place(server, "Title", {0.5f, 1.f}, {0.f, -30.f}, {600.f, 44.f}), "Create a room", 30);

    engine::InputField& roomName =
        MakeField(server, "ServerName", "Room name (optional)", {0.f, 1.f}, {250.f, -90.f}, {420.f, 50.f});
    engine::InputField& password =
        MakeField(server, "Password", "Password (optional)", {1.f, 1.f}, {-230.f, -90.f}, {380.f, 50.f},
                  engine::InputField::ContentType::Password);
    list.server_create_setup.server_name_input_field = engine::Ref<engine::InputField>(&roomName);
    list.server_create_setup.password_input_field = engine::Ref<engine::InputField>(&password);

    Label(Place(server, "MapLabel", {0.f, 1.f}, {80.f, -160.f}, {120.f, 40.f}), "Map", 22);
    auto& mapGroup =
        Place(server, "Maps", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    engine::GameObject& pulse = Place(server, "MapPulse", {0.f, 1.f}, {80.f, -200.f}, {24.f, 24.f});
    pulse.AddComponent<engine::Image>().color = {0.95f, 0.8f, 0.2f, 1.f};
    list._pulsObject = engine::Ref<engine::GameObject>(&pulse);
    for (int i = 0; i < 5; ++i) {
        const MapChoice& choice = kMaps[i];
        engine::Toggle& toggle =
            MakeToggle(server, std::string("Map_") + choice.label, choice.label,
                       {200.f + 145.f * static_cast<float>(i), -160.f}, {135.f, 50.f}, mapGroup);
        auto& level = toggle.gameObject().AddComponent<LevelButton>();
        level._index = choice.index;
        level._isRewarded = choice.rewarded;
        engine::GameObject& icon =
            Place(toggle.gameObject(), "RewardedIcon", {1.f, 1.f}, {-10.f, -10.f}, {18.f, 18.f});
        icon.AddComponent<engine::Image>().color = {0.3f, 0.85f, 0.3f, 1.f};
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

    Label(Place(server, "ModeLabel", {0.f, 1.f}, {80.f, -240.f}, {120.f, 40.f}), "Mode", 22);
    auto& modeGroup =
        Place(server, "Modes", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    const char* kModes[] = {"Classic", "Sandbox"};
    for (int i = 0; i < 2; ++i) {
        engine::Toggle& toggle =
            MakeToggle(server, std::string("Mode_") + kModes[i], kModes[i],
                       {230.f + 160.f * static_cast<float>(i), -240.f}, {150.f, 50.f}, modeGroup);
        engine::Ref<ServerList> listRef(&list);
        toggle.onValueChanged += engine::Delegate<bool>::Keyed(
            &toggle,
            [listRef, i](bool on) {
                if (on && listRef) listRef->SetMode(i);
            },
            &list);
        if (i == 0) toggle.SetIsOnWithoutNotify(true);
    }

    Label(Place(server, "PlayersLabel", {0.f, 1.f}, {80.f, -320.f}, {120.f, 40.f}), "Players", 22);
    auto& playersGroup =
        Place(server, "MaxPlayers", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    // None is on at first: the room keeps the list's initial maximum until a choice is made.
    playersGroup.allowSwitchOff = true;
    const char* kPlayerChoices[] = {"2", "4", "8", "12"};
    for (int i = 0; i < 4; ++i) {
        engine::Toggle& toggle =
            MakeToggle(server, std::string("Players_") + kPlayerChoices[i], kPlayerChoices[i],
                       {200.f + 100.f * static_cast<float>(i), -320.f}, {90.f, 50.f}, playersGroup);
        engine::Ref<ServerList> listRef(&list);
        toggle.onValueChanged += engine::Delegate<bool>::Keyed(
            &toggle,
            [listRef, i](bool on) {
                if (on && listRef) listRef->SetMaxPlayers(i);
            },
            &list);
    }

    Label(Place(server, "BotsLabel", {0.f, 1.f}, {80.f, -400.f}, {120.f, 40.f}), "Bots", 22);
    engine::InputField& botsField = MakeField(server, "Bots", "0..10", {0.f, 1.f}, {230.f, -400.f},
                                              {150.f, 50.f}, engine::InputField::ContentType::IntegerNumber);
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

    engine::Button& make = MakeButton(server, "Create", "Create", {1.f, 0.f}, {-110.f, 50.f}, {180.f, 60.f});
    make.onClick += engine::Delegate<>::Bind<&ServerList::IsCreatedRoom>(&list);
    engine::Button& serverBack = MakeButton(server, "Back", "Back", {0.f, 0.f}, {110.f, 50.f}, {180.f, 60.f});
    serverBack.onClick += engine::Delegate<>::Bind<&ChoosedLevedSceneController::ShowLobbyPanel>(&scene);

    // ----- the password panel -----
    engine::GameObject& passwordFade = Stretch(canvas, "FadeScreenPassword");
    auto& passwordFadeImage = passwordFade.AddComponent<engine::Image>();
    passwordFadeImage.color = {0.f, 0.f, 0.f, 0.5f};
    passwordFade.SetActive(false);
    engine::GameObject& passwordPanel =
        Place(canvas, "PasswordPanel", {0.5f, 0.5f}, {0.f, 0.f}, {520.f, 260.f});
    auto& panelImage = passwordPanel.AddComponent<engine::Image>();
    panelImage.color = Color::White();
    engine::GameObject& inner = Place(passwordPanel, "Inner", {0.5f, 0.5f}, {0.f, 0.f}, {500.f, 240.f});
    inner.AddComponent<engine::Image>().color = kPanel;
    auto& passwordMove = SlidingPanel(passwordPanel, {0.f, 0.f}, {0.f, 720.f});
    ui._passwordPanel = engine::Ref<UIPanelBase>(&passwordMove);
    Label(Place(inner, "Title", {0.5f, 1.f}, {0.f, -30.f}, {400.f, 40.f}), "This room has a password", 24);
    engine::InputField& typed = MakeField(inner, "PasswordInput", "Password", {0.5f, 0.5f}, {0.f, 10.f},
                                          {400.f, 50.f}, engine::InputField::ContentType::Password);
    engine::Button& passwordJoin =
        MakeButton(inner, "Join", "Join", {0.5f, 0.f}, {100.f, 45.f}, {160.f, 55.f});
    engine::Button& cancel =
        MakeButton(inner, "Cancel", "Cancel", {0.5f, 0.f}, {-100.f, 45.f}, {160.f, 55.f});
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
    engine::GameObject& warning =
        Place(canvas, "FullServerWarning", {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 220.f});
    warning.AddComponent<engine::Image>().color = {0.35f, 0.08f, 0.08f, 0.95f};
    Label(Place(warning, "Text", {0.5f, 1.f}, {0.f, -70.f}, {520.f, 100.f}),
          "Too many players are online. Please try again later.", 22);
    engine::Button& close = MakeButton(warning, "Close", "OK", {0.5f, 0.f}, {0.f, 45.f}, {160.f, 55.f});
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
