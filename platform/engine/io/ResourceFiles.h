#pragma once
// Data resources read by path from the current world's resources folder, as templates,
// settings assets and text tables are found: "LanguageText/Textenglish" finds
// LanguageText/Textenglish.json (or .txt, .xml, .bytes). A path is relative to the root
// and can never leave it: absolute paths, ".." parts, backslashes and NUL are refused with
// an error line. A missing resource is not an error (callers decide whether it matters).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
public:
    // Extensions tried, in this order, after the path as given.
    static constexpr std::string_view kExtensions[] = {".json", ".txt", ".xml", ".bytes"};

    // Sets the current world's resources folder; an empty path restores the build's
    // resources folder (SANDBOX_RESOURCES_DIR). Outside a world: an error line, ignored.
    static void SetRoot(std::filesystem::path root);
    // The current world's resources folder (the build's one outside a world).
    static std::filesystem::path Root();

    // The file that `path` names under the root: the path as given, then with each of
    // kExtensions, first regular file wins. nullopt when none exists or the path is refused.
    static std::optional<std::filesystem::path> Find(std::string_view path);

    // The whole file as bytes in a string (no newline or encoding conversion). nullopt when
    // missing, refused or unreadable (the last two with an error line).
    static std::optional<std::string> LoadText(std::string_view path);
    // The whole file as bytes; same rules as LoadText.
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
    // The file parsed as JSON; a parse error is an error line naming the file and nullopt.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);

    // True when `path` is a relative resource path that stays inside the root.
    static bool IsSafePath(std::string_view path);
};

}  // namespace engine
