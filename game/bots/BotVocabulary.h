#pragma once
// The bots' remote-call handlers ("TakeDamage"(float) and "DestroyEnemy" on BotHealth,
// "InputFire" on BotMotor, "SetAlive" on ActorAlive) for the current world's room service. The
// kit's local operations (its death and hit reactions) and the spawner's start are not reachable.

namespace game::bots {

void RegisterBotVocabulary();

}  // namespace game::bots
