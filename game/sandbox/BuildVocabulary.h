#pragma once
// The remote-call handlers of the sandbox tools for the current world: "SpawnBuildObjectMaster" on
// the build system (the match manager's view) and "RemoveBuildPrefab" on placed pieces.

namespace game {

void RegisterBuildVocabulary();

}  // namespace game
