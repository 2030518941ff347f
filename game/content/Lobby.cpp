// The lobby scene ChoosedMap: the room list with its rows, refresh, quick join and join by name;
// the room-creation panel (name, map, mode, bots, players, password); the password panel; the
// full-lobby warning; back to the main menu.

#include <functional>
#include <string>
#include <vector>

#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/content/UiKitMessages.h"
#include "game/menus/BotsInputFieldValidate.h"
#include "game/menus/ChoosedLevedSceneController.h"
#include "game/menus/ChoosedLevelUIController.h"
#include "game/menus/FullServerController.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LobbyMessages.h"
#include "game/menus/LobbyStatus.h"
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
#include "platform/engine/ui/Selectable.h"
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

// One map toggle of the creation panel. `label` is the caption and the end of the object's name,
// while `index` and `rewarded` go to the toggle's LevelButton. The pictures of the room rows are
// found by the separate keys in kLevelImages, not by this label.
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
// markup. The lobby has the main menu's looks: its slate panels, light text and action colours.
constexpr ui::TextStyle kText{.fontSize = 20, .color = ui::palette::kMenuText, .richText = false};
// Tint and the other style calls start from kText, so markup stays off in what they return. A new
// lobby style should start from kText too, or a room name could be read as markup.
constexpr ui::TextStyle kNote = kText.Tint(ui::palette::kMenuMuted);
constexpr ui::ButtonStyle kButton{ui::palette::kNeutral, kText.Bold()};
constexpr ui::ButtonStyle kAction{ui::palette::kPlay, kText.Bold()};
constexpr ui::FieldStyle kField{
    .color = ui::palette::kMenuField,
    .text = kText.Align(engine::TextAnchor::MiddleLeft),
    .hintColor = ui::palette::kMenuMuted,
    .characterLimit = 32,
};
constexpr float kFieldPadding = 12.f;
constexpr ui::ToggleStyle kToggle{ui::palette::kNeutral, ui::palette::kMark, kText.Size(18)};
constexpr ui::ToggleStyle kMapToggle{ui::palette::kNeutral, ui::palette::kMark, kText.Size(17)};
constexpr ui::MessageStyle kMessage{ui::palette::kDanger, kText.Size(18).Bold(), kButton};

// The player-count toggles: the four choices of the list, and (-1) the maximum a room has before
// any choice, on at first.
constexpr int kChoiceOfToggle[] = {0, 1, 2, -1, 3};

// The panels leave a strip at the top of the screen for the message panel.
constexpr Vector2 kPanelSize{900.f, 580.f};
// Measured from the middle of the screen. On a canvas 720 high the panel's top lies 360 - (290 -
// 10) = 80 below the upper edge, and the message panel, 60 high and centred 36 down, ends at 66.
// Raising or enlarging the panels eats into those 14 units.
constexpr Vector2 kPanelPosition{0.f, -10.f};

// The lobby's input fields are all made here, so they share one style, padding and limit of 32
// characters. The name typed to create a room and the name typed to join one are therefore cut at
// the same length.
engine::InputField& Field(engine::GameObject& parent, const std::string& name, const std::string& hint,
                          Vector2 anchor, Vector2 position, Vector2 size,
                          engine::InputField::ContentType type = engine::InputField::ContentType::Standard) {
    engine::InputField& field = ui::PlaceInputField(parent, name, hint, anchor, position, size, kField, type);
    ui::PadText(field, kFieldPadding);
    return field;
}

// A row of toggles of one group across the creation panel, named prefix + caption, the first at
// `first` and each next one `step` to the right; the one turned on tells the list its index
// through `choose`.
std::vector<engine::Toggle*> ChoiceRow(engine::GameObject& panel, ServerList& list, const std::string& prefix,
                                       const std::vector<std::string>& captions, Vector2 first, float step,
                                       Vector2 size, engine::ToggleGroup& group,
                                       std::function<void(ServerList&, int)> choose) {
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        engine::Toggle& toggle =
            ui::PlaceToggle(panel, prefix + captions[i], captions[i], {0.f, 1.f},
                            {first.x + step * static_cast<float>(i), first.y}, size, kToggle, group);
        ui::CaptionBesideMark(toggle);
        // The handler keeps a Ref and tests it before use, as the list may be gone when the toggle
        // changes. `i` and `choose` are captured by value because both end with this function.
        // When a group moves from one toggle to another, the one turned off also reports a change;
        // the test of `on` drops it, so the list hears of the new choice alone.
        engine::Ref<ServerList> listRef(&list);
        toggle.onValueChanged += engine::Delegate<bool>::Keyed(
            &toggle,
            [listRef, i, choose](bool on) {
                if (on && listRef) choose(*listRef.Get(), i);
            },
            &list);
        toggles.push_back(&toggle);
    }
    // In the order of the captions, so the caller can pick the toggle that is on at first by its
    // index.
    return toggles;
}

