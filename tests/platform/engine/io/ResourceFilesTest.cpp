/*
 * Resource loading is tested against a small tree written afresh for each test, with decoy files
 * placed just outside the root. Loads give an empty optional both for a missing file and for a
 * refused path; what tells them apart is the error count, which rises by one for a refusal and
 * stays put for a missing file. The root is held per world, so the fixture sets it for its own
 * world and one test switches to another to show that the two don't mix.
 */
#include "platform/engine/io/ResourceFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/platform/engine/io/IoTestSupport.h"

using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.Path() / "res";
        folder_.Write("res/Data/config.json", R"({"first_scene_name": "MainMenu"})");
        folder_.Write("res/Text/hello.txt", "hello\n");
        folder_.Write("res/Plain", "plain");
        folder_.Write("res/Table.xml", "<t/>");
        // Two files share a stem, so that a lookup without extension has to choose; the expected
        // choice is the .json one.
        folder_.Write("res/Both.json", "from json");
        folder_.Write("res/Both.txt", "from txt");
        folder_.Write("res/Empty.txt", "");
        folder_.Write("res/Deep/er/still.bytes", "deep");
        // The length is given because the data starts with a NUL, which would otherwise end the
        // string at once.
        folder_.Write("res/blob.bytes", std::string("\x00\xff\x01\n\r", 5));
        folder_.Write("res/bad.json", R"({"unterminated": )");
        // Next to the root, where an escaping path would land.
        folder_.Write("outside.txt", "secret");
        // This folder's name begins with the root's name, so a check that merely compared path
        // prefixes as text would let it through.
        folder_.Write("res-other/x.txt", "other root");
        Resources::SetRoot(root_);
    }

    iotest::ScratchFolder folder_;
    iotest::LoggedWorld world_;
    std::filesystem::path root_;
};

TEST_F(ResourcesTest, LoadTextByPath) {
    struct Case {
        // A std::string and not a C string, since one case has a NUL in the middle.
        std::string path;
        std::optional<std::string> text;
        bool refused;
    };
    // Refusal depends on the path's form, not on where it leads: "Data/.." stays within the root
    // and is refused all the same, while "..." is an ordinary name that is merely missing.
    // Backslashes are refused even where they are not separators. The last path is 15 bytes long;
    // cut at its NUL it would become "Text/hello", which exists.
    const std::vector<Case> cases = {
        {"Data/config.json", R"({"first_scene_name": "MainMenu"})", false},
        {"Data/config", R"({"first_scene_name": "MainMenu"})", false},
        {"Text/hello", "hello\n", false},
        {"Plain", "plain", false},
        {"Table", "<t/>", false},
        {"Both", "from json", false},
        {"Both.txt", "from txt", false},
        {"Empty", "", false},
        {"Deep/er/still", "deep", false},
        {"./Plain", "plain", false},
        {"missing", std::nullopt, false},
        {"Text/hello.md", std::nullopt, false},
        {"Data", std::nullopt, false},
        {"Data/", std::nullopt, false},
        {"...", std::nullopt, false},
        {"", std::nullopt, true},
        {"/etc/hostname", std::nullopt, true},
        {(folder_.Path() / "outside.txt").string(), std::nullopt, true},
        {"..", std::nullopt, true},
        {"../outside", std::nullopt, true},
        {"../outside.txt", std::nullopt, true},
        {"Data/../../outside", std::nullopt, true},
        {"Data/..", std::nullopt, true},
        {"../res-other/x", std::nullopt, true},
        {"..\\outside", std::nullopt, true},
        {"Text\\hello", std::nullopt, true},
        {std::string("Text/hello\0.txt", 15), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\"");
        const int errorsBefore = world_.Errors();
        EXPECT_EQ(Resources::LoadText(c.path), c.text);
        // Compared before IsSafePath runs, so the count reflects LoadText alone.
        EXPECT_EQ(world_.Errors(), errorsBefore + (c.refused ? 1 : 0));
        EXPECT_EQ(Resources::IsSafePath(c.path), !c.refused);
    }
}

TEST_F(ResourcesTest, LoadBytesKeepsEveryByte) {
    // The line feed and carriage return would expose a read in text mode on platforms that
    // translate line ends.
    const std::vector<std::uint8_t> expected = {0x00, 0xff, 0x01, '\n', '\r'};
    EXPECT_EQ(Resources::LoadBytes("blob"), expected);
    EXPECT_EQ(Resources::LoadBytes("missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadBytes("../outside"), std::nullopt);
    // The single error belongs to "../outside"; the missing file adds none.
    EXPECT_EQ(world_.Errors(), 1);
}

TEST_F(ResourcesTest, LoadJson) {
    struct Case {
        const char* path;
        bool parsed;
        int errors;
    };
    // Text that exists but doesn't parse costs one error, as a refused path does. A missing file
    // yields no value and no error.
    const std::vector<Case> cases = {
        {"Data/config", true, 0}, {"bad", false, 1},     {"Text/hello", false, 1},
        {"Empty", false, 1},      {"missing", false, 0}, {"../outside", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int errorsBefore = world_.Errors();
        std::optional<nlohmann::json> json = Resources::LoadJson(c.path);
        EXPECT_EQ(json.has_value(), c.parsed);
        EXPECT_EQ(world_.Errors(), errorsBefore + c.errors);
    }
    EXPECT_EQ(Resources::LoadJson("Data/config")->value("first_scene_name", ""), "MainMenu");
}

TEST_F(ResourcesTest, RootBelongsToTheWorld) {
    EXPECT_EQ(Resources::Root(), root_);
    {
        engine::WorldLocalStorage other;
        engine::WorldLocalStorage::Scope scope(&other);
        // A fresh world has no root of its own and falls back to the directory fixed at build
        // time.
        EXPECT_EQ(Resources::Root(), std::filesystem::path(SANDBOX_RESOURCES_DIR));
        Resources::SetRoot(folder_.Path() / "res-other");
        EXPECT_EQ(Resources::LoadText("x"), "other root");
        // "Plain" exists only under the fixture's root, so finding it here would mean the worlds
        // share one.
        EXPECT_EQ(Resources::LoadText("Plain"), std::nullopt);
    }
    // The scope has ended, so the fixture's world is current again, its root untouched by the
    // other world's SetRoot.
    EXPECT_EQ(Resources::LoadText("Plain"), "plain");
    Resources::SetRoot("");
    EXPECT_EQ(Resources::Root(), std::filesystem::path(SANDBOX_RESOURCES_DIR));
}

}  // namespace
