// The building pieces ("BuildPrefabs/" + kind + "_" + material), their previews
// ("BuildPrefabs/BuildPreviews/" + kind + "_Preview"), the build system on a map's match-manager
// object, the gravity gun and the construction gun on a character's weapons, and the HUD's build
// menu and build controls.
//
// Pieces stand on a grid of kCell metres. Every piece's origin is the middle of its base; a
// foundation's top is kFoundationHeight above the ground, and a storey is kStorey high. Sockets are
// trigger boxes on one layer per kind of socket, placed where the piece that fits them goes.

#include <memory>
#include <string>
#include <vector>

#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/match/MatchVocabulary.h"
#include "game/sandbox/BuildConstructionGun.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildPreview.h"
#include "game/sandbox/BuildSystem.h"
#include "game/sandbox/BuildVocabulary.h"
#include "game/sandbox/GraviGun.h"
#include "game/ui/GuiManager.h"
#include "game/vehicles/IsInsideObject.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// ----- template values -----
constexpr float kCell = 3.f;               // metres between two foundations
constexpr float kFoundationHeight = 0.6f;  // metres
constexpr float kStorey = 3.f;             // wall height
constexpr float kWallThickness = 0.2f;
constexpr float kFloorThickness = 0.2f;
// Socket triggers are a little smaller than the cell, so that neighbouring ones do not overlap.
constexpr float kSocketInset = 0.4f;
// The preview's bounds are this much smaller than the piece, so that a piece that only touches
// a neighbour does not count as overlapping it.
constexpr float kPreviewInset = 0.1f;
constexpr const char* kBuildSound = "Sounds/Click";
constexpr const char* kGrabSound = "Sounds/Pickup";
constexpr const char* kDropSound = "Sounds/Hit";
// Grab range of the gravity gun (metres): from the third-person camera, a few metres behind the
// character.
constexpr float kGravityRange = 14.f;

struct Box {
    Vector3 center;
    Vector3 size;
};

struct Socket {
    int layer;
    Vector3 position;
    float yaw;
    Box trigger;  // relative to the socket
};

struct PieceKind {
    const char* kind;  // the first part of the name, before "_"
    const char* type;  // BuildPrefabType::Type
    std::vector<Box> parts;
    std::vector<Socket> sockets;
    int socketLayer;  // where its previews snap
    bool foundation;
};

struct Finish {
    const char* name;
    Color color;
};
const Finish kFinishes[] = {
    {"Wood", {0.62f, 0.44f, 0.26f, 1.f}},
    {"Stone", {0.56f, 0.57f, 0.6f, 1.f}},
};

// The sockets a level surface offers at height y: walls on its four edges.
void EdgeWalls(std::vector<Socket>& out, float y) {
    const Box wall{{0.f, kStorey / 2.f, 0.f}, {kCell - kSocketInset, kStorey - kSocketInset, 0.6f}};
    out.push_back({build::kWallSocketLayer, {0.f, y, kCell / 2.f}, 0.f, wall});
    out.push_back({build::kWallSocketLayer, {0.f, y, -kCell / 2.f}, 180.f, wall});
    out.push_back({build::kWallSocketLayer, {kCell / 2.f, y, 0.f}, 90.f, wall});
    out.push_back({build::kWallSocketLayer, {-kCell / 2.f, y, 0.f}, 270.f, wall});
}

// Four neighbours of the same kind on `layer`, their bases at the same height.
void Neighbours(std::vector<Socket>& out, int layer, float height) {
    const Box cell{{0.f, height / 2.f, 0.f}, {kCell - kSocketInset, height, kCell - kSocketInset}};
    for (const Vector3 at : {Vector3{kCell, 0.f, 0.f}, Vector3{-kCell, 0.f, 0.f}, Vector3{0.f, 0.f, kCell},
                             Vector3{0.f, 0.f, -kCell}})
        out.push_back({layer, at, 0.f, cell});
}

