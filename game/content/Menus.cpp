// The main menu scene: the play panel with the nickname and the avatar, the multiplayer and
// settings slide-ins, the avatar chooser, the no-internet notice, and the skin shop around a 3D
// preview of the character the player will spawn as.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/Connectivity.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/UiServices.h"
#include "framework/diagnostics/HiddenInformation.h"
#include "framework/diagnostics/HiddenMenuSettings.h"
#include "game/common/NetworkNames.h"
#include "game/common/Nickname.h"
#include "game/common/VisibleText.h"
#include "game/content/Content.h"
#include "game/content/ContentParts.h"
#include "game/content/LanguageRow.h"
#include "game/content/SettingsRows.h"
#include "game/content/UiKit.h"
#include "game/content/UiKitMessages.h"
#include "game/menus/IconButton.h"
#include "game/menus/IconController.h"
#include "game/menus/IconSO.h"
#include "game/menus/MainIconButton.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuInternetCheaker.h"
#include "game/menus/MainMenuUIController.h"
#include "game/menus/SkinChanger.h"
#include "game/ui/DefaultMovePanel.h"
#include "game/ui/FpsDisplay.h"
#include "game/ui/RotateObjectOnTouch.h"
#include "game/ui/SceneMusic.h"
#include "game/ui/SettingsMenu.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace game::content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr int kMainMenuIndex = 1;
constexpr const char* kMainMenu = "MainMenu";
// The prefix keeps preview templates apart from the character templates, which carry the bare skin
// id. BuildShop and RegisterMenuScenes must build the name the same way, and BuildSkinPreview is
// given the bare id because it instantiates the character itself.
constexpr const char* kPreviewPrefix = "SkinPreview/";

// ----- template values -----
// The preview stage: the character stands left of the menu column, turned a little toward it.
const Vector3 kSocketPosition{-0.7f, 0.f, 0.f};
const Vector3 kCameraPosition{0.f, 1.2f, -3.6f};
const Vector3 kCameraTarget{0.f, 0.95f, 0.f};
constexpr float kPreviewYaw = 140.f;  // degrees: three quarters toward the camera and the menu
// Where the preview stands on the screen (fraction of the width), for the shop below it.
constexpr float kPreviewAnchorX = 0.385f;
constexpr int kIconPixels = 96;
// The look sensitivity slider's range, as the HUD's.
constexpr float kMinLookSensitivity = 0.5f;
constexpr float kMaxLookSensitivity = 15.f;

// Looks of the menu: bold captions in the menu's light text, muted notes.
constexpr ui::TextStyle kHeading{.color = ui::palette::kMenuText, .bold = true};
constexpr ui::TextStyle kNote{.color = ui::palette::kMenuMuted};
constexpr float kFieldPadding = 12.f;
constexpr ui::MessageStyle kMessage{
    ui::palette::kDanger, kHeading.Size(17), {ui::palette::kNeutral, kHeading.Size(20)}};
constexpr ui::ButtonStyle Action(Color color, int fontSize) {
    return {color, kHeading.Size(fontSize)};
}

// ----- the skin preview -----

// The visible part of a character: every active mesh under "Model", without any behaviour.
void CopyVisuals(const engine::Transform& from, GameObject& to) {
    // Walks the tree depth first, giving each active child of "from" a counterpart under "to" with
    // the same name and local transform, so nested offsets add up as in the source. The "from"
    // node itself is not copied; the caller has to make its counterpart first.
    for (int i = 0; i < from.ChildCount(); ++i) {
        const engine::Transform& child = *from.GetChild(i);
        const GameObject& source = child.gameObject();
        // Tests the child's own flag, because the whole source tree hangs under an inactive holder
        // and a test of the hierarchy would reject everything. Skipping here also leaves out the
        // whole subtree of an inactive child.
        if (!source.ActiveSelf()) continue;
        GameObject& copy = engine::Templates::CreateChild(to, source.Name());
        copy.transform().SetLocalPosition(child.LocalPosition());
        copy.transform().SetLocalRotation(child.LocalRotation());
        copy.transform().SetLocalScale(child.LocalScale());
        const auto* filter = source.GetComponent<engine::MeshFilter>();
        const auto* renderer = source.GetComponent<engine::MeshRenderer>();
        // A node without both components still gets an empty counterpart, because its transform
        // may position meshes further down.
        if (filter && renderer) {
            copy.AddComponent<engine::MeshFilter>().SetMesh(filter->GetMesh());
            copy.AddComponent<engine::MeshRenderer>().SetSharedMaterial(renderer->SharedMaterial());
        }
        CopyVisuals(child, copy);
    }
}

