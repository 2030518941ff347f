#pragma once
// Building pieces by name. A piece named N ("Wall_Wood": a kind, "_", a variant) is the networked
// template "BuildPrefabs/" + N; its preview is the local template "BuildPrefabs/BuildPreviews/" +
// (N up to its first "_") + "_Preview", shared by the variants of a kind. The layers and tags the
// pieces, their sockets and previews live on are named here too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::build {

inline constexpr const char* kPiecePrefix = "BuildPrefabs/";
inline constexpr const char* kPreviewPrefix = "BuildPrefabs/BuildPreviews/";
inline constexpr const char* kPreviewSuffix = "_Preview";
inline constexpr const char* kPieceTag = "Build_Prefab";
inline constexpr const char* kPreviewTag = "Preview";
// The remote call on a placed piece's view that asks its owner to take it down.
inline constexpr const char* kRemoveBuildPrefab = "RemoveBuildPrefab";

// Layers. Placed pieces stand on their own layer, so that the ground (BuildSystem::groundLayer) is
// told apart from them; each kind of socket has its own, so that a preview's socket ray sees only
// the sockets that fit it. Previews live on the ignore-raycast layer: no ray of the game hits them.
inline constexpr int kPieceLayer = 20;
inline constexpr int kFoundationSocketLayer = 21;
inline constexpr int kWallSocketLayer = 22;
inline constexpr int kFloorSocketLayer = 23;
inline constexpr int kStairsSocketLayer = 24;
inline constexpr int kPreviewLayer = 2;
constexpr std::uint32_t Mask(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

// "BuildPrefabs/" + name.
std::string PiecePath(std::string_view name);
// The preview template of a piece; none when the name has no "_" or starts with one.
std::optional<std::string> PreviewPath(std::string_view name);
// The piece name of a template path: what follows "BuildPrefabs/", when that is a plain name (no
// further "/", nothing empty); none otherwise.
std::optional<std::string> PieceName(std::string_view path);

}  // namespace game::build
