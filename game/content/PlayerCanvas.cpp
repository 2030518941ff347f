// The in-match HUD template: the look pad, the touch controls and every named HUD object that
// gameplay shows and hides, the health and ammunition texts, the damage overlay, the respawn
// panel, the spawn and build menus, the scoreboard, the weapon buttons and the chat placeholders,
// all wired to the GuiManager on the root. Objects the match starts hidden are built hidden.

#include <string>
#include <vector>

#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/content/Content.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/player/JumpButton.h"
#include "game/player/TouchPad.h"
#include "game/ui/ButtonManager.h"
#include "game/ui/DisabelAndEnableTouchPad.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace game::content {
namespace {

using engine::Vector2;

struct HudItem {
    const char* name;
    bool visible;
    Vector2 anchor;    // normalised screen position
    Vector2 position;  // canvas units from the anchor
    Vector2 size;
};

// Anchored to the right edge: the action buttons; bottom left: the stick.
const HudItem kItems[] = {
    {"SniperPanel", false, {0.5f, 0.5f}, {0, 0}, {0, 0}},
    {"SniperAim", false, {0.5f, 0.5f}, {0, 0}, {64, 64}},
    {"CarKeys", false, {1.f, 0.f}, {-220, 260}, {120, 60}},
    {"HeliKeys", false, {1.f, 0.f}, {-220, 260}, {120, 60}},
    {"PlaneKeys", false, {1.f, 0.f}, {-220, 260}, {120, 60}},
    {"Car Locked", false, {0.5f, 1.f}, {0, -80}, {240, 40}},
    {"Leave Car", false, {1.f, 1.f}, {-140, -120}, {120, 50}},
    {"Leave Heli", false, {1.f, 1.f}, {-140, -120}, {120, 50}},
    {"Leave Plane", false, {1.f, 1.f}, {-140, -120}, {120, 50}},
    {"CarControlls", false, {0.f, 0.f}, {160, 160}, {240, 120}},
    {"Heli Controls", false, {0.f, 0.f}, {160, 160}, {240, 120}},
    {"Aim", true, {1.f, 0.f}, {-260, 120}, {90, 90}},
    {"Sit", true, {1.f, 0.f}, {-360, 60}, {80, 80}},
    {"Fire", true, {1.f, 0.f}, {-140, 220}, {110, 110}},
    {"Reload", true, {1.f, 0.f}, {-260, 240}, {80, 80}},
    {"Weapons", true, {1.f, 1.f}, {-250, -50}, {140, 60}},
    {"NextWeapon", true, {1.f, 1.f}, {-100, -50}, {140, 60}},
    {"Remove", true, {1.f, 0.f}, {-360, 160}, {80, 80}},
    {"SpawnMenuButton", true, {0.f, 1.f}, {70, -50}, {100, 60}},
};

// Sensitivity slider range (look-axis multiplier).
constexpr float kMinSensitivity = 0.5f;
constexpr float kMaxSensitivity = 15.f;

// What a control says on screen; the object keeps its name for the code that finds it.
std::string Caption(const std::string& name) {
    if (name == "SpawnMenuButton") return "Spawn";
    if (name == "NextWeapon") return "Next weapon";
    return name;
}

constexpr ui::ButtonStyle kButton{ui::palette::kHudButton, {}};
constexpr ui::TextStyle kTitle{.fontSize = 24};
constexpr Vector2 kTitleSize{360.f, 40.f};

void BuildSpawnMenu(engine::GameObject& root, GuiManager& gui) {
    engine::GameObject& menu =
        ui::Panel(root, "SpawnMenu", {0.5f, 0.5f}, {0, 0}, {360, 420}, ui::palette::kDim);
    menu.AddComponent<InventoryMenu>();
    ui::Title(menu, "Spawn", kTitleSize, kTitle);
    engine::GameObject& list = ui::Column(menu, "List", {20.f, 70.f}, {-20.f, -60.f}, 8.f);
    for (const std::string& name : SpawnMenuObjects()) {
        engine::Button& button = ui::AddButton(ui::ListItem(list, name, 44.f), name, kButton);
        button.onClick.Add([name, hud = engine::Ref<GuiManager>(gui)] {
            if (hud) hud->SpawnOject(name);
        });
    }
    ui::PlaceButton(menu, "Close", "Close", {0.5f, 0.f}, {0, 36}, {160, 44}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&GuiManager::HideSpawnMenu>(&gui));
    menu.SetActive(false);
    gui.spawn_menu = &menu;

    engine::GameObject* opener = FindObject::Find(&root, "SpawnMenuButton");
    if (opener)
        opener->AddComponent<engine::Button>().onClick.Add(
            engine::Delegate<>::Bind<&GuiManager::ActiveSpawnMenu>(&gui));
}

void BuildBuildMenu(engine::GameObject& root, GuiManager& gui) {
    // The pieces come with the build system; the list stays empty until then.
    engine::GameObject& menu =
        ui::Panel(root, "BuildMenu", {0.5f, 0.5f}, {0, 0}, {360, 420}, ui::palette::kDim);
    menu.AddComponent<InventoryMenu>();
    ui::Title(menu, "Build", kTitleSize, kTitle);
    ui::Column(menu, "List", {20.f, 70.f}, {-20.f, -60.f}, 8.f);
    ui::PlaceButton(menu, "Close", "Close", {0.5f, 0.f}, {0, 36}, {160, 44}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&GuiManager::HideSpawnMenu>(&gui));
    menu.SetActive(false);
    gui.build_menu = &menu;

    // Shown while the construction gun is held.
    engine::Button& opener =
        ui::PlaceButton(root, "BuildMenuButton", "Build", {0.f, 1.f}, {290, -50}, {100, 60}, kButton);
    opener.onClick.Add(engine::Delegate<>::Bind<&GuiManager::ActiveBuildMenu>(&gui));
    opener.gameObject().SetActive(false);
    gui.buildmenu_button = &opener.gameObject();
}

void BuildRespawnPanel(engine::GameObject& root, GuiManager& gui) {
    engine::GameObject& panel = ui::Cover(root, "RespawnPanel", ui::palette::kDim);
    ui::LabelBox(panel, "Caption", "You are dead", {0.5f, 0.5f}, {0, 90}, {480, 60}, {.fontSize = 36});
    engine::Button& button = ui::PlaceButton(panel, "RespawnButton", "Respawn", {0.5f, 0.5f}, {0, 0},
                                             {240, 70}, {ui::palette::kHudButton, {.fontSize = 26}});
    button.onClick.Add(engine::Delegate<>::Bind<&GuiManager::OnClickRespawnButton>(&gui));
    ui::PlaceButton(panel, "ExitButton", "Leave match", {0.5f, 0.5f}, {0, -90}, {240, 56}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&GuiManager::ExitLobby>(&gui));
    panel.SetActive(false);
    gui.respawn_panel = &panel;
    gui.respawn_button = &button;
}

void BuildScoreboard(engine::GameObject& root, GuiManager& gui) {
    engine::GameObject& panel =
        ui::Panel(root, "PlayersList", {0.5f, 0.5f}, {0, 0}, {560, 520}, ui::palette::kDim);
    ui::Title(panel, "Scoreboard", kTitleSize, kTitle);
    engine::GameObject& header = ui::Place(panel, "Header", {0.5f, 1.f}, {0, -74}, {520, 30});
    const char* headers[] = {"Player", "Kills", "Deaths"};
    const float columns[] = {-130.f, 110.f, 200.f};
    const float widths[] = {260.f, 80.f, 80.f};
    for (int i = 0; i < 3; ++i)
        ui::LabelBox(
            header, headers[i], headers[i], {0.5f, 0.5f}, {columns[i], 0}, {widths[i], 30},
            {.alignment = i == 0 ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter});
    engine::GameObject& content = ui::Column(panel, "Content", {20.f, 130.f}, {-20.f, -94.f}, 4.f);

    // The look sensitivity, stored under "sens".
    ui::LabelBox(panel, "SensitivityLabel", "Sensitivity", {0.f, 0.f}, {100, 90}, {160, 30},
                 {.alignment = engine::TextAnchor::MiddleLeft});
    engine::Slider& slider =
        ui::PlaceSlider(panel, "SensitivitySlider", {0.f, 0.f}, {330, 90}, {260, 24}, ui::palette::kHudButton,
                        ui::palette::kSliderFill, kMinSensitivity, kMaxSensitivity);
    slider.onValueChanged.Add(engine::Delegate<float>::Bind<&GuiManager::SetSensitivity>(&gui));
    gui.SensitivitySlider = &slider;

    ui::PlaceButton(panel, "ExitButton", "Leave match", {0.5f, 0.f}, {0, 36}, {220, 44}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&GuiManager::ExitLobby>(&gui));

    panel.SetActive(false);
    gui.players_list = &panel;
    gui.players_list_root = &content;

    // The touch counterpart of the desktop's Tab key.
    engine::GameObject& toggle =
        ui::Panel(root, "ScoreButton", {0.f, 1.f}, {180, -50}, {100, 60}, ui::palette::kHudPlate);
    toggle.AddComponent<engine::OnScreenButton>().buttonName = "Score";
    ui::Label(toggle, "Score");
}

void BuildWeaponButtons(engine::GameObject& root, GuiManager& gui) {
    // The weapon-choice panel under the "Weapons" button; its entries follow the weapon strip and
    // are made when the HUD starts (the strip is built after this).
    engine::GameObject& panel =
        ui::Panel(root, "WeaponButtonsPanel", {1.f, 1.f}, {-200, -240}, {260, 340}, ui::palette::kDim);
    auto& layout = panel.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 4.f;
    layout.padding = {8, 8, 8, 8};
    layout.childForceExpandHeight = false;
    panel.SetActive(false);
    gui.weaponButtons.panel = &panel;
    gui._panels.push_back(&panel);

    if (engine::GameObject* opener = FindObject::Find(&root, "Weapons"))
        opener->AddComponent<engine::Button>().onClick.Add(
            engine::Delegate<>::Bind<&GuiManager::OpenWeaponPanel>(&gui));
}

void BuildChatPlaceholders(engine::GameObject& root, GuiManager& gui) {
    // Inert until the chat exists: present so that the HUD's chat switches have their objects.
    engine::GameObject& parent = ui::Place(root, "BigChatPanelParent", {0.f, 0.5f}, {200, 0}, {380, 320});
    engine::GameObject& big = ui::Cover(parent, "BigChatPanel", ui::palette::kDim);
    big.SetActive(false);
    engine::GameObject& small = ui::Place(root, "SmallChat", {0.f, 0.5f}, {200, 200}, {380, 80});
    engine::GameObject& chatButton =
        ui::PlaceButton(root, "ChatButton", "Chat", {0.f, 0.5f}, {60, 0}, {80, 60}, kButton).gameObject();
    chatButton.SetActive(false);
    engine::GameObject& send =
        ui::PlaceButton(root, "SendMessageButton", "Send", {0.f, 0.5f}, {200, -190}, {160, 44}, kButton)
            .gameObject();
    send.SetActive(false);
    gui._bigChatPanelParent = &parent;
    gui._bigChatPanel = &big;
    gui._smallChat = &small;
    gui._chatButton = &chatButton;
    gui._sendMessageButton = &send;
}

}  // namespace