// The preview of a skin is made from the skin's own character template, so the two always look
// alike: a copy is built where nothing wakes (an inactive holder), its looks are taken over, and
// the copy is dropped before any of its components ran.
void BuildSkinPreview(GameObject& root, const std::string& skinId) {
    // The holder is switched off before anything is put under it; in the other order the
    // character's components could wake between the two steps.
    GameObject* holder = GameObject::Create("SkinPreviewSource");
    holder->SetActive(false);
    // A null result leaves the preview root empty, and the holder is still destroyed below.
    if (GameObject* character = engine::Templates::Instantiate(skinId, &holder->transform(), false)) {
        for (int i = 0; i < character->transform().ChildCount(); ++i) {
            const engine::Transform& child = *character->transform().GetChild(i);
            if (child.gameObject().Name() != "Model") continue;
            // Model is rebuilt by hand so that its own offset, rotation and scale survive;
            // CopyVisuals then fills in what lies beneath it. A mesh placed directly on Model
            // would not be carried over.
            GameObject& model = engine::Templates::CreateChild(root, "Model");
            model.transform().SetLocalPosition(child.LocalPosition());
            model.transform().SetLocalRotation(child.LocalRotation());
            model.transform().SetLocalScale(child.LocalScale());
            CopyVisuals(child, model);
        }
    }
    // The character is a child of the holder, so this one call disposes of both.
    engine::Destroy(holder);
}

// "MyPlayer" -> "CLASSIC", "MyPlayer_Desert" -> "DESERT".
std::string SkinTitle(const std::string& id) {
    // Splits at the first underscore and keeps the rest whole: "MyPlayer_Desert_Night" would
    // become "DESERT_NIGHT". An id that ends in its first underscore gives an empty title.
    const auto underscore = id.find('_');
    std::string title = underscore == std::string::npos ? "Classic" : id.substr(underscore + 1);
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return title;
}

// Keeps the shop's label on the skin shown.
class SkinNameLabel final : public engine::Component {
public:
    engine::Ref<SkinChanger> changer;
    engine::Ref<engine::Text> label;

    void LateUpdate() override {
        const SkinChanger* c = changer.Get();
        engine::Text* text = label.Get();
        if (!c || !text) return;
        const SkinData* skin = c->CurrentSkinData();
        const int count = static_cast<int>(c->skins.size());
        text->SetText(skin ? Tr(SkinTitle(skin->SkinID)) + "   " + std::to_string(c->currentSkinIndex + 1) +
                                 " / " + std::to_string(count)
                           : "");
    }
};

// The pointer area over the preview: turning it by dragging works only inside.
class PreviewTouchArea final : public engine::Component,
                               public engine::IPointerEnterHandler,
                               public engine::IPointerExitHandler {
public:
    // The rotator sits on the 3D socket while this component sits on a canvas rectangle, so
    // pointer events have to be passed across. Both handlers do nothing if the rotator is gone.
    engine::Ref<RotateObjectOnTouch> rotator;

    void OnPointerEnter(engine::PointerEventData&) override {
        if (RotateObjectOnTouch* r = rotator.Get()) r->TouchArea();
    }
    void OnPointerExit(engine::PointerEventData&) override {
        if (RotateObjectOnTouch* r = rotator.Get()) r->NotTouchArea();
    }
};

// ----- avatar pictures -----

