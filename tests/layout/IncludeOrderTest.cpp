/*
 * Runs the include checker on small trees written to a temporary folder and on the real source
 * tree, and the order line parser on plain strings. TreeFixture writes a clean tree before a test
 * and deletes it afterwards; a table case lays its own files over that tree, so it states just
 * what differs. The violations must then match the expected ones in number, place and order, with
 * a phrase looked for in each rule. Parser cases touch no files and go straight to
 * ParseLayerOrder. The last test needs SANDBOX_SOURCE_DIR to name the root of the sources.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/layout/IncludeOrder.h"

namespace {

namespace fs = std::filesystem;

// A test name from a case's words: "a game folder" becomes "agamefolder".
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& info) {
    // GoogleTest takes only letters, digits and underscores in a parameter name and wants the
    // names unique, so two cases must not differ in spaces or punctuation alone.
    std::string name;
    for (const char ch : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

std::string Listing(const std::vector<layout::Violation>& violations) {
    std::string text;
    for (const auto& violation : violations)
        text += "  " + layout::Describe(violation) + "\n";
    return text;
}

// A throw-away source tree; every case starts from a small clean tree and adds its own files.
class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, hence the writable string; afterwards `pattern`
        // holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "include-order-XXXXXX").string();
        // A failure leaves SetUp here with root_ still empty, which TearDown checks before it
        // deletes anything.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Needs root_ to be set, as Write resolves its paths against it.
        for (const auto& [path, text] : kCleanTree)
            Write(path, text);
    }
    void TearDown() override {
        // Passing an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }

    // Parent folders are made as needed, and an existing file is replaced, which is how a case
    // swaps game/README.md. The stream is a temporary, so the file is closed and complete when the
    // statement ends.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
    }

    struct File {
        std::string path;
        std::string text;
    };
    // These includes all point down the layers or left in the order common < combat < match. One
    // that broke a rule would add a violation to nearly every case and upset the exact counts.
    static inline const std::vector<File> kCleanTree = {
        {"game/README.md", "# game/\n\nThe folders, lowest first:\n\nLayer order: common < combat < match\n"},
        {"game/common/Types.h", "#pragma once\n#include <string>\n"},
        {"game/combat/Weapon.h", "#pragma once\n#include \"game/common/Types.h\"\n"},
        {"game/match/Match.h",
         "#pragma once\n#include \"game/combat/Weapon.h\"\n#include \"framework/core/Log.h\"\n"},
        {"framework/core/Log.h", "#pragma once\n#include \"platform/engine/core/World.h\"\n"},
        {"platform/engine/core/World.h", "#pragma once\n#include \"platform/engine/math/Vector3.h\"\n"},
        {"platform/engine/math/Vector3.h", "#pragma once\n"},
        {"platform/net/client/Client.h", "#pragma once\n#include \"platform/engine/core/World.h\"\n"},
        {"platform/ads/Banner.h", "#pragma once\n#include \"platform/engine/core/World.h\"\n"},
        {"apps/client/main.cpp",
         "#include \"game/match/Match.h\"\n#include \"platform/net/client/Client.h\"\n"},
    };

    // Stays empty until the temporary folder exists.
    fs::path root_;
};

struct Expected {
    std::string location;  // "file:line", or the file alone for a layout fault
    // Searched for as a substring, so the rest of the message can change without touching the
    // case.
    std::string phrase;    // part of the rule the violation must name
};

struct Case {
    std::string name;
    // A path that is already in the clean tree replaces that file; a new path is added.
    std::vector<std::pair<std::string, std::string>> files;  // written over the clean tree
    // Compared index by index, so a row has to follow the checker's sort: paths as plain strings,
    // then line numbers.
    std::vector<Expected> expected;                          // in file and line order
};

// Test names in CTest show the case, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string Location(const layout::Violation& violation) {
    return violation.line > 0 ? violation.file + ":" + std::to_string(violation.line) : violation.file;
}

const std::vector<Case> kCases = {
    {"the clean tree", {}, {}},
    {"a game folder includes itself and the folders left of it",
     {{"game/match/Round.cpp",
       "#include \"game/match/Match.h\"\n#include \"game/combat/Weapon.h\"\n#include "
       "\"game/common/Types.h\"\n"}},
     {}},
    {"each layer includes the layers below it",
     {{"framework/ui/Panel.cpp", "#include \"framework/core/Log.h\"\n#include \"platform/ads/Banner.h\"\n"},
      {"game/combat/Hit.cpp",
       "#include \"framework/ui/Panel.h\"\n#include \"platform/net/client/Client.h\"\n"},
      {"apps/server/main.cpp", "#include \"apps/client/Options.h\"\n#include \"game/common/Types.h\"\n"}},
     {}},
    {"system includes and other files are not read",
     {{"platform/engine/core/Sys.cpp", "#include <game/match/Match.h>\n"},
      {"platform/engine/core/notes.txt", "#include \"game/match/Match.h\"\n"},
      {"tests/platform/WorldTest.cpp", "#include \"apps/client/Options.h\"\n"},
      {"tools/gen/main.cpp", "#include \"apps/client/Options.h\"\n"},
      {"build-x/gen/Generated.h", "#include \"apps/client/Options.h\"\n"}},
     {}},
    {"a game folder includes a folder right of it",
     {{"game/common/Score.h", "#pragma once\n#include \"game/match/Match.h\"\n"}},
     {{"game/common/Score.h:2", "game/common/ may include only itself and the folders left of it"}}},
    {"the order is the one game/README.md declares",
     {{"game/README.md", "Layer order: match < combat < common\n"}},
     {{"game/combat/Weapon.h:2", "not game/common/"}, {"game/match/Match.h:2", "not game/combat/"}}},
    {"a game folder that game/README.md does not declare",
     {{"game/vehicles/Car.cpp", "#include \"game/vehicles/Car.h\"\n#include \"game/combat/Weapon.h\"\n"}},
     {{"game/vehicles", "declare game/vehicles in game/README.md"}}},
    {"a game include of a folder that game/README.md does not declare",
     {{"game/match/Bots.cpp", "#include \"game/bots/Bot.h\"\n"}},
     {{"game/match/Bots.cpp:1", "game/bots/ is not declared in game/README.md"}}},
    {"a game source outside the game folders",
     {{"game/Loose.h", "#pragma once\n"}},
     {{"game/Loose.h", "folder"}}},
    {"platform includes framework",
     {{"platform/net/client/Log.cpp", "#include \"framework/core/Log.h\"\n"}},
     {{"platform/net/client/Log.cpp:1", "platform/ may include only platform/"}}},
    {"a layer includes one above it",
     {{"platform/ads/Hud.cpp", "#include \"game/match/Match.h\"\n"},
      {"framework/core/Menu.cpp", "#include \"game/match/Match.h\"\n#include \"apps/client/Options.h\"\n"},
      {"game/match/Main.cpp", "#include \"apps/client/Options.h\"\n"}},
     {{"framework/core/Menu.cpp:1", "not game/"},
      {"framework/core/Menu.cpp:2", "not apps/"},
      {"game/match/Main.cpp:1", "game/ may include only platform/, framework/ and game/, not apps/"},
      {"platform/ads/Hud.cpp:1", "not game/"}}},
    {"engine includes a sibling platform folder",
     {{"platform/engine/core/Net.cpp",
       "#include \"platform/net/client/Client.h\"\n#include \"platform/ads/Banner.h\"\n"
       "#include \"platform/flight/Plane.h\"\n"}},
     {{"platform/engine/core/Net.cpp:1", "platform/engine/ may include only platform/engine/ of platform/"},
      {"platform/engine/core/Net.cpp:2", "not platform/ads/"},
      {"platform/engine/core/Net.cpp:3", "not platform/flight/"}}},
    {"a platform folder includes one it does not stand on",
     {{"platform/ads/Sync.cpp", "#include \"platform/net/client/Client.h\"\n"}},
     {{"platform/ads/Sync.cpp:1", "platform/ads/ may include only platform/ads/ and platform/engine/"}}},
    {"relative includes belong to the includer's folder",
     {{"platform/engine/core/Clock.cpp", "#include \"World.h\"\n#include \"../math/Vector3.h\"\n"},
      {"platform/engine/core/Peek.cpp", "#include \"../../net/client/Client.h\"\n"},
      {"game/common/Peek.cpp", "#include \"../match/Match.h\"\n"},
      {"framework/core/Peek.cpp", "#include \"../../game/match/Match.h\"\n"}},
     {{"framework/core/Peek.cpp:1", "not game/"},
      {"game/common/Peek.cpp:1", "not game/match/"},
      {"platform/engine/core/Peek.cpp:1", "not platform/net/"}}},
    {"every source kind is read and every offending line listed",
     {{"platform/engine/io/Store.hpp", "#include \"framework/core/Log.h\"\n"},
      {"platform/engine/io/Store.cc", "#include \"framework/core/Log.h\"\n"},
      {"platform/engine/io/Store.inl",
       "#include \"framework/core/Log.h\"\n// a note\n  #  include   \"game/match/Match.h\"\n"}},
     {{"platform/engine/io/Store.cc:1", "not framework/"},
      {"platform/engine/io/Store.hpp:1", "not framework/"},
      {"platform/engine/io/Store.inl:1", "not framework/"},
      {"platform/engine/io/Store.inl:3", "not game/"}}},
    {"game/README.md without the order line is one clear failure",
     {{"game/README.md", "# game/\n\nSome folders.\n"},
      {"game/common/Peek.cpp", "#include \"game/match/Match.h\"\n"}},
     {{"game/README.md", "no line of the form `Layer order:"}}},
};

// TreeFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class IncludeOrderCases : public TreeFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(IncludeOrderCases, ReportsExactlyTheBrokenRules) {
    const Case& c = GetParam();
    // SetUp has already written the clean tree, so these files win over it.
    for (const auto& [path, text] : c.files)
        Write(path, text);
    const auto violations = layout::CheckIncludes(root_);
    // Must be an ASSERT: the loop below indexes c.expected by the position in `violations`, and a
    // longer list would run past its end.
    ASSERT_EQ(violations.size(), c.expected.size()) << c.name << ":\n" << Listing(violations);
    for (std::size_t i = 0; i < violations.size(); ++i) {
        // EXPECT lets the loop go on, so one run shows all the rows that differ.
        EXPECT_EQ(Location(violations[i]), c.expected[i].location) << Listing(violations);
        EXPECT_NE(violations[i].rule.find(c.expected[i].phrase), std::string::npos)
            << layout::Describe(violations[i]) << "\n  should say: " << c.expected[i].phrase;
    }
}

// ValuesIn makes one test per row, so a new case needs no code beyond its row and a name that
// stays unique in CaseName.
INSTANTIATE_TEST_SUITE_P(Tree, IncludeOrderCases, ::testing::ValuesIn(kCases), CaseName<Case>);

// The clean tree's three game folders are named alphabetically because the checker collects them
// in a set, not in the order they once had. The single violation also shows that the includes
// between them are not judged.
TEST_F(TreeFixture, MissingOrderLineNamesTheFoldersToDeclare) {
    Write("game/README.md", "# game/\n");
    const auto violations = layout::CheckIncludes(root_);
    ASSERT_EQ(violations.size(), 1u) << Listing(violations);
    EXPECT_NE(violations[0].rule.find("(present: combat, common, match)"), std::string::npos)
        << layout::Describe(violations[0]);
}

TEST_F(TreeFixture, ARootWithoutLayersIsAFailureNotACleanTree) {
    // The folder is never created, so no layer is found below it and the checker has to say so
    // instead of returning an empty list.
    const auto violations = layout::CheckIncludes(root_ / "nowhere");
    ASSERT_EQ(violations.size(), 1u) << Listing(violations);
    EXPECT_NE(violations[0].rule.find("source root"), std::string::npos);
}

// A row fills either `folders` or `error`; an empty `error` tells the test to expect success.
struct ParseCase {
    std::string name;
    std::string readme;
    std::vector<std::string> folders;  // empty when an error is expected
    std::string error;                 // part of the error
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// of ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

// In the prose row the first mention of the prefix stands inside a sentence and must not count as
// a second order line. The spacing row has no blank after the colon and ends in CRLF. In the last
// row the blank line is counted, which puts the two order lines at 1 and 3.
const std::vector<ParseCase> kParseCases = {
    {"among prose",
     "# game/\n\nThe `Layer order:` line below is read by a test.\n\n"
     "Layer order: common < player < combat < match < social < ui < menus < content\n\n| folder | what |\n",
     {"common", "player", "combat", "match", "social", "ui", "menus", "content"},
     ""},
    {"spacing and line ends",
     "  Layer order:common<player <  combat  \r\n",
     {"common", "player", "combat"},
     ""},
    {"one folder", "Layer order: common", {"common"}, ""},
    {"no line", "# game/\n\nLayer: common < player\n", {}, "no line of the form"},
    {"an empty name", "Layer order: common < < combat\n", {}, "is not a folder name"},
    {"a path for a name", "Layer order: game/common < game/combat\n", {}, "is not a folder name"},
    {"a name twice", "Layer order: common < combat < common\n", {}, "common is named twice"},
    {"two lines", "Layer order: common < combat\n\nLayer order: combat < common\n", {}, "(lines 1 3)"},
};

class LayerOrderLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LayerOrderLine, Parses) {
    const ParseCase& c = GetParam();
    const auto order = layout::ParseLayerOrder(c.readme);
    // Checked for failing rows too: "a name twice" has read common and combat before it fails, and
    // neither may be left in the result.
    EXPECT_EQ(order.folders, c.folders) << c.name;
    if (c.error.empty()) {
        // Success requires an empty error, not just the right folders, because CheckIncludes
        // decides by the error.
        EXPECT_EQ(order.error, "") << c.name;
    } else {
        EXPECT_NE(order.error.find(c.error), std::string::npos) << c.name << ": " << order.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Readme, LayerOrderLine, ::testing::ValuesIn(kParseCases), CaseName<ParseCase>);

// The real tree: every offending include at once, with the rule it breaks.
TEST(IncludeOrderTree, EveryIncludeFollowsTheLayerOrder) {
    // A wrong root fails here as well, since the checker reports a root without layers as a
    // violation.
    const auto violations = layout::CheckIncludes(SANDBOX_SOURCE_DIR);
    EXPECT_TRUE(violations.empty())
        << violations.size() << " break(s) of the layer order (rules in tests/layout/IncludeOrder.cpp):\n"
        << Listing(violations);
}

}  // namespace