void BuildPlayerCanvas(engine::GameObject& root) {
    root.SetTag(names::kPlayerCanvasTag);
    root.AddComponent<engine::Canvas>();
    engine::RectTransform::Ensure(root);
    GuiManager& gui = root.AddComponent<GuiManager>();
    root.AddComponent<ButtonManager>();

    // The look pad covers the right half; the controller and the rig read its axes.
    engine::GameObject& pad =
        ui::Panel(root, "TouchPad", {0.75f, 0.5f}, {0, 0}, {640, 720}, ui::palette::kClear);
    auto& touch = pad.AddComponent<TouchPad>();
    touch.horizontalAxisName = "Mouse X";
    touch.verticalAxisName = "Mouse Y";
    gui.touch_pad = &touch;

    // The touch controls, hidden together while the player is dead.
    engine::GameObject& mobile = ui::Stretch(root, "MobilePanel");
    gui.mobile_panel = &mobile;

    engine::GameObject& stick =
        ui::Panel(mobile, "JoyStick", {0.f, 0.f}, {160, 160}, {200, 200}, ui::palette::kHudPlate);
    auto& joystick = stick.AddComponent<engine::OnScreenJoystick>();
    engine::GameObject& handle =
        ui::Panel(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {80, 80}, ui::palette::kStickHandle);
    joystick.handle = &engine::RectTransform::Ensure(handle);
    joystick.movementRange = 80.f;

    engine::GameObject& jump = ui::PlaceButton(mobile, "Jump", "Jump", {1.f, 0.f}, {-120, 80}, {100, 100},
                                               {ui::palette::kHudPlate, {}})
                                   .gameObject();
    jump.AddComponent<JumpButton>();

    engine::OnScreenButton* fire = nullptr;
    for (const HudItem& item : kItems) {
        engine::GameObject& o = ui::Place(mobile, item.name, item.anchor, item.position, item.size);
        if (item.size.x > 0.f) {
            ui::AddImage(o, ui::palette::kHudPlate);
            ui::Label(o, Caption(item.name));
        }
        const std::string name = item.name;
        if (name == "Aim" || name == "Sit" || name == "Fire" || name == "Reload" || name == "NextWeapon" ||
            name == "Remove") {
            auto& button = o.AddComponent<engine::OnScreenButton>();
            button.buttonName = name;
            if (name == "Fire") fire = &button;
        }
        o.SetActive(item.visible);
    }
    if (engine::GameObject* carKeys = FindObject::Find(&mobile, "CarKeys")) gui._carKey = carKeys;

    // The gravity gun's rotate and freeze buttons, shown while it is held.
    const char* gravity[] = {"Rotate", "Freeze"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& o = ui::Panel(mobile, gravity[i], {1.f, 0.f}, {-470.f, 60.f + 100.f * i},
                                          {80, 80}, ui::palette::kHudPlate);
        o.AddComponent<engine::OnScreenButton>().buttonName = gravity[i];
        ui::Label(o, gravity[i]);
        o.SetActive(false);
        gui.gravity_buttons.push_back(&o);
    }

    auto& padSwitch = root.AddComponent<DisabelAndEnableTouchPad>();
    padSwitch._touchPad = &touch;
    padSwitch._buttonHandler = fire;
    gui._disableTouchPad = &padSwitch;

    // Health above the stick, ammunition above the fire button.
    ui::LabelBox(mobile, "HPCaption", "HP", {0.f, 0.f}, {90, 300}, {60, 40},
                 {.fontSize = 24, .alignment = engine::TextAnchor::MiddleLeft});
    gui.hp_text = &ui::LabelBox(mobile, "HPText", "100", {0.f, 0.f}, {200, 300}, {160, 40},
                                {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
    gui.bullets_text =
        &ui::LabelBox(mobile, "BulletsText", "", {1.f, 0.f}, {-140, 310}, {160, 36}, {.fontSize = 24});

    BuildChatPlaceholders(root, gui);
    BuildWeaponButtons(root, gui);
    BuildSpawnMenu(root, gui);
    BuildBuildMenu(root, gui);
    BuildScoreboard(root, gui);
    BuildRespawnPanel(root, gui);

    // The red flash of a hit, over everything but never catching the pointer.
    engine::GameObject& blod = ui::Cover(root, "BlodWindow", ui::palette::kHitFlash, false);
    blod.SetActive(false);
    gui._blodWindow = &blod;

    AttachWeaponHud(root);
}

}  // namespace game::content