// A round badge with a head-and-shoulders figure in `colour`.
std::shared_ptr<const engine::Sprite> AvatarPicture(int index) {
    const int n = kIconPixels;
    const Color c = ui::palette::kAvatarBadges[index % ui::palette::kAvatarCount];
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4), 0);
    const float r = n / 2.f - 1.f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            Color px = d > r - 4.f ? Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1.f} : c;
            // Head and shoulders, rows counted from the top.
            const float hx = dx, hy = dy + n * 0.12f;
            const float sx = dx / (n * 0.32f), sy = (dy - n * 0.36f) / (n * 0.24f);
            if (hx * hx + hy * hy < (n * 0.17f) * (n * 0.17f) || (sx * sx + sy * sy < 1.f && d < r - 4.f))
                px = ui::palette::kAvatarFigure;
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = static_cast<std::uint8_t>(px.r * 255.f);
            p[1] = static_cast<std::uint8_t>(px.g * 255.f);
            p[2] = static_cast<std::uint8_t>(px.b * 255.f);
            p[3] = 255;
        }
    }
    return engine::Sprite::FromPixels("Avatar" + std::to_string(index), n, n, std::move(rgba));
}

// For clicks that map to one method of one object: the method is a template argument and the
// target a plain pointer. Clicks that need several steps go through OnClick.
template <auto Member, class C>
void Bind(engine::Button& button, C* target) {
    button.onClick += engine::Delegate<>::Bind<Member>(target);
}

// ----- the scene -----

void BuildStage() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->transform().SetPosition(kCameraPosition);
    camera->transform().LookAt(kCameraTarget);
    auto& view = camera->AddComponent<engine::Camera>();
    view.clearFlags = engine::CameraClearFlags::SolidColor;
    view.backgroundColor = ui::palette::kMenuBackdrop;
    view.SetFieldOfView(50.f);

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform().SetEulerAngles({35.f, 25.f, 0.f});
    engine::Light& light = sun->AddComponent<engine::Light>();
    light.color = {1.f, 0.97f, 0.92f, 1.f};
    light.intensity = 1.15f;

    GameObject* stage = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, "Stage");
    stage->transform().SetPosition({kSocketPosition.x, -0.05f, kSocketPosition.z});
    stage->transform().SetLocalScale({1.5f, 0.05f, 1.5f});
    stage->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
        engine::Materials::Create("MenuStage", ui::palette::kMenuStage));
}

// Carries non-owning pointers from one builder to the next while the scene is put together.
// BuildPlayPanel fills nickname, play and quit; BuildMultiplayerPanel fills connect and already
// reads play, so it has to run later.
struct Menu {
    GameObject* root = nullptr;  // the canvas
    MainMenuUIController* ui = nullptr;
    engine::InputField* nickname = nullptr;
    engine::Button* play = nullptr;     // opens the multiplayer panel
    engine::Button* connect = nullptr;  // to the lobby
    engine::Button* quit = nullptr;
};

