// Piece names and the template paths made from them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/sandbox/BuildPieces.h"

namespace game {
namespace {

// Table tests for the string helpers that turn piece names into template paths and back. The first
// table goes from name to piece and preview path; the second goes from path to name and expects
// nullopt for what is not a piece. Both work on plain strings, so no world is set up.
TEST(BuildNames, PiecesAndPreviewsAreFoundByName) {
    struct Case {
        const char* name;
        const char* piece;
        std::optional<std::string> preview;
    };
    const Case cases[] = {
        {"Wall_Wood", "BuildPrefabs/Wall_Wood", "BuildPrefabs/BuildPreviews/Wall_Preview"},
        {"Foundation_Stone", "BuildPrefabs/Foundation_Stone",
         "BuildPrefabs/BuildPreviews/Foundation_Preview"},
        // Only the first "_" ends the kind.
        {"WallDoor_Old_Wood", "BuildPrefabs/WallDoor_Old_Wood",
         "BuildPrefabs/BuildPreviews/WallDoor_Preview"},
        {"Roof_", "BuildPrefabs/Roof_", "BuildPrefabs/BuildPreviews/Roof_Preview"},
        // Without a kind before "_" there is no preview to show.
        {"Wall", "BuildPrefabs/Wall", std::nullopt},
        {"_Wood", "BuildPrefabs/_Wood", std::nullopt},
        {"", "BuildPrefabs/", std::nullopt},
    };
    for (const Case& c : cases) {
        // PiecePath only prepends the prefix and checks nothing: "" gives "BuildPrefabs/", which
        // PieceName refuses in the next test.
        EXPECT_EQ(build::PiecePath(c.name), c.piece) << c.name;
        EXPECT_EQ(build::PreviewPath(c.name), c.preview) << c.name;
    }
}

TEST(BuildNames, OnlyPlainNamesUnderThePrefixArePieces) {
    struct Case {
        const char* path;
        std::optional<std::string> name;
    };
    // The prefix must match exactly, including case and the forward slash, and a non-empty name
    // without a further "/" must follow. Previews share the prefix, so the prefix alone cannot
    // tell a piece.
    const Case cases[] = {
        {"BuildPrefabs/Wall_Wood", "Wall_Wood"},
        {"BuildPrefabs/", std::nullopt},
        {"BuildPrefabs/../Crate", std::nullopt},
        {"BuildPrefabs/BuildPreviews/Wall_Preview", std::nullopt},
        {"BuildPrefabs\\Wall_Wood", std::nullopt},
        {"buildprefabs/Wall_Wood", std::nullopt},
        {"Crate", std::nullopt},
        {"MyPlayer", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build::PieceName(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace game
