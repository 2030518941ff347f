#pragma once
// Checks that every quoted #include of the product sources follows the layer order: apps over game
// over framework over platform, platform/engine at the bottom of platform, and the game folders in
// the order that game/README.md declares. Kept apart from the tests so that the rules can be run on a
// small fixture tree as well as on the real one.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// One include that breaks a rule, or a layout fault (an undeclared folder, a missing order line)
// with `line` 0 and an empty `include`.
struct Violation {
    std::string file;  // relative to the root, '/'-separated
    int line = 0;
    std::string include;  // as written between the quotes
    std::string rule;
};

// "file:line: #include "x": rule", the form a compiler uses, so editors can jump to it.
std::string Describe(const Violation& violation);

// The folders of a `Layer order: a < b < c` line, lowest first; `error` says why there are none.
struct LayerOrder {
    std::vector<std::string> folders;
    std::string error;
};

// Finds the one line of the form `Layer order: a < b < c` in the text of game/README.md.
LayerOrder ParseLayerOrder(std::string_view readme);

// Every violation under root/{platform,framework,game,apps}, sorted by file and line.
std::vector<Violation> CheckIncludes(const std::filesystem::path& root);

}  // namespace layout