// The avatar badge at the top of the play panel, the nickname field across it below: the field
// holds the longest nickname of wide letters on one line.
void BuildProfile(GameObject& panel, Menu& menu, IconController& icons, MainIconButton& opener) {
    GameObject& avatar = ui::Place(panel, "Avatar", {0.5f, 1.f}, {0.f, -140.f}, {88.f, 88.f});
    auto& avatarImage = ui::AddImage(avatar, ui::palette::kWhite);
    avatarImage.sprite = AvatarPicture(0);
    opener._iconButton = &avatar.AddComponent<engine::Button>();
    icons._iconImage = &avatarImage;
    ui::TextBox(panel, "AvatarHint", "change", {0.5f, 1.f}, {0.f, -196.f}, {96.f, 20.f}, kNote.Size(15));

    ui::TextBox(panel, "NicknameLabel", "NICKNAME", {0.5f, 1.f}, {0.f, -222.f}, {360.f, 22.f},
                kNote.Size(16).Align(engine::TextAnchor::MiddleLeft).Bold());
    const ui::FieldStyle field{
        .color = ui::palette::kMenuField,
        .text = {.fontSize = 20,
                 .color = ui::palette::kMenuText,
                 .alignment = engine::TextAnchor::MiddleLeft,
                 .richText = false},
        .hintColor = ui::palette::kMenuMuted,
        .characterLimit = static_cast<int>(kMaxNicknameLength),
    };
    engine::InputField& nickname = ui::PlaceInputField(panel, "NicknameField", "Your name", {0.5f, 1.f},
                                                       {0.f, -258.f}, {360.f, 48.f}, field);
    ui::PadText(nickname, kFieldPadding);
    // A click into the field selects the name shown, so that typing replaces it.
    nickname.selectAllOnFocus = true;
    GameObject& selection = ui::Stretch(nickname.gameObject(), "Selection");
    engine::RectTransform& selectionRect = engine::RectTransform::Ensure(selection);
    selectionRect.SetOffsetMin({kFieldPadding - 4.f, 8.f});
    selectionRect.SetOffsetMax({-kFieldPadding + 4.f, -8.f});
    selection.transform().SetSiblingIndex(0);
    engine::Image& highlight = ui::AddImage(selection, ui::palette::kNeutral, false);
    highlight.SetEnabled(false);
    nickname.selectionHighlight = &highlight;
    menu.nickname = &nickname;
}

void BuildPlayPanel(GameObject& canvas, Menu& menu, IconController& icons, MainIconButton& opener) {
    GameObject& panel =
        ui::Panel(canvas, "PlayPanel", {1.f, 0.5f}, {-250.f, 0.f}, {420.f, 640.f}, ui::palette::kMenuPanel);
    engine::Text& title = ui::TextBox(panel, "Title", "SANDBOX SHOOTER", {0.5f, 1.f}, {0.f, -52.f},
                                      {400.f, 56.f}, kHeading.Size(38));
    // Six clicks on the title within 8 s open the hidden diagnostics menu (behind its code).
    title.raycastTarget = true;
    title.gameObject().AddComponent<Korvi::HiddenInformation>();
    BuildProfile(panel, menu, icons, opener);

    menu.play = &ui::PlaceButton(panel, "PlayButton", "PLAY", {0.5f, 1.f}, {0.f, -336.f}, {360.f, 76.f},
                                 Action(ui::palette::kPlay, 34));
    engine::Button& settings =
        ui::PlaceButton(panel, "SettingsButton", "SETTINGS", {0.5f, 1.f}, {0.f, -424.f}, {360.f, 58.f},
                        Action(ui::palette::kNeutral, 24));
    menu.quit = &ui::PlaceButton(panel, "QuitButton", "QUIT", {0.5f, 1.f}, {0.f, -492.f}, {360.f, 58.f},
                                 Action(ui::palette::kNeutral, 24));
    Bind<&MainMenuUIController::ShowSettingsPanel>(settings, menu.ui);

    // Shown by the internet watch while the device is offline.
    ui::TextBox(panel, "Hint", "Drag the character to turn it", {0.5f, 0.f}, {0.f, 34.f}, {380.f, 24.f},
                kNote.Size(16));
    GameObject& notice = ui::Place(panel, "NoInternet", {0.5f, 0.f}, {0.f, 80.f}, {360.f, 64.f});
    ui::AddImage(notice, ui::palette::kDanger, false);
    ui::Label(notice, "No internet connection\nOnline play is unavailable", kHeading);
    notice.SetActive(false);
    menu.ui->_notInternetImage = &notice;
    // While the device is offline the play button is covered: online play cannot start. The watch
    // lies over the play button only (drawn after it), so that it takes the presses on the cover
    // and no others: on the panel it would take every press on the panel's own texts (the title).
    GameObject& watch = ui::Place(panel, "NoInternetWatch", {0.5f, 1.f}, {0.f, -336.f}, {360.f, 76.f});
    GameObject& plug = ui::Cover(watch, "NoInternetPlug", ui::palette::kDim);
    engine::GameObject& sign = ui::Place(plug, "Sign", {0.f, 0.5f}, {38.f, 0.f}, {56.f, 56.f});
    engine::Image& signImage = ui::AddImage(sign, engine::Color::White(), false);
    signImage.sprite = Korvi::UiServices::NoConnectionSprite();
    signImage.preserveAspect = true;
    plug.SetActive(false);
    watch.AddComponent<Korvi::NoInternetPlug>().plug = &plug;
    menu.ui->main_menu = &panel;
}

