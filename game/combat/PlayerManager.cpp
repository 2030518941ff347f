/*
 * Keeps a character's health and death in step between the peer that owns it and the remote
 * copies, and removes props and building pieces the owner looks at. Damage enters through
 * TakeDamage or RpcTakeDamage; both validate it and pass it to ApplyDamage, where only the owner's
 * copy changes current_hp. When that reaches 0 the owner runs Death, reports the kill and sends
 * "Death", and RpcDeath runs the same Death on the other copies. Health changes go out through
 * OnChangeHP and to the HUD text.
 */
#include "game/combat/PlayerManager.h"

#include <climits>
#include <cmath>

#include "framework/audio/Common.h"
#include "game/combat/HudPort.h"
#include "game/combat/Prop.h"
#include "game/combat/SandboxTools.h"
#include "game/combat/WeaponManager.h"
#include "game/common/BotIdentity.h"
#include "game/common/PlayerProperties.h"
#include "game/player/LocalPlayer.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

engine::WorldLocal<engine::Event<const std::string&, const std::string&>> g_localKilled;

// The nickname of a room player; the local client's own name when not in a room.
std::string NicknameOf(std::int32_t actor) {
    // Looks in the room's player list first. An unknown actor while in a room gives an empty name,
    // unless it is the local one.
    net::NetworkClient& client = net::NetworkClient::Current();
    if (const net::Player* player = client.Client().FindPlayer(actor)) return player->nickname;
    if (actor == client.LocalActor() || !client.InRoom()) return client.Client().Nickname();
    return {};
}

bool ValidAmount(float damage) {
    // Zero, negative, infinite and NaN amounts are refused; a negative one would otherwise raise
    // health when subtracted.
    return std::isfinite(damage) && damage > 0.f;
}

}  // namespace

float PlayerManager::DamageCap() {
    const float cap = engine::Settings::Store().GetFloat(kDamageCapKey, kDefaultDamageCap);
    // A stored cap that is zero, negative or not finite falls back to the default, so the limit
    // cannot be switched off through the settings.
    return std::isfinite(cap) && cap > 0.f ? cap : kDefaultDamageCap;
}

std::string PlayerManager::HpText(float hp) {
    if (std::isnan(hp)) return "0";
    // Cuts towards zero: 99.9 shows as "99" and 0.7 as "0". The comparison is done in double
    // because float cannot hold INT_MAX exactly, and converting an out-of-range value to int is
    // undefined.
    const double whole = std::trunc(static_cast<double>(hp));
    if (whole >= static_cast<double>(INT_MAX)) return std::to_string(INT_MAX);
    if (whole <= static_cast<double>(INT_MIN)) return std::to_string(INT_MIN);
    return std::to_string(static_cast<int>(whole));
}

bool PlayerManager::IsOwner() const {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    // A character without a network view counts as owned, which lets the same code run outside a
    // network session.
    return !view || view->IsMine();
}

engine::Event<const std::string&, const std::string&>& PlayerManager::OnLocalKilled() {
    return g_localKilled.Get();
}

std::string PlayerManager::OwnerNickname() const {
    // The name the room knows the owner by: the one the score manager checks the sender against.
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    net::NetworkClient& client = net::NetworkClient::Current();
    return NicknameOf(!view || view->IsMine() ? client.LocalActor() : view->Owner());
}

void PlayerManager::Awake() {
    if (!rig) rig = GetComponent<engine::Rigidbody>();
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!game_manager) game_manager = LocalPlayerPort::Registered();
}

void PlayerManager::Start() {
    // Raised before the owner split, so listeners get the starting health on remote copies as
    // well.
    OnInitHP.Invoke(current_hp);
    if (IsOwner()) {
        ShowHp();
        return;
    }
    // A kinematic body does not respond to forces. HitCharacter in Blast.cpp skips such bodies, so
    // knock-back is left to the owner's copy.
    if (rig) rig->SetIsKinematic(true);
    if (nick_name) {
        nick_name->SetActive(true);
        if (auto* text = nick_name->GetComponentInChildren<engine::Text>(true))
            text->SetText(OwnerNickname());
    }
}

void PlayerManager::Update() {
    if (!IsOwner() || death) return;
    if (engine::Input::GetButtonDown("Remove")) RemoveObject();
}

// Destroys the camera only when it has no parent and is not on this very object; a parented one is
// left to its hierarchy.
void PlayerManager::OnDisable() {
    // The rig was detached for the owner; it goes with the character.
    if (camera && camera->transform().Parent() == nullptr && camera.Get() != &gameObject())
        engine::Destroy(camera.Get());
}

void PlayerManager::ShowHp() const {
    if (!IsOwner()) return;
    Hud* hud = HudPort::Current();
    if (engine::Text* text = hud ? hud->HpText() : nullptr) text->SetText(HpText(current_hp));
}

void PlayerManager::TakeDamage(float damage, const std::string& fromPlayerId) {
    if (!ValidAmount(damage)) return;
    // Local damage above the cap is reduced to it, while RpcTakeDamage drops such a call entirely.
    // With a cap of 100, a hit of 250 takes 100 here and nothing there.
    ApplyDamage(std::fmin(damage, DamageCap()), fromPlayerId);
}

