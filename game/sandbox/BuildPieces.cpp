/*
 * Converts between piece names and template paths by string work alone, without checking that a
 * template exists.
 */
#include "game/sandbox/BuildPieces.h"

namespace game::build {

std::string PiecePath(std::string_view name) {
    return std::string(kPiecePrefix) + std::string(name);
}

std::optional<std::string> PreviewPath(std::string_view name) {
    // "Wall_Wood" is cut at index 4, which gives "BuildPrefabs/BuildPreviews/Wall_Preview".
    const std::size_t cut = name.find('_');
    if (cut == std::string_view::npos || cut == 0) return std::nullopt;
    return std::string(kPreviewPrefix) + std::string(name.substr(0, cut)) + kPreviewSuffix;
}

std::optional<std::string> PieceName(std::string_view path) {
    const std::string_view prefix = kPiecePrefix;
    if (!path.starts_with(prefix)) return std::nullopt;
    const std::string_view name = path.substr(prefix.size());
    // Preview paths share the piece prefix, but their remainder contains a "/", so they are
    // refused here.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return std::nullopt;
    return std::string(name);
}

}  // namespace game::build