// One room row: map picture, name, players, lock and the join button.
void BuildServerButton(engine::GameObject& root) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(root);
    // The list's layout leaves the height of its children alone, so this 56 is what spaces the
    // rows. With the gap of 6, six rows take 6 * 56 + 5 * 6 = 366 of the list's 380, and a seventh
    // would run past it.
    rect.SetSizeDelta({820.f, 56.f});
    ui::AddImage(root, ui::palette::kMenuField);
    auto& row = root.AddComponent<ServerButton>();
    for (const ServerImageLevelSO& level : kLevelImages)
        row._levelImages.push_back(level);

    engine::GameObject& picture = ui::Place(root, "LevelImage", {0.f, 0.5f}, {40.f, 0.f}, {64.f, 48.f});
    row._backLevelImage = engine::Ref<engine::Image>(&ui::AddImage(picture, ui::palette::kNoPicture, false));

    row.room_name_text = engine::Ref<engine::Text>(
        &ui::LabelBox(root, "RoomName", "", {0.f, 0.5f}, {290.f, 0.f}, {400.f, 48.f},
                      kText.Size(22).Bold().Align(engine::TextAnchor::MiddleLeft)));
    // Placed from the right edge of the 820 wide row: the count covers 510 to 610, the lock 619 to
    // 651 and the join button 675 to 805. The name, placed from the left, ends at 490, so a wider
    // name box would run into the count.
    row.players_text = engine::Ref<engine::Text>(
        &ui::LabelBox(root, "Players", "0/0", {1.f, 0.5f}, {-260.f, 0.f}, {100.f, 48.f}, kText.Size(22)));

    engine::GameObject& lock =
        ui::Panel(root, "PasswordIcon", {1.f, 0.5f}, {-185.f, 0.f}, {32.f, 32.f}, ui::palette::kMark);
    ui::Label(lock, "*", kText.Size(22).Bold().Tint(ui::palette::kBlack));
    // Plate and star are one object to the row, which can show or hide both with a single switch.
    // A new row starts without the lock.
    lock.SetActive(false);
    row.password_icon = engine::Ref<engine::GameObject>(&lock);

    engine::Button& join =
        ui::PlaceButton(root, "JoinButton", "Join", {1.f, 0.5f}, {-80.f, 0.f}, {130.f, 44.f}, kAction);
    // The row keeps the caption as well as the click, so it can change what the button says. The
    // search includes inactive objects, since a row may be built while it is switched off.
    row.Button_text = engine::Ref<engine::Text>(join.gameObject().GetComponentInChildren<engine::Text>(true));
    join.onClick += engine::Delegate<>::Bind<&ServerButton::JoinRoom>(&row);
}