void BuildShop(GameObject& canvas, GameObject& socket) {
    // Over the preview: dragging inside turns the character.
    GameObject& area = ui::Panel(canvas, "PreviewTouchArea", {kPreviewAnchorX, 0.5f}, {0.f, 10.f},
                                 {300.f, 470.f}, ui::palette::kClear);
    area.AddComponent<PreviewTouchArea>().rotator = socket.GetComponent<RotateObjectOnTouch>();

    GameObject& shop = ui::Panel(canvas, "SkinShop", {kPreviewAnchorX, 0.f}, {0.f, 70.f}, {420.f, 96.f},
                                 ui::palette::kMenuPanel);
    ui::TextBox(shop, "Title", "SKIN SHOP", {0.5f, 1.f}, {0.f, -20.f}, {240.f, 24.f}, kNote.Size(16).Bold());
    engine::Text& name =
        ui::TextBox(shop, "SkinName", "", {0.5f, 0.5f}, {0.f, -10.f}, {260.f, 44.f}, kHeading.Size(28));
    engine::Button& prev = ui::PlaceButton(shop, "Prev", "<", {0.f, 0.5f}, {44.f, 0.f}, {64.f, 64.f},
                                           Action(ui::palette::kNeutral, 34));
    engine::Button& next = ui::PlaceButton(shop, "Next", ">", {1.f, 0.5f}, {-44.f, 0.f}, {64.f, 64.f},
                                           Action(ui::palette::kNeutral, 34));

    auto& changer = shop.AddComponent<SkinChanger>();
    for (const std::string& id : CharacterSkins())
        changer.skins.push_back({id, kPreviewPrefix + id});
    changer.skinsSocket = &socket.transform();
    Bind<&SkinChanger::Prev>(prev, &changer);
    Bind<&SkinChanger::Next>(next, &changer);
    auto& label = shop.AddComponent<SkinNameLabel>();
    label.changer = &changer;
    label.label = &name;
}

void BuildMultiplayerPanel(GameObject& canvas, Menu& menu) {
    GameObject& panel = ui::Panel(canvas, "MultiplayerPanel", {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 340.f},
                                  ui::palette::kMenuSlideIn);
    DefaultMovePanel& slide = ui::Slide(panel, {0.f, 0.f}, {0.f, -560.f}, 0.45f);
    ui::TextBox(panel, "Title", "MULTIPLAYER", {0.5f, 1.f}, {0.f, -48.f}, {500.f, 48.f}, kHeading.Size(34));
    ui::TextBox(panel, "Hint", "Join a room from the lobby, or create your own\non any of the five maps.",
                {0.5f, 1.f}, {0.f, -118.f}, {500.f, 60.f}, kNote.Size(20));
    menu.connect = &ui::PlaceButton(panel, "ConnectButton", "FIND A ROOM", {0.5f, 0.f}, {0.f, 130.f},
                                    {360.f, 70.f}, Action(ui::palette::kPlay, 28));
    engine::Button& back = ui::PlaceButton(panel, "BackButton", "BACK", {0.5f, 0.f}, {0.f, 52.f},
                                           {200.f, 50.f}, Action(ui::palette::kNeutral, 22));
    menu.ui->_playButton = menu.connect;

    engine::Ref<DefaultMovePanel> slideRef(&slide);
    engine::Ref<MainMenuUIController> controller(menu.ui);
    ui::OnClick(*menu.play, *menu.ui, [slideRef, controller] {
        if (MainMenuUIController* c = controller.Get()) c->ShowMultiplayerMenu();
        if (DefaultMovePanel* p = slideRef.Get()) p->Show();
    });
    ui::OnClick(back, *menu.ui, [slideRef, controller] {
        if (DefaultMovePanel* p = slideRef.Get()) p->Hide();
        if (MainMenuUIController* c = controller.Get()) c->ShowMainMenu();
    });
}