// A floor or roof over the cell, a storey above the surface at y.
void Ceiling(std::vector<Socket>& out, float y) {
    out.push_back({build::kFloorSocketLayer,
                   {0.f, y + kStorey, 0.f},
                   0.f,
                   {{0.f, 0.2f, 0.f}, {kCell - kSocketInset, 0.6f, kCell - kSocketInset}}});
}

std::vector<PieceKind> MakeKinds() {
    std::vector<PieceKind> kinds;

    PieceKind foundation{"Foundation",
                         "Foundation",
                         {{{0.f, kFoundationHeight / 2.f, 0.f}, {kCell, kFoundationHeight, kCell}}},
                         {},
                         build::kFoundationSocketLayer,
                         true};
    Neighbours(foundation.sockets, build::kFoundationSocketLayer, kFoundationHeight);
    EdgeWalls(foundation.sockets, kFoundationHeight);
    Ceiling(foundation.sockets, kFoundationHeight);
    foundation.sockets.push_back({build::kStairsSocketLayer,
                                  {0.f, kFoundationHeight, 0.f},
                                  0.f,
                                  {{0.f, 0.15f, 0.f}, {kCell - kSocketInset, 0.3f, kCell - kSocketInset}}});
    kinds.push_back(foundation);

    const float h = kStorey;
    const float t = kWallThickness;
    kinds.push_back(
        {"Wall", "Wall", {{{0.f, h / 2.f, 0.f}, {kCell, h, t}}}, {}, build::kWallSocketLayer, false});
    // A door 1 m wide and 2.2 m high in the middle.
    kinds.push_back({"WallDoor",
                     "Wall",
                     {{{-1.f, h / 2.f, 0.f}, {1.f, h, t}},
                      {{1.f, h / 2.f, 0.f}, {1.f, h, t}},
                      {{0.f, 2.6f, 0.f}, {1.f, 0.8f, t}}},
                     {},
                     build::kWallSocketLayer,
                     false});
    // A window 1 m wide from 1 m to 2.2 m.
    kinds.push_back({"WallWindow",
                     "Wall",
                     {{{-1.f, h / 2.f, 0.f}, {1.f, h, t}},
                      {{1.f, h / 2.f, 0.f}, {1.f, h, t}},
                      {{0.f, 0.5f, 0.f}, {1.f, 1.f, t}},
                      {{0.f, 2.6f, 0.f}, {1.f, 0.8f, t}}},
                     {},
                     build::kWallSocketLayer,
                     false});

    PieceKind floor{"Floor",
                    "Floor",
                    {{{0.f, kFloorThickness / 2.f, 0.f}, {kCell, kFloorThickness, kCell}}},
                    {},
                    build::kFloorSocketLayer,
                    false};
    Neighbours(floor.sockets, build::kFloorSocketLayer, 0.6f);
    EdgeWalls(floor.sockets, kFloorThickness);
    Ceiling(floor.sockets, kFloorThickness);
    kinds.push_back(floor);

    // A flat roof with a little overhang and a ridge along its middle.
    kinds.push_back({"Roof",
                     "Roof",
                     {{{0.f, 0.125f, 0.f}, {kCell + 0.4f, 0.25f, kCell + 0.4f}},
                      {{0.f, 0.4f, 0.f}, {0.4f, 0.3f, kCell + 0.4f}}},
                     {},
                     build::kFloorSocketLayer,
                     false});

    // Six steps from the foundation's top up to the next storey's floor.
    PieceKind stairs{"Stairs", "Stairs", {}, {}, build::kStairsSocketLayer, false};
    constexpr int kSteps = 6;
    const float rise = kStorey / kSteps;
    const float run = (kCell - 0.2f) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const float top = rise * static_cast<float>(i + 1);
        stairs.parts.push_back({{0.f, top / 2.f, -kCell / 2.f + 0.1f + run * (static_cast<float>(i) + 0.5f)},
                                {kCell - 1.f, top, run}});
    }
    kinds.push_back(stairs);

    kinds.push_back({"Fence",
                     "Fence",
                     {{{0.f, 0.55f, 0.f}, {kCell, 1.1f, 0.1f}},
                      {{-kCell / 2.f + 0.05f, 0.6f, 0.f}, {0.12f, 1.2f, 0.12f}},
                      {{kCell / 2.f - 0.05f, 0.6f, 0.f}, {0.12f, 1.2f, 0.12f}}},
                     {},
                     build::kWallSocketLayer,
                     false});
    return kinds;
}

