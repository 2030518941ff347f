// The in-match HUD template: the look pad, the touch controls and every named HUD object that
// gameplay shows and hides, the health and ammunition texts, the damage overlay, the respawn
// panel, the spawn and build menus, the scoreboard, the weapon buttons, the chat and the player list,
// all wired to the GuiManager on the root. Objects the match starts hidden are built hidden.

#include <string>
#include <vector>

#include "framework/ui/PauseManager.h"
#include "game/bots/WaveCanvas.h"
#include "game/bots/WaveTimer.h"
#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/content/Content.h"
#include "game/content/Interactables.h"
#include "game/content/SettingsRows.h"
#include "game/content/CarContent.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/content/VoiceHud.h"
#include "game/player/JumpButton.h"
#include "game/player/TouchPad.h"
#include "game/ui/ButtonManager.h"
#include "game/ui/DisabelAndEnableTouchPad.h"
#include "game/ui/FpsDisplay.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GuiManager.h"
#include "game/ui/Pause.h"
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
#include "platform/engine/ui/Toggle.h"

namespace game::content {
namespace {

using engine::Vector2;

// One row of the control table. The name is used as the object's name, as the default caption and,
// for the action buttons, as the input button's name, so renaming a row affects all three. A width
// of zero makes an object without picture or caption.
struct HudItem {
    const char* name;
    bool visible;
    Vector2 anchor;    // normalised screen position
    Vector2 position;  // canvas units from the anchor
    Vector2 size;
};

// The screen is laid out in three columns at 1280 x 720 canvas units: the stick, the health and
// the top-left buttons on the left; the action buttons, the ammunition and the weapon buttons on
// the right; the middle kept for the menus and the scoreboard (kMenuCentre), with the weapon strip
// and the banner above them. Vehicle controls take the place of the stick and the keys sit over
// the action buttons' column.
const HudItem kItems[] = {
    {"SniperPanel", false, {0.5f, 0.5f}, {0, 0}, {0, 0}},
    {"SniperAim", false, {0.5f, 0.5f}, {0, 0}, {64, 64}},
    {"CarKeys", false, {1.f, 0.f}, {-280, 330}, {120, 60}},
    {"HeliKeys", false, {1.f, 0.f}, {-280, 330}, {120, 60}},
    {"PlaneKeys", false, {1.f, 0.f}, {-280, 330}, {120, 60}},
    {"Car Locked", false, {0.5f, 0.f}, {0, 110}, {240, 40}},
    {"Leave Car", false, {1.f, 1.f}, {-140, -120}, {120, 50}},
    {"Leave Heli", false, {1.f, 1.f}, {-140, -120}, {120, 50}},
    {"Leave Plane", false, {1.f, 1.f}, {-140, -120}, {120, 50}},
    {"CarControlls", false, {0.f, 0.f}, {160, 160}, {240, 120}},
    {"Heli Controls", false, {0.f, 0.f}, {160, 160}, {240, 120}},
    {"Aim", true, {1.f, 0.f}, {-200, 140}, {90, 90}},
    {"Sit", true, {1.f, 0.f}, {-200, 50}, {80, 80}},
    {"Fire", true, {1.f, 0.f}, {-90, 190}, {120, 120}},
    {"Reload", true, {1.f, 0.f}, {-200, 235}, {80, 80}},
    {"Weapons", true, {1.f, 1.f}, {-250, -50}, {140, 60}},
    {"NextWeapon", true, {1.f, 1.f}, {-100, -50}, {140, 60}},
    {"Remove", true, {1.f, 0.f}, {-310, 140}, {80, 80}},
    {"SpawnMenuButton", true, {0.f, 1.f}, {70, -50}, {100, 60}},
};

// The middle column's menus: centred a little below the screen's centre, clear of the weapon strip
// (also when the banner pushes it down) and of the vehicle message at the bottom.
constexpr Vector2 kMenuCentre{0.f, -8.f};

// Sensitivity slider range (look-axis multiplier).
constexpr float kMinSensitivity = 0.5f;
constexpr float kMaxSensitivity = 15.f;

// What a control says on screen; the object keeps its name for the code that finds it.
std::string Caption(const std::string& name) {
    // Changes the wording alone. Renaming the object instead would break the lookup of
    // "SpawnMenuButton" and the input name "NextWeapon".
    if (name == "SpawnMenuButton") return "Spawn";
    if (name == "NextWeapon") return "Next weapon";
    return name;
}

// The picture a control shows over its caption, by the control's name (null: words only).
const char* Icon(const std::string& name) {
    struct Entry {
        const char* control;
        const char* icon;
    };
    static const Entry kIcons[] = {{"Fire", "fire"},
                                   {"Aim", "aim"},
                                   {"Sit", "crouch"},
                                   {"Reload", "reload"},
                                   {"Weapons", "weapons"},
                                   {"NextWeapon", "weapons"},
                                   {"SpawnMenuButton", "spawn"},
                                   {"Jump", "jump"},
                                   {"ScoreButton", "score"}};
    for (const Entry& e : kIcons)
        if (name == e.control) return e.icon;
    return nullptr;
}

// Puts the control's picture (resources Icons/, white with a dark edge) over its caption, which
// moves to the bottom edge in a smaller size. Controls without a picture keep their words.
void Picture(engine::GameObject& control, engine::Text* caption) {
    const char* icon = Icon(control.Name());
    if (!icon) return;
    engine::GameObject& picture = ui::Span(control, "Icon", {0.2f, 0.3f}, {0.8f, 0.94f});
    engine::Image& image = ui::AddImage(picture, engine::Color::White(), false);
    image.SetSprite(std::string("Icons/") + icon);
    image.preserveAspect = true;
    if (caption) {
        caption->alignment = engine::TextAnchor::LowerCenter;
        caption->fontSize = 13;
    }
}

// Every HUD text has a dark edge: most sit on the game view or on see-through plates over it.
constexpr ui::TextStyle kHudText = ui::TextStyle{}.Outlined();
constexpr ui::ButtonStyle kButton{ui::palette::kHudButton, kHudText};
constexpr ui::TextStyle kTitle = kHudText.Size(24);
constexpr Vector2 kTitleSize{360.f, 40.f};

void BuildSpawnMenu(engine::GameObject& root, GuiManager& gui) {
    engine::GameObject& menu =
        ui::Panel(root, "SpawnMenu", {0.5f, 0.5f}, kMenuCentre, {360, 420}, ui::palette::kDim);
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
    engine::GameObject& menu =
        ui::Panel(root, "BuildMenu", {0.5f, 0.5f}, kMenuCentre, {360, 420}, ui::palette::kDim);
    menu.AddComponent<InventoryMenu>();
    ui::Title(menu, "Build", kTitleSize, kTitle);
    // The pieces, the preview's turn and stop buttons and the build messages (BuildPrefabs.cpp).
    AttachBuildHud(root, menu, gui);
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
    ui::LabelBox(panel, "Caption", "You are dead", {0.5f, 0.5f}, {0, 90}, {480, 60}, kHudText.Size(36));
    engine::Button& button = ui::PlaceButton(panel, "RespawnButton", "Respawn", {0.5f, 0.5f}, {0, 0},
                                             {240, 70}, {ui::palette::kHudButton, kHudText.Size(26)});
    button.onClick.Add(engine::Delegate<>::Bind<&GuiManager::OnClickRespawnButton>(&gui));
    ui::PlaceButton(panel, "ExitButton", "Leave match", {0.5f, 0.5f}, {0, -90}, {240, 56}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&GuiManager::ExitLobby>(&gui));
    panel.SetActive(false);
    gui.respawn_panel = &panel;
    gui.respawn_button = &button;
}

void BuildScoreboard(engine::GameObject& root, GuiManager& gui) {
    // As wide as the middle column allows: the action buttons start right of it.
    engine::GameObject& panel =
        ui::Panel(root, "PlayersList", {0.5f, 0.5f}, kMenuCentre, {470, 420}, ui::palette::kDim);
    ui::Title(panel, "Scoreboard", kTitleSize, kTitle);
    engine::GameObject& header = ui::Place(panel, "Header", {0.5f, 1.f}, {0, -64}, {430, 28});
    const char* headers[] = {"Player", "Kills", "Deaths"};
    // The same fractions of the width as the rows' cells.
    const float lefts[] = {0.02f, 0.6f, 0.8f};
    const float rights[] = {0.6f, 0.8f, 1.f};
    for (int i = 0; i < 3; ++i)
        ui::AddText(
            ui::Span(header, headers[i], {lefts[i], 0.f}, {rights[i], 1.f}), headers[i],
            kHudText.Align(i == 0 ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter));
    engine::GameObject& content = ui::Column(panel, "Content", {20.f, 112.f}, {-20.f, -82.f}, 4.f);

    // The look sensitivity, stored under "sens".
    ui::LabelBox(panel, "SensitivityLabel", "Sensitivity", {0.f, 0.f}, {90, 86}, {140, 28},
                 kHudText.Align(engine::TextAnchor::MiddleLeft));
    engine::Slider& slider =
        ui::PlaceSlider(panel, "SensitivitySlider", {0.f, 0.f}, {310, 86}, {260, 22}, ui::palette::kHudButton,
                        ui::palette::kSliderFill, kMinSensitivity, kMaxSensitivity);
    slider.onValueChanged.Add(engine::Delegate<float>::Bind<&GuiManager::SetSensitivity>(&gui));
    gui.SensitivitySlider = &slider;

    ui::PlaceButton(panel, "ExitButton", "Leave match", {0.5f, 0.f}, {0, 34}, {220, 44}, kButton)
        .onClick.Add(engine::Delegate<>::Bind<&GuiManager::ExitLobby>(&gui));

    panel.SetActive(false);
    gui.players_list = &panel;
    gui.players_list_root = &content;

    // The touch counterpart of the desktop's Tab key.
    engine::GameObject& toggle =
        ui::Panel(root, "ScoreButton", {0.f, 1.f}, {180, -50}, {100, 60}, ui::palette::kHudPlate);
    toggle.AddComponent<engine::OnScreenButton>().buttonName = "Score";
    Picture(toggle, &ui::Label(toggle, "Score", kHudText));
}

void BuildWeaponButtons(engine::GameObject& root, GuiManager& gui) {
    // The weapon-choice panel under the "Weapons" button, down to just above the ammunition; its
    // entries follow the weapon strip and are made when the HUD starts (the strip is built after
    // this).
    engine::GameObject& panel =
        ui::Panel(root, "WeaponButtonsPanel", {1.f, 1.f}, {-200, -238}, {260, 304}, ui::palette::kDim);
    auto& layout = panel.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 3.f;
    layout.padding = {6, 6, 6, 6};
    layout.childForceExpandHeight = false;
    panel.SetActive(false);
    gui.weaponButtons.panel = &panel;
    gui.weaponButtons.entryColor = ui::palette::kWeaponEntry;
    gui._panels.push_back(&panel);

    if (engine::GameObject* opener = FindObject::Find(&root, "Weapons"))
        opener->AddComponent<engine::Button>().onClick.Add(
            engine::Delegate<>::Bind<&GuiManager::OpenWeaponPanel>(&gui));
}

// The match's settings: the four switches (each on turns its feature off for this match) and the
// graphics quality, opened from the top bar's second row, beside "Talk".
void BuildMatchSettings(engine::GameObject& root) {
    engine::GameObject& panel =
        ui::Panel(root, "GameSettingsPanel", {0.5f, 0.5f}, kMenuCentre, {500, 400}, ui::palette::kDim);
    ui::Title(panel, "Settings", kTitleSize, kTitle);
    engine::GameObject& content = ui::Place(panel, "Content", {0.5f, 1.f}, {0.f, -180.f}, {460.f, 220.f});
    const SettingsRowStyle style{.label = kHudText.Size(20),
                                 .button = {ui::palette::kHudButton, kHudText.Size(18)},
                                 .track = ui::palette::kHudButton,
                                 .fill = ui::palette::kSliderFill,
                                 .width = 460.f};
    auto& settings = panel.AddComponent<GameSettings>();
    settings._chatToggle = &AddSwitchRow(content, "Chat", "Hide chat", false, nullptr, style);
    settings._voiceChatToggle = &AddSwitchRow(content, "VoiceChat", "Mute voice chat", false, nullptr, style);
    settings._musicToggle = &AddSwitchRow(content, "Music", "Mute music", false, nullptr, style);
    settings._soundToggle = &AddSwitchRow(content, "Sounds", "Mute sounds", false, nullptr, style);
    AddQualityRow(content, style);
    engine::Ref<engine::GameObject> shown(&panel);
    ui::OnClick(ui::PlaceButton(panel, "CloseButton", "Close", {0.5f, 0.f}, {0, 40}, {180, 44}, kButton),
                panel, [shown] {
                    if (engine::GameObject* p = shown.Get()) p->SetActive(false);
                });
    panel.SetActive(false);
    engine::Button& open =
        ui::PlaceButton(root, "SettingsButton", "Settings", {0.f, 1.f}, {400, -120}, {100, 60}, kButton);
    ui::OnClick(open, root, [shown] {
        if (engine::GameObject* p = shown.Get()) p->SetActive(!p->ActiveSelf());
    });
}

}  // namespace

// The wave banner and its countdown, for a scene that runs waves: both hidden until shown, the
// banner in the upper middle, clear of the weapon strip, the countdown under it.
void BuildWaveCanvas(engine::GameObject& root) {
    engine::GameObject& holder = ui::Stretch(root, "WaveCanvas");
    auto& canvas = holder.AddComponent<bots::WaveCanvas>();
    auto& timer = holder.AddComponent<bots::WaveTimer>();
    canvas._waveText = &ui::LabelBox(holder, "WaveText", "", {0.5f, 1.f}, {0, -200}, {420, 70}, kHudText.Size(48));
    canvas._timeText = &ui::LabelBox(holder, "WaveTime", "", {0.5f, 1.f}, {0, -260}, {200, 44}, kHudText.Size(32));
    canvas._waveText->gameObject().SetActive(false);
    canvas._timeText->gameObject().SetActive(false);
    canvas.InitTimer(&timer);
}

// The pause: the key ("Pause", Escape or the back key) and the button stop the match's time and
// sound; the panel over everything follows, and its background or its button goes on.
void BuildPause(engine::GameObject& root) {
    root.AddComponent<Pause>();
    ui::PlaceButton(root, "PauseButton", "Pause", {0.f, 1.f}, {290, -50}, {100, 60},
                    {ui::palette::kHudPlate, kHudText})
        .gameObject()
        .AddComponent<Korvi::PauseButton>()
        .pause = true;

    engine::GameObject& holder = ui::Stretch(root, "PausePanel");
    holder.SetActive(false);
    engine::GameObject& blocker = ui::Cover(holder, "Blocker", ui::palette::kDim);
    engine::GameObject& box =
        ui::Panel(holder, "Box", {0.5f, 0.5f}, {0, 0}, {420, 260}, ui::palette::kMenuPanel);
    ui::Title(box, "Paused", kTitleSize, kTitle.Size(30));
    engine::Button& resume = ui::PlaceButton(box, "ResumeButton", "Resume", {0.5f, 0.5f}, {0, -6}, {260, 64},
                                             {ui::palette::kHudButton, kHudText.Size(26)});
    resume.gameObject().AddComponent<Korvi::PauseButton>().pause = false;
    ui::LabelBox(box, "Hint", "Esc or tap outside to go on", {0.5f, 0.f}, {0, 34}, {380, 28},
                 kHudText.Size(16));
    auto& panel = holder.AddComponent<Korvi::PausePanel>();
    panel.pannel = &engine::RectTransform::Ensure(box);
    panel.blocker = &blocker;
    // The pause key is the Pause component's; the panel only follows the state.
    panel.show_on_esc = false;
    holder.SetActive(true);
}

void BuildPlayerCanvas(engine::GameObject& root) {
    root.SetTag(names::kPlayerCanvasTag);
    root.AddComponent<engine::Canvas>();
    engine::RectTransform::Ensure(root);
    // Scaled by the screen's height: the columns keep their heights on every landscape screen and
    // a wider screen only spreads them apart.
    ui::ScaleWithScreen(root, 1.f);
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

    engine::GameObject& jump = ui::PlaceButton(mobile, "Jump", "Jump", {1.f, 0.f}, {-90, 70}, {90, 90},
                                               {ui::palette::kHudPlate, kHudText})
                                   .gameObject();
    jump.AddComponent<JumpButton>();
    engine::GameObject* jumpCaption = FindObject::Find(&jump, "Text");
    Picture(jump, jumpCaption ? jumpCaption->GetComponent<engine::Text>() : nullptr);

    engine::OnScreenButton* fire = nullptr;
    for (const HudItem& item : kItems) {
        engine::GameObject& o = ui::Place(mobile, item.name, item.anchor, item.position, item.size);
        if (item.size.x > 0.f) {
            ui::AddImage(o, ui::palette::kHudPlate);
            Picture(o, &ui::Label(o, Caption(item.name), kHudText));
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
        engine::GameObject& o = ui::Panel(mobile, gravity[i], {1.f, 0.f}, {-310.f, 50.f + 180.f * i},
                                          {80, 80}, ui::palette::kHudPlate);
        o.AddComponent<engine::OnScreenButton>().buttonName = gravity[i];
        ui::Label(o, gravity[i], kHudText);
        o.SetActive(false);
        gui.gravity_buttons.push_back(&o);
    }
    AttachGravityButtons(mobile, gui);

    auto& padSwitch = root.AddComponent<DisabelAndEnableTouchPad>();
    padSwitch._touchPad = &touch;
    padSwitch._buttonHandler = fire;
    gui._disableTouchPad = &padSwitch;

    // Health above the stick, ammunition above the fire button.
    ui::LabelBox(mobile, "HPCaption", "HP", {0.f, 0.f}, {90, 300}, {60, 40},
                 kHudText.Size(24).Align(engine::TextAnchor::MiddleLeft));
    gui.hp_text = &ui::LabelBox(mobile, "HPText", "100", {0.f, 0.f}, {200, 300}, {160, 40},
                                kHudText.Size(30).Align(engine::TextAnchor::MiddleLeft));
    gui.bullets_text = &ui::LabelBox(mobile, "BulletsText", "", {1.f, 0.f}, {-85, 292}, {130, 40},
                                     kHudText.Size(26).Align(engine::TextAnchor::MiddleRight));

    BuildChatHud(root, gui);
    BuildWeaponButtons(root, gui);
    BuildSpawnMenu(root, gui);
    BuildBuildMenu(root, gui);
    BuildScoreboard(root, gui);
    BuildPlayerList(root, gui, kMenuCentre);
    BuildRespawnPanel(root, gui);
    BuildWaveCanvas(root);
    BuildVoiceHud(root);
    BuildInteractPanel(root);
    BuildMatchSettings(root);
    // The frame-time display in the bottom-left corner, under the stick, while the player has it
    // switched on.
    root.AddComponent<FpsDisplay>().text =
        &ui::LabelBox(root, "FrameTime", "", {0.f, 0.f}, {130, 16}, {220, 24},
                      kHudText.Size(16).Align(engine::TextAnchor::MiddleLeft));

    // The red flash of a hit, over everything but never catching the pointer.
    engine::GameObject& blod = ui::Cover(root, "BlodWindow", ui::palette::kHitFlash, false);
    blod.SetActive(false);
    gui._blodWindow = &blod;

    AttachWeaponHud(root);
    AttachCarControls(root);
    AttachHeliControls(root);
    // Over everything while the match is paused.
    BuildPause(root);
}

}  // namespace game::content
