/*
 * Binds two remote-call names to member functions, so that a call arriving under either name runs
 * its handler on the build system or on a placed piece.
 */
#include "game/sandbox/BuildVocabulary.h"

#include "game/common/NetworkNames.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildSystem.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

void RegisterBuildVocabulary() {
    // ConfirmPlace sends under this same constant.
    net::RemoteCalls::Register<BuildSystem>(names::kSpawnBuildObjectMaster,
                                            &BuildSystem::RpcSpawnBuildObjectMaster);
    net::RemoteCalls::Register<BuildPrefabType>(build::kRemoveBuildPrefab,
                                                &BuildPrefabType::RpcRemoveBuildPrefab);
}

}  // namespace game