// Builds the scene in three stages: the canvas is created inactive, the panels and services are
// made and given their references to each other, and the canvas is switched on last. Siblings made
// later are drawn over earlier ones, so the order in which the covers and panels are made is also
// their order on the screen.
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
    ui::Cover(canvas, "Background", ui::palette::kMenuBackdrop, false);

    // Made before the panels, so it darkens the backdrop and leaves the panels bright. The
    // password panel has its own cover, made after them, which darkens the room list as well.
    engine::GameObject& fade = ui::Cover(canvas, "FadeScreen", ui::palette::kDim, false);
    fade.SetActive(false);

    // The services of the scene live on one object.
    engine::GameObject& manager = engine::Templates::CreateChild(canvas, "LobbyManager");
    auto& full = manager.AddComponent<FullServerController>();
    auto& controller = manager.AddComponent<ChoosedLevelUIController>();
    auto& list = manager.AddComponent<ServerList>();
    auto& scene = manager.AddComponent<ChoosedLevedSceneController>();
    auto& defaults = manager.AddComponent<TooglesLevelButtonController>();
    auto& status = manager.AddComponent<LobbyStatus>();
    // Back from the second and the fifth match, the player is asked for a store review.
    manager.AddComponent<ReviewGameController>();
    scene._uiController = engine::Ref<ChoosedLevelUIController>(&controller);
    scene._serverList = engine::Ref<ServerList>(&list);
    controller._fadeScreen = engine::Ref<engine::GameObject>(&fade);

    // ----- the room list -----
    engine::GameObject& lobby =
        ui::Panel(canvas, "LobbyPanel", {0.5f, 0.5f}, kPanelPosition, kPanelSize, ui::palette::kMenuPanel);
    // The first point repeats the panel's own place and the second lies 720 below the middle, out
    // of sight. The creation panel leaves to the right and the password panel upwards, so each has
    // its own way out.
    controller._lobbyPanel = engine::Ref<UIPanelBase>(&ui::Slide(lobby, kPanelPosition, {0.f, -720.f}, 0.5f));
    ui::Title(lobby, "Rooms", {600.f, 44.f}, kText.Size(30).Bold());
    status._statusText =
        engine::Ref<engine::Text>(&ui::TextBox(lobby, "Status", LobbyStatus::kConnectingText, {0.5f, 1.f},
                                               {0.f, -72.f}, {600.f, 26.f}, kNote.Size(18)));

    engine::GameObject& rows = ui::Place(lobby, "RoomList", {0.5f, 0.5f}, {0.f, 10.f}, {840.f, 380.f});
    auto& layout = rows.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 6.f;
    layout.childControlHeight = false;
    // Without this a few rows would be spread over the full height of the list instead of standing
    // together with the gap of 6.
    layout.childForceExpandHeight = false;
    list.button_parent = engine::Ref<engine::Transform>(&rows.transform());
    // Beside the list, not in it: the rows are all the list holds.
    engine::Text& empty = ui::TextBox(lobby, "EmptyList", LobbyStatus::kEmptyListText, {0.5f, 0.5f},
                                      {0.f, 10.f}, {600.f, 40.f}, kNote.Size(22));
    empty.gameObject().SetActive(false);
    status._emptyHint = engine::Ref<engine::GameObject>(&empty.gameObject());

    // The bottom row is laid out by hand with gaps of 10: Refresh covers 20 to 170, Quick join 180
    // to 340, the name field 350 to 570 and Join 580 to 670. Create is placed from the right edge
    // and starts at 750.
    engine::Button& refresh =
        ui::PlaceButton(lobby, "Refresh", "Refresh", {0.f, 0.f}, {95.f, 40.f}, {150.f, 50.f}, kButton);
    refresh.onClick += engine::Delegate<>::Bind<&ServerList::UpdateServerList>(&list);
    engine::Button& quick =
        ui::PlaceButton(lobby, "QuickJoin", "Quick join", {0.f, 0.f}, {260.f, 40.f}, {160.f, 50.f}, kButton);
    quick.onClick += engine::Delegate<>::Bind<&ServerList::JoinToRandomRoom>(&list);
    engine::InputField& byName =
        Field(lobby, "RoomNameToJoin", "Room name", {0.f, 0.f}, {460.f, 40.f}, {220.f, 50.f});
    engine::Button& join =
        ui::PlaceButton(lobby, "JoinByName", "Join", {0.f, 0.f}, {625.f, 40.f}, {90.f, 50.f}, kButton);
    {
        engine::Ref<ServerList> listRef(&list);
        engine::Ref<engine::InputField> fieldRef(&byName);
        // A lambda and not a bound method, because ConnectRoom needs the name as it stands at the
        // click. An empty field does nothing.
        ui::OnClick(join, list, [listRef, fieldRef] {
            if (listRef && fieldRef && !fieldRef->GetText().empty())
                listRef->ConnectRoom(fieldRef->GetText());
        });
    }
    engine::Button& create =
        ui::PlaceButton(lobby, "CreateRoom", "Create", {1.f, 0.f}, {-85.f, 40.f}, {130.f, 50.f}, kAction);
    // This button makes no room: it calls ShowMapList on the scene controller. The room is asked
    // for by the other Create button, on the creation panel, through ServerList::IsCreatedRoom.
    create.onClick += engine::Delegate<>::Bind<&ChoosedLevedSceneController::ShowMapList>(&scene);
    engine::Button& back =
        ui::PlaceButton(lobby, "Back", "Back", {0.f, 1.f}, {70.f, -30.f}, {110.f, 44.f}, kButton);
    back.onClick += engine::Delegate<>::Bind<&ChoosedLevelUIController::MoveBackScene>(&controller);

    // ----- room creation -----
    engine::GameObject& server =
        ui::Panel(canvas, "ServerPanel", {0.5f, 0.5f}, kPanelPosition, kPanelSize, ui::palette::kMenuPanel);
    // The hidden point keeps the panel's own height, so the panel moves straight sideways.
    controller._serverPanel =
        engine::Ref<UIPanelBase>(&ui::Slide(server, kPanelPosition, {1280.f, kPanelPosition.y}, 0.5f));
    ui::Title(server, "Create a room", {600.f, 44.f}, kText.Size(30).Bold());

    engine::InputField& roomName =
        Field(server, "ServerName", "Room name (optional)", {0.f, 1.f}, {250.f, -90.f}, {420.f, 50.f});
    engine::InputField& password =
        Field(server, "Password", "Password (optional)", {1.f, 1.f}, {-230.f, -90.f}, {380.f, 50.f},
              engine::InputField::ContentType::Password);
    // The list gets the fields themselves and no change handler is bound to them, so it can read
    // both texts when the room is made.
    list.server_create_setup.server_name_input_field = engine::Ref<engine::InputField>(&roomName);
    list.server_create_setup.password_input_field = engine::Ref<engine::InputField>(&password);

    const ui::TextStyle rowCaption = kText.Size(22).Bold();
    ui::LabelBox(server, "MapLabel", "Map", {0.f, 1.f}, {80.f, -160.f}, {120.f, 40.f}, rowCaption);
    // The group's object has no size and no children: the toggles are placed on the panel and join
    // the group by reference. The mode and player groups below work the same way.
    auto& mapGroup =
        ui::Place(server, "Maps", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    constexpr Vector2 kMapSize{142.f, 50.f};
    // The count must match the entries of kMaps; a new map needs both changed. The toggles are 142
    // wide at steps of 148: the first covers 150 to 292 and the fifth ends at 884, inside the 900
    // of the panel, so a sixth would not fit in this row.
    for (int i = 0; i < 5; ++i) {
        const MapChoice& choice = kMaps[i];
        engine::Toggle& toggle =
            ui::PlaceToggle(server, std::string("Map_") + choice.label, choice.label, {0.f, 1.f},
                            {221.f + 148.f * static_cast<float>(i), -160.f}, kMapSize, kMapToggle, mapGroup);
        ui::CaptionBesideMark(toggle);
        auto& level = toggle.gameObject().AddComponent<LevelButton>();
        level._index = choice.index;
        // Each map gets the AD badge below, rewarded or not. The LevelButton holds both the flag
        // and the badge, so it can tell whether the badge is to show.
        level._isRewarded = choice.rewarded;
        // Choosing this map plays an ad first.
        engine::GameObject& icon =
            ui::CornerBadge(toggle.gameObject(), "RewardedIcon", "AD", {30.f, 17.f}, ui::palette::kRewarded,
                            kText.Size(12).Bold().Tint(ui::palette::kBlack));
        level._rewardedIcon = engine::Ref<engine::GameObject>(&icon);
        engine::Ref<LevelButton> levelRef(&level);
        // SetRoom takes no argument: the LevelButton knows its map by the _index set above. As in
        // ChoiceRow, the toggle being turned off is ignored.
        toggle.onValueChanged += engine::Delegate<bool>::Keyed(
            &toggle,
            [levelRef](bool on) {
                if (on && levelRef) levelRef->SetRoom();
            },
            &level);
        list._levelButtons.emplace_back(&level);
        defaults._levelButtons.emplace_back(&level);
        if (i == 0) {
            // Turned on silently: a notification here would call SetRoom while the canvas is still
            // inactive, before the list has subscribed to the map choices in OnEnable.
            toggle.SetIsOnWithoutNotify(true);
            defaults._defaultLevel = engine::Ref<engine::Toggle>(&toggle);
            // The chosen map's underline; the list moves it onto each map chosen.
            engine::GameObject& pulse = ui::Panel(toggle.gameObject(), "MapPulse", {0.5f, 0.f}, {0.f, 4.f},
                                                  {kMapSize.x - 24.f, 4.f}, ui::palette::kMark);
            // The underline lies on top of the toggle, so it must let clicks through to it.
            pulse.GetComponent<engine::Image>()->raycastTarget = false;
            list._pulsObject = engine::Ref<engine::GameObject>(&pulse);
        }
    }

    ui::LabelBox(server, "ModeLabel", "Mode", {0.f, 1.f}, {80.f, -240.f}, {120.f, 40.f}, rowCaption);
    auto& modeGroup =
        ui::Place(server, "Modes", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}).AddComponent<engine::ToggleGroup>();
    // The index handed to SetMode is the caption's place: 0 for Classic, 1 for Sandbox. Classic is
    // turned on without a notification, so the list is not told of it, and the mode it starts with
    // has to agree with this toggle.
    ChoiceRow(server, list, "Mode_", {"Classic", "Sandbox"}, {230.f, -240.f}, 160.f, {150.f, 50.f}, modeGroup,
              [](ServerList& l, int i) { l.SetMode(i); })
        .front()
        ->SetIsOnWithoutNotify(true);

    ui::LabelBox(server, "PlayersLabel", "Players", {0.f, 1.f}, {80.f, -320.f}, {120.f, 40.f}, rowCaption);
    auto& playersGroup = ui::Place(server, "MaxPlayers", {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f})
                             .AddComponent<engine::ToggleGroup>();
    // The captions and kChoiceOfToggle must keep the same length and order. The toggle "12" has
    // index 4 and gives choice 3, while the one before it has index 3 and gives -1, which leads to
    // SetDefaultMaxPlayers instead of an index into the list's choices.
    const std::vector<engine::Toggle*> players = ChoiceRow(
        server, list, "Players_", {"2", "4", "8", std::to_string(ServerList::kDefaultMaxPlayers), "12"},
        {200.f, -320.f}, 100.f, {90.f, 50.f}, playersGroup, [](ServerList& l, int i) {
            if (kChoiceOfToggle[i] < 0)
                l.SetDefaultMaxPlayers();
            else
                l.SetMaxPlayers(kChoiceOfToggle[i]);
        });
    players[3]->SetIsOnWithoutNotify(true);

    ui::LabelBox(server, "BotsLabel", "Bots", {0.f, 1.f}, {80.f, -400.f}, {120.f, 40.f}, rowCaption);
    engine::InputField& botsField = Field(server, "Bots", "0..10", {0.f, 1.f}, {230.f, -400.f}, {150.f, 50.f},
                                          engine::InputField::ContentType::IntegerNumber);
    auto& bots = botsField.gameObject().AddComponent<BotsInputFieldValidate>();
    bots._inputField = engine::Ref<engine::InputField>(&botsField);
    // The opening text comes from the component itself, asked once it has its field, so the number
    // on the screen and the one the component gives agree from the start.
    botsField.SetTextWithoutNotify(std::to_string(bots.ValueInInput()));
    // Checked when the editing ends and not at each key, so a number is not corrected while it is
    // half typed.
    botsField.onEndEdit += engine::Delegate<const std::string&>::Keyed(
        &bots,
        [ref = engine::Ref<BotsInputFieldValidate>(&bots)](const std::string&) {
            if (ref) ref->CheackIsInputInt();
        },
        &bots);
    list._botsInput = engine::Ref<BotsInputFieldValidate>(&bots);

    engine::Button& make =
        ui::PlaceButton(server, "Create", "Create", {1.f, 0.f}, {-110.f, 50.f}, {180.f, 60.f}, kAction);
    // Despite its name, IsCreatedRoom is the click's action and not a query.
    make.onClick += engine::Delegate<>::Bind<&ServerList::IsCreatedRoom>(&list);
    engine::Button& serverBack =
        ui::PlaceButton(server, "Back", "Back", {0.f, 0.f}, {110.f, 50.f}, {180.f, 60.f}, kButton);
    serverBack.onClick += engine::Delegate<>::Bind<&ChoosedLevedSceneController::ShowLobbyPanel>(&scene);

    // ----- the password panel -----
    engine::GameObject& passwordFade = ui::Cover(canvas, "FadeScreenPassword", ui::palette::kDim);
    passwordFade.SetActive(false);
    engine::GameObject& passwordPanel =
        ui::Place(canvas, "PasswordPanel", {0.5f, 0.5f}, {0.f, 0.f}, {520.f, 260.f});
    // The frame the password panel flashes on a wrong password.
    engine::Image& panelImage = ui::AddImage(passwordPanel, ui::palette::kWhite);
    // 10 units smaller than the outer panel on each side. What remains visible of the white image
    // behind it is the frame.
    engine::GameObject& inner = ui::Panel(passwordPanel, "Inner", {0.5f, 0.5f}, {0.f, 0.f}, {500.f, 240.f},
                                          ui::palette::kMenuSlideIn);
    auto& passwordMove = ui::Slide(passwordPanel, {0.f, 0.f}, {0.f, 720.f}, 0.5f);
    controller._passwordPanel = engine::Ref<UIPanelBase>(&passwordMove);
    ui::Title(inner, "This room has a password", {400.f, 40.f}, kText.Size(24).Bold());
    engine::InputField& typed = Field(inner, "PasswordInput", "Password", {0.5f, 0.5f}, {0.f, 10.f},
                                      {400.f, 50.f}, engine::InputField::ContentType::Password);
    engine::Button& passwordJoin =
        ui::PlaceButton(inner, "Join", "Join", {0.5f, 0.f}, {100.f, 45.f}, {160.f, 55.f}, kAction);
    engine::Button& cancel =
        ui::PlaceButton(inner, "Cancel", "Cancel", {0.5f, 0.f}, {-100.f, 45.f}, {160.f, 55.f}, kButton);
    auto& password_ = passwordPanel.AddComponent<PasswordPanelController>();
    password_._joinButton = engine::Ref<engine::Button>(&passwordJoin);
    password_._cancleButton = engine::Ref<engine::Button>(&cancel);
    password_._defaultMovePanel = engine::Ref<UIPanelBase>(&passwordMove);
    password_._inputField = engine::Ref<engine::InputField>(&typed);
    // The slide moves the outer panel while this is the inner one, so a motion given to _panel
    // adds to the slide and does not disturb it.
    password_._panel = engine::Ref<engine::Transform>(&inner.transform());
    password_._panelImage = engine::Ref<engine::Image>(&panelImage);
    password_._fadeScreenPassword = engine::Ref<engine::GameObject>(&passwordFade);
    password_._serverList = engine::Ref<ServerList>(&list);
    passwordJoin.onClick += engine::Delegate<>::Bind<&PasswordPanelController::CheackPassword>(&password_);
    cancel.onClick += engine::Delegate<>::Bind<&PasswordPanelController::HidePanel>(&password_);
    // Any edit of the text clears the colour left by a wrong password. The new text itself is not
    // used.
    typed.onValueChanged += engine::Delegate<const std::string&>::Keyed(
        &password_,
        [ref = engine::Ref<PasswordPanelController>(&password_)](const std::string&) {
            if (ref) ref->ResetColor();
        },
        &password_);
    // The list and the password controller refer to each other. Both links are set before the
    // canvas wakes them.
    list._passwordPanel = engine::Ref<PasswordPanelController>(&password_);

    // ----- the full-lobby warning -----
    engine::GameObject& warning = ui::Panel(canvas, "FullServerWarning", {0.5f, 0.5f}, {0.f, 0.f},
                                            {560.f, 220.f}, ui::palette::kDanger);
    ui::LabelBox(warning, "Text", "Too many players are online. Please try again later.", {0.5f, 1.f},
                 {0.f, -70.f}, {520.f, 100.f}, kText.Size(22).Bold());
    engine::Button& close =
        ui::PlaceButton(warning, "Close", "OK", {0.5f, 0.f}, {0.f, 45.f}, {160.f, 55.f}, kButton);
    close.onClick += engine::Delegate<>::Bind<&FullServerController::HideWarningPanel>(&full);
    // The controller holds the panel because the panel starts inactive and cannot show itself; the
    // OK button hides it again through the same controller.
    full._warningPanel = engine::Ref<engine::GameObject>(&warning);
    warning.SetActive(false);

    // Over everything, in the strip above the panels: a wrong password leaves the shaking panel in
    // sight.
    ui::MessagePanel(canvas, manager, {0.5f, 1.f}, {0.f, -36.f}, {900.f, 60.f}, kMessage);
    // The three buttons that need a connection to the lobby. Refresh, Back and the button that
    // opens the creation panel are left out, so the status does not hold them back.
    status._needsLobby = {engine::Ref<engine::Selectable>(&quick), engine::Ref<engine::Selectable>(&join),
                          engine::Ref<engine::Selectable>(&make)};
    // Has to stay last: this wakes the components, and a reference set after it would come too
    // late for their OnEnable.
    canvas.SetActive(true);
}

}  // namespace

// Hands over the two builders without running them. The row template is registered along with the
// scene, because the list needs it for its rows once the scene is open.
void RegisterLobbyScene() {
    engine::Templates::Register(ServerList::kServerButtonTemplate, BuildServerButton);
    engine::SceneManager::ReplaceScene(names::kChoosedMap, BuildLobby, names::kChoosedMapIndex);
}

}  // namespace game::content
