#pragma once
// The game's names on the room service: remote-call handlers and networked templates. Every
// peer runs the same program, so these strings are binding between peers.

namespace game::names {

// Remote-call handlers that peers may reach (registered in RegisterMatchVocabulary).
inline constexpr const char* kUpdatePlayer = "UpdatePlayer";
inline constexpr const char* kSpawnObjectMaster = "SpawnObjectMaster";
inline constexpr const char* kSpawnBuildObjectMaster = "SpawnBuildObjectMaster";
// Handlers of the vocabulary that only run locally and are deliberately not reachable.
inline constexpr const char* kRespawn = "Respawn";
inline constexpr const char* kUpdatePlayerID = "UpdatePlayerID";

// Templates.
inline constexpr const char* kDefaultSkin = "MyPlayer";
inline constexpr const char* kChatAudio = "[CHAT_AUDIO]";
inline constexpr const char* kPlayerCanvas = "PlayerCanvas";
inline constexpr const char* kBuildPrefabsPrefix = "BuildPrefabs/";

// Scenes.
inline constexpr const char* kChoosedMap = "ChoosedMap";
inline constexpr const char* kDesert = "Desert";
inline constexpr const char* kSquidGame = "Squid_Game";
inline constexpr const char* kLand = "Land";
inline constexpr const char* kDust = "Dust";
inline constexpr const char* kMansion = "Mansion";
inline constexpr int kChoosedMapIndex = 10;
inline constexpr int kDesertIndex = 5;
inline constexpr int kSquidGameIndex = 6;
inline constexpr int kLandIndex = 7;
inline constexpr int kDustIndex = 8;
inline constexpr int kMansionIndex = 9;

// Tags.
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kBotTag = "Bot";
inline constexpr const char* kPlayerCanvasTag = "PlayerCanvas";

}  // namespace game::names