const std::vector<PieceKind>& Kinds() {
    static const std::vector<PieceKind> kinds = MakeKinds();
    return kinds;
}

std::shared_ptr<engine::Material> SharedMaterial(const std::string& name, Color color,
                                                 engine::BlendMode blend = engine::BlendMode::Opaque) {
    if (auto found = engine::Materials::Find(name)) return found;
    return engine::Materials::Create(name, color, engine::MaterialShader::Lit, blend);
}

engine::MeshRenderer& Cube(engine::GameObject& parent, const std::string& name, const Box& box,
                           const std::shared_ptr<engine::Material>& material) {
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    o.transform().SetLocalPosition(box.center);
    o.transform().SetLocalScale(box.size);
    o.AddComponent<engine::MeshFilter>().SetMesh(engine::Primitives::Shared(engine::PrimitiveType::Cube));
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(material);
    return renderer;
}

// The bounds of all the parts of a kind.
Box Extent(const PieceKind& kind) {
    Vector3 lo = kind.parts.front().center - kind.parts.front().size * 0.5f;
    Vector3 hi = kind.parts.front().center + kind.parts.front().size * 0.5f;
    for (const Box& b : kind.parts) {
        lo = Vector3::Min(lo, b.center - b.size * 0.5f);
        hi = Vector3::Max(hi, b.center + b.size * 0.5f);
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// Sockets are found by the previews' rays alone (queries read their own masks, not the layer
// matrix): they take part in no collision, so that still pieces with something parked or lying
// in them cost nothing per step.
void KeepSocketsOutOfCollisions() {
    for (int socket : {build::kFoundationSocketLayer, build::kWallSocketLayer, build::kFloorSocketLayer,
                       build::kStairsSocketLayer}) {
        if (engine::Physics::GetLayerCollisionMask(socket) == 0) continue;
        for (int layer = 0; layer < 32; ++layer)
            engine::Physics::IgnoreLayerCollision(socket, layer);
    }
}

void BuildPiece(engine::GameObject& root, const PieceKind& kind, const Finish& finish) {
    KeepSocketsOutOfCollisions();
    root.SetTag(build::kPieceTag);
    root.SetLayer(build::kPieceLayer);
    // Placed pieces never move: the view carries their creation and removal, and no stream.
    root.AddComponent<net::NetworkView>();
    root.AddComponent<BuildPrefabType>().Type = kind.type;
    const auto material = SharedMaterial(std::string("Build") + finish.name, finish.color);
    for (std::size_t i = 0; i < kind.parts.size(); ++i) {
        const Box& part = kind.parts[i];
        if (i == 0) {
            // The first part's collider is the piece's own (the overlap test reads it).
            auto& box = root.AddComponent<engine::BoxCollider>();
            box.SetCenter(part.center);
            box.SetSize(part.size);
            Cube(root, "Part0", part, material);
            continue;
        }
        engine::MeshRenderer& look = Cube(root, "Part" + std::to_string(i), part, material);
        engine::GameObject& o = look.gameObject();
        o.SetTag(build::kPieceTag);
        o.SetLayer(build::kPieceLayer);
        o.AddComponent<engine::BoxCollider>();  // the unit cube, scaled with its object
    }
    for (std::size_t i = 0; i < kind.sockets.size(); ++i) {
        const Socket& s = kind.sockets[i];
        engine::GameObject& o = engine::Templates::CreateChild(root, "Socket" + std::to_string(i));
        o.SetLayer(s.layer);
        o.transform().SetLocalPosition(s.position);
        o.transform().SetLocalEulerAngles({0.f, s.yaw, 0.f});
        auto& trigger = o.AddComponent<engine::BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetCenter(s.trigger.center);
        trigger.SetSize(s.trigger.size);
    }
}

void BuildPreviewOf(engine::GameObject& root, const PieceKind& kind) {
    root.SetTag(build::kPreviewTag);
    root.SetLayer(build::kPreviewLayer);
    root.AddComponent<BuildPrefabType>().Type = kind.type;
    const auto good =
        SharedMaterial("BuildPreviewGood", {0.25f, 0.95f, 0.35f, 0.45f}, engine::BlendMode::Transparent);
    const auto bad =
        SharedMaterial("BuildPreviewBad", {1.f, 0.2f, 0.15f, 0.45f}, engine::BlendMode::Transparent);
    auto& preview = root.AddComponent<Preview>();
    for (std::size_t i = 0; i < kind.parts.size(); ++i)
        preview.myRend.emplace_back(&Cube(root, "Part" + std::to_string(i), kind.parts[i], bad));
    const Box extent = Extent(kind);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetCenter(extent.center);
    box.SetSize(Vector3::Max(extent.size - Vector3::One() * (2.f * kPreviewInset), Vector3::One() * 0.05f));
    preview.box = &box;
    preview.goodMat = good;
    preview.badMat = bad;
    preview.socketLayer = build::Mask(kind.socketLayer);
    preview.isFoundation = kind.foundation;
}

// What the build menu calls a kind of piece.
std::string MenuCaption(const std::string& kind) {
    if (kind == "WallDoor") return "Door wall";
    if (kind == "WallWindow") return "Window wall";
    return kind;
}

}  // namespace

std::vector<std::string> BuildPieceNames() {
    std::vector<std::string> names;
    for (const PieceKind& kind : Kinds())
        for (const Finish& finish : kFinishes)
            names.push_back(std::string(kind.kind) + "_" + finish.name);
    return names;
}

void RegisterBuildTemplates() {
    RegisterBuildVocabulary();
    for (const PieceKind& kind : Kinds()) {
        for (const Finish& finish : kFinishes) {
            const std::string path = build::PiecePath(std::string(kind.kind) + "_" + finish.name);
            engine::Templates::Register(
                path, [&kind, &finish](engine::GameObject& root) { BuildPiece(root, kind, finish); });
            RegisterNetworkedTemplate(path);
        }
        const std::string name = std::string(kind.kind) + "_";
        engine::Templates::Register(*build::PreviewPath(name),
                                    [&kind](engine::GameObject& root) { BuildPreviewOf(root, kind); });
    }
}

void AttachBuildSystem(engine::GameObject& managerObject) {
    auto& system = managerObject.AddComponent<BuildSystem>();
    // The maps' ground and solid blocks are on the blocking layer (the vehicles' probes read it).
    system.groundLayer = IsInsideObject::kBlockingLayer;
    system.layer = build::Mask(system.groundLayer) | build::Mask(build::kPieceLayer);
    system.buildSound = engine::AudioClip::Load(kBuildSound);
    for (const PieceKind& kind : Kinds())
        for (const Finish& finish : kFinishes)
            system.pieces.emplace(std::string(kind.kind) + "_" + finish.name, kind.type);
}

void AttachSandboxTools(engine::GameObject& character, Weapon& gravityGun, Weapon& constructionGun) {
    // The removal's second ray sees the pieces (and the map's solid blocks in front of them), not
    // the props: one press can take a prop and the piece behind it.
    if (auto* life = character.GetComponent<PlayerManager>())
        life->build_prefabsLayer =
            build::Mask(build::kPieceLayer) | build::Mask(IsInsideObject::kBlockingLayer);
    auto& gun = gravityGun.gameObject().AddComponent<GraviGun>();
    gun.max_distance = kGravityRange;
    // Props stand on the default layer; the map's solid blocks and the pieces stop the grab ray
    // without being grabbed.
    gun.propLayer =
        build::Mask(0) | build::Mask(IsInsideObject::kBlockingLayer) | build::Mask(build::kPieceLayer);
    gun.grab_sound = engine::AudioClip::Load(kGrabSound);
    gun.drop_sound = engine::AudioClip::Load(kDropSound);
    constructionGun.gameObject().AddComponent<ConstructionGun>().floorBuildPrefab = "Foundation_Wood";
}

void AttachBuildHud(engine::GameObject& canvas, engine::GameObject& menu, GuiManager& gui) {
    const ui::TextStyle text = ui::TextStyle{}.Outlined();
    const ui::ButtonStyle button{ui::palette::kHudButton, text};

    // The menu: one row per kind of piece, one button per finish.
    engine::RectTransform::Ensure(menu).SetSizeDelta({460.f, 440.f});
    constexpr float kRow = 36.f;
    constexpr float kTop = -70.f;
    int row = 0;
    for (const PieceKind& kind : Kinds()) {
        const float y = kTop - kRow * static_cast<float>(row++);
        ui::LabelBox(menu, std::string(kind.kind) + "Label", MenuCaption(kind.kind), {0.f, 1.f}, {95.f, y},
                     {150.f, kRow - 4.f}, text.Size(18).Align(engine::TextAnchor::MiddleLeft));
        float x = 230.f;
        for (const Finish& finish : kFinishes) {
            const std::string piece = std::string(kind.kind) + "_" + finish.name;
            engine::Button& b =
                ui::PlaceButton(menu, piece, finish.name, {0.f, 1.f}, {x, y}, {110.f, kRow - 4.f},
                                {ui::palette::kHudButton, text.Size(17)});
            b.onClick.Add([piece, hud = engine::Ref<GuiManager>(gui)] {
                if (hud) hud->Build(piece);
            });
            x += 120.f;
        }
    }

    // While a piece is previewed: turn it (R) and stop (G); the build system shows them.
    engine::GameObject& controls =
        ui::Place(canvas, BuildSystem::kControlsObject, {0.5f, 0.f}, {0.f, 60.f}, {260.f, 56.f});
    ui::PlaceButton(controls, "RotatePreview", "Turn (R)", {0.f, 0.5f}, {62.f, 0.f}, {120.f, 52.f}, button)
        .onClick.Add([] {
            if (BuildSystem* system = BuildSystem::Instance()) system->Rotate();
        });
    ui::PlaceButton(controls, "CancelPreview", "Stop (G)", {1.f, 0.5f}, {-62.f, 0.f}, {120.f, 52.f}, button)
        .onClick.Add([] {
            if (BuildSystem* system = BuildSystem::Instance()) system->CancelBuild();
        });
    controls.SetActive(false);

    // What the build system says (a room full of pieces, a piece without a preview).
    // Above the turn and stop buttons, clear of the stick, the action buttons and the top rows.
    engine::Text& notice = ui::LabelBox(canvas, BuildSystem::kNoticeObject, "", {0.5f, 0.f}, {0.f, 125.f},
                                        {560.f, 40.f}, text.Size(24));
    notice.gameObject().SetActive(false);
}

void AttachGravityButtons(engine::GameObject& mobile, GuiManager& gui) {
    // "Plus" and "Minus" beside "Rotate" and "Freeze": shown with them while a prop is held.
    const char* names[] = {"Plus", "Minus"};
    const char* captions[] = {"Push", "Pull"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& o = ui::Panel(mobile, names[i], {1.f, 0.f}, {-410.f, 50.f + 180.f * i}, {80, 80},
                                          ui::palette::kHudPlate);
        o.AddComponent<engine::OnScreenButton>().buttonName = names[i];
        ui::Label(o, captions[i], ui::TextStyle{}.Outlined());
        o.SetActive(false);
        gui.gravity_buttons.push_back(&o);
    }
}

}  // namespace game::content