// The settings rows: each is one AddSettingsRow (SettingsRows.h) in "Content", top to bottom.
void BuildSettingsRows(GameObject& content) {
    const SettingsRowStyle style{.label = kNote.Size(20).Tint(ui::palette::kMenuText),
                                 .button = Action(ui::palette::kNeutral, 20),
                                 .track = ui::palette::kMenuField,
                                 .fill = ui::palette::kSliderFill};
    AddSliderRow(content, "MasterVolume", "Master volume", 0.f, 1.f, SettingsMenu::MasterVolume(), true,
                 SettingsMenu::SetMasterVolume, style);
    AddSliderRow(content, "MusicVolume", "Music volume", 0.f, 1.f, SettingsMenu::MusicVolume(), true,
                 SettingsMenu::SetMusicVolume, style);
    AddSliderRow(content, "EffectsVolume", "Effects volume", 0.f, 1.f, SettingsMenu::EffectsVolume(), true,
                 SettingsMenu::SetEffectsVolume, style);
    AddQualityRow(content, style);
    AddSliderRow(content, "LookSensitivity", "Look sensitivity", kMinLookSensitivity, kMaxLookSensitivity,
                 SettingsMenu::Sensitivity(), false, SettingsMenu::SetSensitivity, style);
    AddSwitchRow(content, "FrameTime", "Show frame time", SettingsMenu::FrameTimeShown(),
                 SettingsMenu::SetFrameTimeShown, style);
    AddLanguageRow(content, style);
}

void BuildSettingsPanel(GameObject& canvas, Menu& menu) {
    GameObject& panel = ui::Panel(canvas, "SettingsPanel", {0.5f, 0.5f}, {0.f, -140.f}, {620.f, 560.f},
                                  ui::palette::kMenuSlideIn);
    panel.transform().SetLocalScale({0.f, 0.f, 0.f});
    ui::TextBox(panel, "Title", "SETTINGS", {0.5f, 1.f}, {0.f, -44.f}, {560.f, 48.f}, kHeading.Size(34));
    // Room for eight rows of 44 units.
    BuildSettingsRows(ui::Place(panel, "Content", {0.5f, 1.f}, {0.f, -256.f}, {560.f, 352.f}));
    engine::Button& close = ui::PlaceButton(panel, "CloseButton", "CLOSE", {0.5f, 0.f}, {0.f, 52.f},
                                            {200.f, 50.f}, Action(ui::palette::kNeutral, 22));
    Bind<&MainMenuUIController::HideSettingsPanel>(close, menu.ui);
    menu.ui->_settingsPanels = panel.GetComponent<engine::RectTransform>();
}

void BuildIconPanel(GameObject& canvas, IconController& icons, MainIconButton& opener) {
    // Slides in from the right edge over the whole play panel, opaque: nothing of the menu shows
    // through it.
    GameObject& panel =
        ui::Panel(canvas, "IconPanel", {1.f, 0.5f}, {-250.f, 0.f}, {420.f, 640.f}, ui::palette::kMenuField);
    opener._defaultMovePanel = &ui::Slide(panel, {-250.f, 0.f}, {250.f, 0.f}, 0.4f);
    ui::TextBox(panel, "Title", "CHOOSE AVATAR", {0.5f, 1.f}, {0.f, -60.f}, {380.f, 40.f}, kHeading.Size(28));
    for (int i = 0; i < ui::palette::kAvatarCount; ++i) {
        const float x = -120.f + 120.f * static_cast<float>(i % 3);
        const float y = -170.f - 130.f * static_cast<float>(i / 3);
        GameObject& o = ui::Place(panel, "Icon " + std::to_string(i + 1), {0.5f, 1.f}, {x, y}, {96.f, 96.f});
        auto& image = ui::AddImage(o, ui::palette::kWhite);
        auto icon = std::make_shared<SO::IconSO>();
        icon->_index = i;
        icon->_iconSprite = AvatarPicture(i);
        auto& iconButton = o.AddComponent<IconButton>();
        iconButton._iconSO = icon;
        iconButton._button = &o.AddComponent<engine::Button>();
        iconButton._iconImage = &image;
        icons._buttons.push_back(&iconButton);
    }
    opener._exitButton = &ui::PlaceButton(panel, "CloseButton", "CLOSE", {0.5f, 0.f}, {0.f, 120.f},
                                          {200.f, 50.f}, Action(ui::palette::kNeutral, 22));
}

