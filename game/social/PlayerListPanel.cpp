/*
 * Keeps one row object per actor and orders the rows by kills. Adding, removing and refreshing end
 * in SotringPanel, which drops dead handles, sorts the list and copies its order to the scene
 * siblings. Refreshes come from the score source and from room property changes, both connected in
 * Subscribe while the component is enabled. Update turns the P key into showing or hiding _obj,
 * and showing refreshes the counts first.
 */
#include "game/social/PlayerListPanel.h"

#include <algorithm>

#include "game/combat/HudPort.h"
#include "game/common/PropiertiesKeys.h"
#include "game/social/GameInputChat.h"
#include "game/social/SocialHudPort.h"
#include "game/social/StatisticPlayerPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

using PropertiesDelegate = engine::Delegate<const net::event::PlayerPropertiesChanged&>;

}  // namespace

bool PlayerListPanel::HasRow(std::int32_t actor) const {
    // A row already marked for destruction reads null and does not count, so its actor can get a
    // new row at once.
    return std::any_of(
        _statisticPlayerPanels.begin(), _statisticPlayerPanels.end(),
        [actor](const engine::Ref<StatisticPlayerPanel>& row) { return row && row->ID() == actor; });
}

void PlayerListPanel::CreateStartPanel(const std::vector<net::Player>& players) {
    for (const net::Player& player : players) {
        // Rows added earlier in this loop count too, so an actor listed twice in players still
        // gets one row.
        if (HasRow(player.actor)) continue;
        engine::GameObject* parent = _parentPanel.Get();
        engine::GameObject* row =
            parent ? engine::Templates::Instantiate(_panelPrefab, &parent->transform()) : nullptr;
        StatisticPlayerPanel* panel = row ? row->GetComponent<StatisticPlayerPanel>() : nullptr;
        // Covers a null parent, a failed instantiation and a template without the component. An
        // object that was made without the component is destroyed, and the rows added before it
        // stay listed.
        if (!panel) {
            engine::Log::Error("PlayerListPanel: no row template '" + _panelPrefab + "' or no row parent");
            if (row) engine::Destroy(row);
            return;
        }
        // Init sets the actor number and kill count, which HasRow and the sort read, so it comes
        // before the row is listed.
        panel->Init(player);
        _statisticPlayerPanels.emplace_back(panel);
    }
    SotringPanel();
}

void PlayerListPanel::AddPanel(const net::Player& player) {
    CreateStartPanel({player});
}

void PlayerListPanel::RemovePanel(std::int32_t actor) {
    for (const engine::Ref<StatisticPlayerPanel>& row : _statisticPlayerPanels)
        if (row && row->ID() == actor) engine::Destroy(&row->gameObject());
    // The rows just destroyed read null by now, so this call also takes them out of the list.
    SotringPanel();
}

void PlayerListPanel::UpdatePanels() {
    for (const engine::Ref<StatisticPlayerPanel>& row : _statisticPlayerPanels)
        if (row) row->UpdateStatistic();
    SotringPanel();
}

void PlayerListPanel::SotringPanel() {
    // Destroyed rows read null: they leave the list here.
    std::erase_if(_statisticPlayerPanels, [](const engine::Ref<StatisticPlayerPanel>& row) { return !row; });
    // Stable, so rows with equal kills keep their order and do not swap places on each refresh: A
    // 2, B 5, C 2 becomes B, A, C. The comparator dereferences both handles unchecked and relies
    // on the erase above.
    std::stable_sort(
        _statisticPlayerPanels.begin(), _statisticPlayerPanels.end(),
        [](const engine::Ref<StatisticPlayerPanel>& a, const engine::Ref<StatisticPlayerPanel>& b) {
            // Must stay a strict comparison: with >= two equal rows would each come before the
            // other, which std::stable_sort does not allow.
            return a->KillCount() > b->KillCount();
        });
    for (std::size_t i = 0; i < _statisticPlayerPanels.size(); ++i)
        _statisticPlayerPanels[i]->transform().SetSiblingIndex(static_cast<int>(i));
}

void PlayerListPanel::ShowPanel() {
    if (!_obj) return;
    // The scoreboard takes the same middle place.
    if (Hud* hud = HudPort::Current(); hud && hud->PlayersList()) hud->PlayersList()->SetActive(false);
    // Counts and order are brought up to date before the panel becomes visible.
    UpdatePanels();
    _obj->SetActive(true);
}

void PlayerListPanel::HidePanel() {
    if (_obj) _obj->SetActive(false);
}

bool PlayerListPanel::IsShown() const {
    return _obj && _obj->ActiveSelf();
}

std::vector<StatisticPlayerPanel*> PlayerListPanel::GetPanelList() const {
    std::vector<StatisticPlayerPanel*> rows;
    // The pointers are not owned; rows destroyed since the last sort are skipped.
    for (const engine::Ref<StatisticPlayerPanel>& row : _statisticPlayerPanels)
        if (row) rows.push_back(row.Get());
    return rows;
}

void PlayerListPanel::Subscribe(bool on) {
    // Both branches first undo the earlier subscriptions, so calling this twice with true still
    // leaves one of each. Remove finds its entry because the delegate is bound to the same method
    // and object.
    const auto refresh = engine::Delegate<>::Bind<&PlayerListPanel::UpdatePanels>(this);
    // scores_ is a component handle, so a score manager destroyed meanwhile reads null, the cast
    // gives null and Remove is skipped.
    if (StatisticSource* old = dynamic_cast<StatisticSource*>(scores_.Get()))
        old->NeedUpdateStatistic().Remove(refresh);
    scores_ = nullptr;
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerPropertiesChanged -= PropertiesDelegate::Bind<&PlayerListPanel::OnPropertiesChanged>(this);
    if (!on) return;
    if (StatisticSource* scores = StatisticPort::Current()) {
        scores->NeedUpdateStatistic().AddUnique(refresh);
        scores_ = StatisticPort::Registered();
    }
    net.playerPropertiesChanged += PropertiesDelegate::Bind<&PlayerListPanel::OnPropertiesChanged>(this);
}

void PlayerListPanel::OnEnable() {
    Subscribe(true);
}

void PlayerListPanel::OnDisable() {
    Subscribe(false);
}

void PlayerListPanel::OnPropertiesChanged(const net::event::PlayerPropertiesChanged& change) {
    if (!HasRow(change.actor)) return;
    // Other property changes cannot alter what the rows show. One changed count refreshes all
    // rows, since it can move a row past others.
    if (change.changed.Contains(PropiertiesKeys::Kills) || change.changed.Contains(PropiertiesKeys::Deaths))
        UpdatePanels();
}

void PlayerListPanel::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::P)) return;
    // Checks the assigned chat input as well as any other chat field, so a typed p does not flip
    // the panel.
    if ((_chatInput && _chatInput->IsTyping()) || GameInputChat::AnyFieldTyping()) return;
    if (IsShown()) {
        HidePanel();
    } else {
        ShowPanel();
    }
}

}  // namespace game
