// The in-match HUD template: the look pad, the joystick, the jump button and every named HUD
// object that gameplay shows and hides, present from the start (hidden where the match starts
// them hidden).

#include <string>

#include "game/combat/JumpButton.h"
#include "game/combat/TouchPad.h"
#include "game/content/ContentParts.h"
#include "game/match/NetworkNames.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "platform/engine/ui/RectTransform.h"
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
    {"Weapons", true, {1.f, 1.f}, {-200, -50}, {260, 60}},
    {"NextWeapon", true, {1.f, 1.f}, {-60, -50}, {70, 60}},
    {"Remove", true, {1.f, 0.f}, {-360, 160}, {80, 80}},
    {"SpawnMenuButton", true, {0.f, 1.f}, {70, -50}, {100, 60}},
};

engine::GameObject& Place(engine::GameObject& parent, const std::string& name, Vector2 anchor,
                          Vector2 position, Vector2 size) {
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    engine::RectTransform& rect = engine::RectTransform::Ensure(o);
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
}

void Label(engine::GameObject& parent, const std::string& text) {
    engine::GameObject& o = engine::Templates::CreateChild(parent, "Text");
    auto& label = o.AddComponent<engine::Text>();
    label.SetText(text);
    label.fontSize = 18;
    label.color = engine::Color::White();
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    engine::RectTransform& rect = engine::RectTransform::Ensure(o);
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
}

}  // namespace

void BuildPlayerCanvas(engine::GameObject& root) {
    root.SetTag(names::kPlayerCanvasTag);
    root.AddComponent<engine::Canvas>();
    engine::RectTransform::Ensure(root);
    const engine::Color panel{0.f, 0.f, 0.f, 0.35f};

    // The look pad covers the right half; the controller and the rig read its axes.
    engine::GameObject& pad = Place(root, "TouchPad", {0.75f, 0.5f}, {0, 0}, {640, 720});
    pad.AddComponent<engine::Image>().color = {0.f, 0.f, 0.f, 0.f};
    auto& touch = pad.AddComponent<TouchPad>();
    touch.horizontalAxisName = "Mouse X";
    touch.verticalAxisName = "Mouse Y";

    engine::GameObject& stick = Place(root, "JoyStick", {0.f, 0.f}, {160, 160}, {200, 200});
    stick.AddComponent<engine::Image>().color = panel;
    auto& joystick = stick.AddComponent<engine::OnScreenJoystick>();
    engine::GameObject& handle = Place(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {80, 80});
    handle.AddComponent<engine::Image>().color = {1.f, 1.f, 1.f, 0.5f};
    joystick.handle = &engine::RectTransform::Ensure(handle);
    joystick.movementRange = 80.f;

    engine::GameObject& jump = Place(root, "Jump", {1.f, 0.f}, {-120, 80}, {100, 100});
    jump.AddComponent<engine::Image>().color = panel;
    jump.AddComponent<engine::Button>();
    jump.AddComponent<JumpButton>();
    Label(jump, "Jump");

    for (const HudItem& item : kItems) {
        engine::GameObject& o = Place(root, item.name, item.anchor, item.position, item.size);
        if (item.size.x > 0.f) {
            o.AddComponent<engine::Image>().color = panel;
            Label(o, item.name);
        }
        const std::string name = item.name;
        if (name == "Aim" || name == "Sit" || name == "Fire" || name == "Reload" || name == "NextWeapon" ||
            name == "Remove")
            o.AddComponent<engine::OnScreenButton>().buttonName = name;
        o.SetActive(item.visible);
    }
    AttachWeaponHud(root);
}

}  // namespace game::content