void PlayerManager::RpcTakeDamage(float damage, std::string claimedName, const net::RpcInfo& info) {
    if (!ValidAmount(damage) || damage > DamageCap()) return;
    // A bot's shot is sent by the peer that runs the bot and credits nobody.
    if (claimedName == kBotKiller && ControlsABot(info.sender)) {
        ApplyDamage(damage, kBotKiller);
        return;
    }
    // The claimed name is ignored for everything but a bot's shot: the credit goes to the nickname
    // the room holds for the sender.
    ApplyDamage(damage, NicknameOf(info.sender));
}

void PlayerManager::ApplyDamage(float damage, const std::string& killer) {
    if (IsOwner()) {
        current_hp -= damage;
        if (Hud* hud = HudPort::Current()) hud->ShowBlodWindow();
        ShowHp();
        OnChangeHP.Invoke(current_hp);
        // Later hits on a dead character still lower current_hp, but the death flag keeps the kill
        // from being reported twice.
        if (current_hp <= 0.f && !death) {
            // Death runs first, so handlers of the kill event already find the character marked as
            // dead.
            Death();
            OnLocalKilled().Invoke(killer, OwnerNickname());
            if (auto* view = GetComponent<net::NetworkView>(); view && net::NetworkClient::Current().InRoom())
                view->Rpc("Death", net::msg::RpcTarget::Others);
            if (Hud* hud = HudPort::Current()) {
                hud->HideSpawnMenu();
                hud->RespawnPanelActive();
            }
        }
    }
    if (animator && animator->HasParameter("Damaged")) animator->SetTrigger("Damaged");
}

void PlayerManager::RpcDeath(const net::RpcInfo& info) {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    // Only the peer that owns the character may announce its death. A view with owner 0 accepts no
    // announcement, and the owner's own copy has already run Death.
    if (!view || view->IsMine() || view->Owner() == 0 || info.sender != view->Owner()) return;
    Death();
}

void PlayerManager::Die() {
    Death();
}

void PlayerManager::Death() {
    if (IsDead()) return;
    const bool owner = IsOwner();
    // Only the owner's copy sets death; the counter below goes up on every copy that runs this
    // method. Both are updated before weapons and OnDead listeners react.
    if (owner) death = true;
    ++_deadCount;
    if (!death_audio.empty()) {
        if (auto* source = GetComponent<engine::AudioSource>()) {
            if (auto clip = engine::AudioClip::Load(death_audio))
                Korvi::AudioController::PlayClipOn(*source, clip);
        }
    }
    if (!weapon_manager) weapon_manager = GetComponent<WeaponManager>();
    if (weapon_manager) weapon_manager->OnPlayerDeath();
    // The master-role hand-over listens to OnDead and acts for the locally owned character only.
    OnDead.Invoke();
    if (!owner) return;
    if (animator && animator->HasParameter("death")) animator->SetBool("death", true);
    net::NetworkClient& client = net::NetworkClient::Current();
    // Runs on the owner alone, so one death adds one to the score instead of one per peer.
    if (client.InRoom()) PlayerProperties::AddDeaths(client.LocalActor(), 1);
}

void PlayerManager::AddHp(float count) {
    // The finite check matters because fmin returns the other argument when one is NaN: a NaN
    // count would heal the character to kMaxHp.
    if (death || IsDead() || !std::isfinite(count)) return;
    // If kMaxHp is 100, health 80 plus 50 gives 130 and is cut to 100.
    current_hp = std::fmax(0.f, std::fmin(current_hp + count, kMaxHp));
    OnChangeHP.Invoke(current_hp);
    ShowHp();
}

void PlayerManager::RemoveObject() {
    if (!IsOwner() || death) return;
    const engine::Transform& from = look_camera ? *look_camera : transform();
    // Without a look camera the ray starts 1.6 above the character's origin and follows the
    // character's own forward direction.
    const engine::Vector3 origin =
        look_camera ? from.Position() : from.Position() + engine::Vector3(0.f, 1.6f, 0.f);
    // The ray starts behind the character: its own colliders are not what the player looks at.
    engine::Collider* target = nullptr;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             origin, from.Forward(), kRemoveDistance, propLayer, engine::QueryTriggerInteraction::Ignore)) {
        // Skips the character's own colliders and takes the first other hit, whatever it is. If
        // that one is not tagged "Prop", no prop is removed, even if one lies further along the
        // ray.
        if (!hit.collider || hit.collider->GetComponentInParent<PlayerManager>() == this) continue;
        target = hit.collider;
        break;
    }
    // The tag may sit on a child collider: the prop is the nearest one up the hierarchy.
    if (Prop* prop =
            target && target->gameObject().Tag() == "Prop" ? target->GetComponentInParent<Prop>() : nullptr) {
        // A held prop stops the whole removal: the piece behind it stays too.
        if (prop->take || prop->local_take) return;
        net::NetworkView* view = prop->GetComponent<net::NetworkView>();
        net::NetworkClient& client = net::NetworkClient::Current();
        // Outside a room, or without a view, the prop is destroyed locally. In a room its owner
        // destroys it over the network, and any other peer sends "Remove" instead of destroying an
        // object it does not own.
        if (!view || !client.InRoom()) {
            engine::Destroy(&prop->gameObject());
        } else if (view->IsMine()) {
            client.Destroy(&prop->gameObject());
        } else {
            view->Rpc("Remove", net::msg::RpcTarget::Others);
        }
    }
    // The same press also takes down the building piece on the ray (the build system knows them).
    if (BuildTools* tools = BuildToolsPort::Current())
        tools->RemovePieceOnRay(origin, from.Forward(), kRemoveDistance, build_prefabsLayer, gameObject());
}

}  // namespace game
