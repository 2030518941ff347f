/*
 * Walks the sources under the layer folders of a root and reports quoted includes that point where
 * the includer may not reach. CheckIncludes gathers and sorts the files, gets the game folder
 * order from ParseLayerOrder, then passes the lines through QuotedInclude to
 * Checker::CheckInclude. There Resolve turns the written text into path components; the layer
 * table is consulted first, and the platform or game folder rules follow when both ends share a
 * layer. Findings collect in Checker::violations and are sorted at the end. The game order has to
 * be stored before includes are checked, because an unset order turns the game folder rules off.
 */
#include "tests/layout/IncludeOrder.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>

namespace layout {
namespace {

namespace fs = std::filesystem;

// The layers, bottom first, and which layers each one's sources may include (itself among them).
struct LayerRule {
    std::string_view layer;
    std::vector<std::string_view> mayInclude;
};
// CheckIncludes walks exactly these folders and Resolve recognises a path by its first component
// being listed here, so a new layer needs a row before its files are read at all.
const std::vector<LayerRule> kLayers = {
    {"platform", {"platform"}},
    {"framework", {"platform", "framework"}},
    {"game", {"platform", "framework", "game"}},
    {"apps", {"platform", "framework", "game", "apps"}},
};

// Which sibling folders of platform/ each platform folder may include besides itself. engine is
// the bottom: it includes nothing else of platform/. A folder that is not listed stands on engine.
struct PlatformRule {
    std::string_view folder;
    std::vector<std::string_view> mayInclude;
};
// Permissions do not carry over from one row to the next: voice lists engine as well as net,
// although net may itself include engine.
const std::vector<PlatformRule> kPlatformFolders = {
    {"engine", {}},         {"net", {"engine"}}, {"voice", {"engine", "net"}}, {"aikit", {"engine"}},
    {"flight", {"engine"}}, {"ads", {"engine"}}, {"cloud", {"engine"}},        {"store", {"engine"}},
};
// A file directly in platform/ has an empty folder name, matches no row and so gets this list too.
const std::vector<std::string_view> kUnlistedPlatformFolder = {"engine"};

// Compared with the dot and case-sensitively, so a file ending in .H is not picked up.
const std::set<std::string> kSourceExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
constexpr std::string_view kOrderPrefix = "Layer order:";
constexpr std::string_view kOrderExample = "Layer order: common < player < combat < match";

// A path inside the tree as its components: layer, folder, ..., file name.
using Parts = std::vector<std::string>;

// Iterating a path gives its components without separators: game/match/Match.h becomes game,
// match, Match.h. Later checks count and index these parts.
Parts Split(const fs::path& relative) {
    Parts parts;
    for (const auto& part : relative)
        parts.push_back(part.generic_string());
    return parts;
}

std::string Join(const Parts& parts) {
    std::string joined;
    for (const auto& part : parts)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

// The pointer leads into the constant table, so it stays valid after the call; null means the name
// is not a layer.
const LayerRule* FindLayer(std::string_view name) {
    for (const auto& rule : kLayers)
        if (rule.layer == name) return &rule;
    return nullptr;
}

// The folder directly under the layer; empty for a file that lies in the layer's root.
std::string FolderOf(const Parts& parts) {
    // The file name counts as a part: game/Loose.h has two parts and gives an empty folder, while
    // platform/engine/core/World.h gives engine, whatever lies deeper.
    return parts.size() >= 3 ? parts[1] : std::string();
}

std::string_view Trim(std::string_view text) {
    // The carriage return is in the set because Lines cuts at the newline alone and leaves it at
    // the end of a CRLF line.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The views point into the caller's text, which must outlive them. Blank lines are kept so that
// index plus one is the line number: "a\n\nb\n" gives a, an empty line and b, with no extra line
// for the final newline.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The text between the quotes of a `#include "..."` line; nothing for any other line, system
// includes among them.
std::optional<std::string> QuotedInclude(std::string_view line) {
    auto rest = Trim(line);
    // A line commented out with two slashes starts with a slash and drops out here.
    if (rest.empty() || rest.front() != '#') return std::nullopt;
    // Trimming again after the hash accepts spaced forms such as `#  include   "x.h"`.
    rest = Trim(rest.substr(1));
    constexpr std::string_view kInclude = "include";
    if (rest.substr(0, kInclude.size()) != kInclude) return std::nullopt;
    rest = Trim(rest.substr(kInclude.size()));
    if (rest.empty() || rest.front() != '"') return std::nullopt;
    // The search starts behind the opening quote, and whatever follows the closing one is ignored:
    // for `"a.h" // note` close is 4 and the result is a.h.
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(rest.substr(1, close - 1));
}

// Where an include points inside the tree. Includes are written from the root; one that does not
// start with a layer is relative to the includer's folder. Nothing when it leaves the layers.
std::optional<Parts> Resolve(const Parts& includer, const std::string& written) {
    // An empty path has no first component, so the dereference of begin() below depends on this
    // return.
    if (written.empty()) return std::nullopt;
    const fs::path path(written);
    fs::path resolved;
    // A leading layer name wins over a folder of the same name beside the includer.
    if (path.is_relative() && FindLayer(path.begin()->generic_string()) != nullptr) {
        // Normalising works on the text alone, so the target need not exist, and a detour is
        // judged by where it ends: game/../apps/x.h counts as apps/x.h.
        resolved = path.lexically_normal();
    } else if (path.is_relative()) {
        fs::path folder;
        // The loop stops before the file name. For game/common/Peek.cpp and ../match/Match.h the
        // joined path is game/common/../match/Match.h, which normalises to game/match/Match.h.
        for (std::size_t i = 0; i + 1 < includer.size(); ++i)
            folder /= includer[i];
        resolved = (folder / path).lexically_normal();
    } else {
        return std::nullopt;
    }
    Parts parts = Split(resolved);
    // A path that climbs out of the root keeps a leading .. after normalising, which is no layer
    // name.
    if (parts.size() < 2 || FindLayer(parts.front()) == nullptr) return std::nullopt;
    return parts;
}

// A file that does not open yields an empty string; `ok` lets the caller tell that from an empty
// file.
std::string ReadFile(const fs::path& path, bool* ok = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (ok != nullptr) *ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Commas separate the names except before the last: platform, framework and game with no prefix
// give "platform/, framework/ and game/".
std::string ListOf(const std::vector<std::string_view>& layers, std::string_view prefix) {
    std::string list;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (i > 0) list += i + 1 == layers.size() ? " and " : ", ";
        list += std::string(prefix) + std::string(layers[i]) + "/";
    }
    return list;
}

const std::vector<std::string_view>& PlatformAllowed(const std::string& folder) {
    for (const auto& rule : kPlatformFolders)
        if (rule.folder == folder) return rule.mayInclude;
    return kUnlistedPlatformFolder;
}

struct Checker {
    std::optional<std::vector<std::string>> gameOrder;  // unset when game/README.md has no usable line
    std::string orderLine;                              // as it reads in game/README.md, for messages
    std::vector<Violation> violations;

    // Dereferences gameOrder without a test, so it may be called only once the order is set. With
    // common < combat < match, match gives 2; a smaller index means a lower folder.
    std::optional<std::size_t> GameIndex(const std::string& folder) const {
        const auto found = std::find(gameOrder->begin(), gameOrder->end(), folder);
        if (found == gameOrder->end()) return std::nullopt;
        return static_cast<std::size_t>(found - gameOrder->begin());
    }

    void Report(const Parts& from, int line, const std::string& written, std::string rule) {
        violations.push_back({Join(from), line, written, std::move(rule)});
    }

    void CheckInclude(const Parts& from, int line, const std::string& written) {
        const auto to = Resolve(from, written);
        if (!to) return;
        const std::string& fromLayer = from.front();
        const std::string& toLayer = to->front();
        // The lookup cannot be null for sources gathered by CheckIncludes, since their first part
        // is the layer folder they were found in.
        const LayerRule& rule = *FindLayer(fromLayer);
        if (std::find(rule.mayInclude.begin(), rule.mayInclude.end(), toLayer) == rule.mayInclude.end()) {
            Report(
                from, line, written,
                fromLayer + "/ may include only " + ListOf(rule.mayInclude, "") + ", not " + toLayer + "/");
            // One include gives at most one violation, so a forbidden layer is not examined for
            // its folder as well.
            return;
        }
        // Once a lower layer is allowed, any folder in it is: framework may include platform/ads
        // as well as platform/engine.
        if (fromLayer != toLayer) return;
        if (fromLayer == "platform") CheckPlatform(from, line, written, *to);
        if (fromLayer == "game" && gameOrder) CheckGame(from, line, written, *to);
    }

    void CheckPlatform(const Parts& from, int line, const std::string& written, const Parts& to) {
        const std::string fromFolder = FolderOf(from);
        const std::string toFolder = FolderOf(to);
        if (fromFolder == toFolder) return;
        const auto& allowed = PlatformAllowed(fromFolder);
        if (std::find(allowed.begin(), allowed.end(), toFolder) != allowed.end()) return;
        // The includer's own folder is passed by the early return above and is missing from the
        // table, so it is added for the message. For engine, whose row is empty, the list reads
        // "platform/engine/".
        std::vector<std::string_view> mayInclude = {fromFolder};
        mayInclude.insert(mayInclude.end(), allowed.begin(), allowed.end());
        Report(from, line, written,
               "platform/" + fromFolder + "/ may include only " + ListOf(mayInclude, "platform/") +
                   " of platform/, not platform/" + toFolder + "/");
    }

    // Needs gameOrder to be set. With common < combat < match, an include from combat (1) to
    // common (0) passes and one to match (2) is reported.
    void CheckGame(const Parts& from, int line, const std::string& written, const Parts& to) {
        const std::string fromFolder = FolderOf(from);
        const std::string toFolder = FolderOf(to);
        // An undeclared folder is reported once for itself, not for each of its own includes.
        if (!toFolder.empty() && toFolder == fromFolder) return;
        // This catches a target directly in game/, even when the includer lies there too, because
        // the test above does not let two empty folder names match.
        if (toFolder.empty()) {
            Report(from, line, written, Join(to) + " lies outside the game folders of `" + orderLine + "`");
            return;
        }
        const auto toIndex = GameIndex(toFolder);
        if (!toIndex) {
            Report(from, line, written,
                   "game/" + toFolder + "/ is not declared in game/README.md (`" + orderLine + "`)");
            return;
        }
        // An undeclared includer has no place in the order; its folder is reported instead.
        const auto fromIndex = GameIndex(fromFolder);
        if (!fromIndex || *toIndex <= *fromIndex) return;
        Report(from, line, written,
               "game/" + fromFolder + "/ may include only itself and the folders left of it in `" +
                   orderLine + "`, not game/" + toFolder + "/");
    }

    // The set turns many files of one undeclared folder into a single violation, listed by name.
    // Files directly in game/ have no folder to stand for them and are reported one by one.
    void CheckGameFolders(const std::vector<Parts>& gameSources) {
        std::set<std::string> undeclared;
        for (const auto& source : gameSources) {
            const std::string folder = FolderOf(source);
            if (folder.empty()) {
                violations.push_back(
                    {Join(source), 0, "", "game sources belong in a folder declared in game/README.md"});
            } else if (!GameIndex(folder)) {
                undeclared.insert(folder);
            }
        }
        for (const auto& folder : undeclared)
            violations.push_back({"game/" + folder, 0, "",
                                  "declare game/" + folder + " in game/README.md (`" + orderLine + "`)"});
    }
};

}  // namespace

std::string Describe(const Violation& violation) {
    std::string text = violation.file;
    if (violation.line > 0) text.append(":").append(std::to_string(violation.line));
    text += ": ";
    if (!violation.include.empty()) text.append("#include \"").append(violation.include).append("\": ");
    return text + violation.rule;
}

// On failure `error` is set and `folders` stays empty; on success `error` is empty and there is at
// least one folder.
LayerOrder ParseLayerOrder(std::string_view readme) {
    const auto lines = Lines(readme);
    std::vector<std::size_t> found;
    // The prefix must open the trimmed line, so prose that quotes it in mid-sentence does not
    // count, while an indented order line does.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (Trim(lines[i]).substr(0, kOrderPrefix.size()) == kOrderPrefix) found.push_back(i);
    LayerOrder order;
    if (found.empty()) {
        order.error =
            "no line of the form `" + std::string(kOrderExample) + "` (the game folders, lowest first)";
        return order;
    }
    // Two lines could contradict each other, so neither is used; the message gives their numbers
    // counted from 1.
    if (found.size() > 1) {
        order.error = "more than one line starts with `" + std::string(kOrderPrefix) + "` (lines";
        for (const auto index : found)
            order.error.append(" ").append(std::to_string(index + 1));
        order.error += "); keep one";
        return order;
    }
    auto rest = Trim(lines[found.front()]).substr(kOrderPrefix.size());
    std::vector<std::string> folders;
    while (true) {
        const auto bar = rest.find('<');
        const auto name = Trim(rest.substr(0, bar));
        // An empty name comes from `a < < b`, from a trailing `<` or from nothing after the colon.
        // Outer blanks are already trimmed, so a blank found here lies inside the name.
        if (name.empty() || name.find_first_of(" \t/`") != std::string_view::npos) {
            order.error = "line " + std::to_string(found.front() + 1) + ": `" + std::string(name) +
                          "` is not a folder name; write `" + std::string(kOrderExample) + "`";
            return order;
        }
        // A folder named twice would have two places in the order, and GameIndex would see just
        // the first.
        if (std::find(folders.begin(), folders.end(), name) != folders.end()) {
            order.error =
                "line " + std::to_string(found.front() + 1) + ": " + std::string(name) + " is named twice";
            return order;
        }
        folders.emplace_back(name);
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    order.folders = std::move(folders);
    return order;
}

std::vector<Violation> CheckIncludes(const std::filesystem::path& root) {
    Checker checker;
    std::vector<Parts> sources;
    bool anyLayer = false;
    for (const auto& rule : kLayers) {
        std::error_code error;
        const fs::path layer = root / rule.layer;
        // A missing layer is skipped, not reported, so a partial tree can be checked; having none
        // of them is handled after the loop.
        if (!fs::is_directory(layer, error)) continue;
        anyLayer = true;
        // The error_code forms keep the walk from throwing. A failed step ends the loop and is
        // reported below, while the files gathered so far are still checked.
        for (fs::recursive_directory_iterator it(layer, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error)) {
            if (it->is_regular_file(error) && kSourceExtensions.count(it->path().extension().string()) != 0)
                sources.push_back(Split(it->path().lexically_relative(root)));
        }
        if (error)
            checker.violations.push_back({std::string(rule.layer), 0, "", "cannot walk: " + error.message()});
    }
    // Without this a mistyped root would give an empty list and pass for a tree that keeps the
    // rules.
    if (!anyLayer) {
        checker.violations.push_back(
            {root.string(), 0, "",
             "none of platform/, framework/, game/, apps/ is here; is this the source root?"});
        return checker.violations;
    }
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(sources.begin(), sources.end());

    std::vector<Parts> gameSources;
    for (const auto& source : sources)
        if (source.front() == "game") gameSources.push_back(source);
    // A tree without game sources needs no game/README.md.
    if (!gameSources.empty()) {
        bool readable = false;
        const std::string readme = ReadFile(root / "game" / "README.md", &readable);
        const LayerOrder order = ParseLayerOrder(readme);
        if (!readable || !order.error.empty()) {
            // Without the order no game folder can be checked; one line that says so beats one per include.
            std::set<std::string> present;
            for (const auto& source : gameSources)
                if (!FolderOf(source).empty()) present.insert(FolderOf(source));
            std::string folders;
            for (const auto& folder : present)
                folders += (folders.empty() ? "" : ", ") + folder;
            checker.violations.push_back(
                {"game/README.md", 0, "",
                 (readable ? order.error : std::string("cannot be read")) +
                     "; the game folders are not checked until it declares their order (present: " + folders +
                     ")"});
        } else {
            checker.gameOrder = order.folders;
            // The line is rebuilt from the parsed names, which evens out spacing: `Layer
            // order:common<player` is shown as `Layer order: common < player`.
            checker.orderLine = std::string(kOrderPrefix) + " ";
            for (std::size_t i = 0; i < order.folders.size(); ++i)
                checker.orderLine += (i > 0 ? " < " : "") + order.folders[i];
            // Comes after both fields are set, since it looks folders up in one and quotes the
            // other.
            checker.CheckGameFolders(gameSources);
        }
    }

    for (const auto& source : sources) {
        // The text needs a name of its own because Lines returns views into it.
        const std::string text = ReadFile(root / Join(source));
        int number = 0;
        for (const auto line : Lines(text)) {
            ++number;
            if (const auto written = QuotedInclude(line)) checker.CheckInclude(source, number, *written);
        }
    }

    auto& violations = checker.violations;
    // Game faults were added before the include violations, so sorting the sources was not enough.
    // Equal file and line keep the order in which they were found.
    std::stable_sort(violations.begin(), violations.end(), [](const Violation& a, const Violation& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return violations;
}

}  // namespace layout
