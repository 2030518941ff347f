// Per-match services on a map's match-manager object: the score manager on its own child object
// with the scene view kScoreViewId, and the scoreboard row template it fills.

#include <cstdint>

#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/match/ScoreManager.h"
#include "game/ui/GameHooks.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

// Scene view id of the score manager on every map (the maps keep 1 for the match manager and
// 10 and up for spawn points).
constexpr std::int32_t kScoreViewId = 2;
constexpr const char* kScoreRow = "ScoreRow";
constexpr float kRowHeight = 34.f;

// One scoreboard line: a button whose first three texts are the name, the kills and the deaths.
void BuildScoreRow(engine::GameObject& root) {
    engine::RectTransform::Ensure(root).SetSizeDelta({520.f, kRowHeight});
    ui::AddImage(root, ui::palette::kScoreRow);
    root.AddComponent<engine::Button>();
    root.AddComponent<engine::LayoutElement>().preferredHeight = kRowHeight;
    struct Cell {
        const char* name;
        float left;   // fraction of the row's width
        float right;  // fraction of the row's width
        engine::TextAnchor alignment;
    };
    const Cell cells[] = {
        {"Name", 0.02f, 0.6f, engine::TextAnchor::MiddleLeft},
        {"Kills", 0.6f, 0.8f, engine::TextAnchor::MiddleCenter},
        {"Deaths", 0.8f, 1.f, engine::TextAnchor::MiddleCenter},
    };
    // Nicknames are shown as typed.
    for (const Cell& cell : cells)
        ui::AddText(ui::Span(root, cell.name, {cell.left, 0.f}, {cell.right, 1.f}), "",
                    ui::TextStyle{.alignment = cell.alignment, .richText = false}.Outlined());
}

}  // namespace

void AttachMatchServices(engine::GameObject& managerObject) {
    if (!engine::Templates::Exists(kScoreRow)) engine::Templates::Register(kScoreRow, BuildScoreRow);
    ScoreManager::RegisterRemoteCalls();

    engine::GameObject* scores = engine::GameObject::Create("ScoreManager");
    scores->transform().SetParent(&managerObject.transform(), false);
    scores->AddComponent<net::NetworkView>(kScoreViewId);
    ScoreManager& manager = scores->AddComponent<ScoreManager>();
    manager.player_button_prefab = kScoreRow;
    AttachSocialServices(managerObject);
    // The small banner during a match: top centre, out of the way of open menus.
    managerObject.AddComponent<Custom::HideAndShowBanner>();
    // The build system: its remote calls arrive on the manager's view.
    AttachBuildSystem(managerObject);
}

}  // namespace game::content