void BuildMainMenu() {
    BuildStage();
    GameObject* socket = GameObject::Create("SkinSocket");
    socket->transform().SetPosition(kSocketPosition);
    socket->transform().SetEulerAngles({0.f, kPreviewYaw, 0.f});
    socket->AddComponent<RotateObjectOnTouch>();

    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    // Everything is wired while the canvas is off, so each part wakes fully configured.
    Menu menu;
    menu.root = GameObject::Create("MainMenuCanvas");
    menu.root->SetActive(false);
    menu.root->AddComponent<engine::Canvas>();
    engine::RectTransform::Ensure(*menu.root);
    ui::ScaleWithScreen(*menu.root);
    menu.ui = &menu.root->AddComponent<MainMenuUIController>();
    auto& icons = menu.root->AddComponent<IconController>();
    auto& opener = menu.root->AddComponent<MainIconButton>();

    BuildPlayPanel(*menu.root, menu, icons, opener);
    BuildShop(*menu.root, *socket);
    // Dims everything below while a slide-in is open.
    GameObject& fade = ui::Cover(*menu.root, "FadeScreen", ui::palette::kDim);
    fade.SetActive(false);
    menu.ui->_fadeScreen = &fade;
    BuildMultiplayerPanel(*menu.root, menu);
    BuildSettingsPanel(*menu.root, menu);
    BuildIconPanel(*menu.root, icons, opener);
    // The frame-time display in the bottom-left corner, while the player has it switched on.
    menu.root->AddComponent<FpsDisplay>().text = &ui::TextBox(
        *menu.root, "FrameTime", "", {0.f, 0.f}, {120.f, 18.f}, {220.f, 24.f},
        kNote.Size(16).Tint(ui::palette::kMenuText).Align(engine::TextAnchor::MiddleLeft).Outlined());

    // The nickname and the way to the lobby.
    auto& main = menu.root->AddComponent<MainMenu>();
    main._uiController = menu.ui;
    main.input_field = menu.nickname;
    menu.nickname->onEndEdit += engine::Delegate<const std::string&>::Bind<&MainMenu::SetName>(&main);
    menu.nickname->onValueChanged += engine::Delegate<const std::string&>::Bind<&MainMenu::OnTyped>(&main);
    Bind<&MainMenu::Connect>(*menu.connect, &main);
    Bind<&MainMenu::ExitGame>(*menu.quit, &main);
    menu.root->AddComponent<MainMenuInternetCheaker>()._uiController = menu.ui;
    // The back key asks before the game quits.
    menu.root->AddComponent<Korvi::QuitMenu>();
    // Above the preview, clear of the play panel and the shop; over every other panel.
    ui::MessagePanel(*menu.root, *menu.root, {0.f, 1.f}, {400.f, -46.f}, {760.f, 76.f}, kMessage);

    menu.root->SetActive(true);
}

}  // namespace

void RegisterMenuScenes() {
    // Leaving a map scene for the hidden menu would drop the player out of the match.
    Korvi::HiddenMenuSettings::Current().scenesWithoutMenu = {"Desert", "Squid_Game", "Land", "Dust",
                                                              "Mansion"};
    for (const std::string& id : CharacterSkins())
        engine::Templates::Register(kPreviewPrefix + id,
                                    [id](GameObject& root) { BuildSkinPreview(root, id); });
    engine::SceneManager::ReplaceScene(kMainMenu, BuildMainMenu, kMainMenuIndex);
    SceneMusic::Install();
}

}  // namespace game::content
