/*
 * Checks the way a link travels from Application::OpenURL to the opener held in Platform::Facts(),
 * and the search for the desktop program that finally receives it. The first fixture puts a
 * recording function in the opener's place, so the tests see which links get through and what is
 * logged for the others. The desktop fixture instead starts a real script from a scratch folder
 * and waits for the file it writes. FindExecutable is tested directly, with search paths given as
 * plain strings.
 */
#include "platform/engine/system/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/system/Platform.h"
#include "tests/platform/engine/system/SystemTestSupport.h"

namespace engine {
namespace {

using testing::FakeEnvironment;
using testing::ScratchFolder;
using testing::WorldTest;

// The base class has made its storage current before this constructor body runs, so Facts() is
// reached from within the test's own world.
class OpenUrlTest : public WorldTest {
protected:
    OpenUrlTest() {
        Platform::Facts().urlOpener = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
    }
    std::vector<std::string> opened_;
};

// A link needs one of the schemes http, https or market, in either case, followed by "://" and a
// host. User, port and a bracketed IPv6 host are allowed, but a port alone is no host. Spaces,
// control characters, non-ASCII bytes and over-long links are refused.
TEST_F(OpenUrlTest, OpensOnlyWellFormedWebAndStoreLinks) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // The explicit length 22 in the NUL case is 20 characters of link, the NUL and the 'x'.
    // Without it the string would end at the slash and be an acceptable link.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1&r=%20#top", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"market://details?id=com.sandbox.shooter", true},
        {"https://user@example.com:8443/", true},
        {"http://[::1]:8080/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"ftp://example.com/", false},
        {"", false},
        {"http//x", false},
        {"http:example.com", false},
        {"http://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"://example.com", false},
        {"1http://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nSet-Cookie: x", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\xc3\xa9", false},
        {"https://example.com/" + std::string(kMaxOpenableUrlLength, 'a'), false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // Lines pile up over the whole test, so they are dropped here to make the count below
        // belong to this one link.
        ClearLines();
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << UrlForLog(c.url);
        EXPECT_EQ(ErrorLines().size(), c.accepted ? 0u : 1u) << UrlForLog(c.url);
        for (const std::string& line : ErrorLines()) {
            EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << "a link broke the log line";
            EXPECT_LT(line.size(), 400u);
        }
        if (c.accepted) expected.push_back(c.url);
    }
    // Accepted links arrive unchanged and in order; the upper-case one, for example, is not
    // lowered on the way.
    EXPECT_EQ(opened_, expected);
}

// The log is not cleared between the two calls, so the single line expected at the end means that
// just one of these failures counts as an error.
TEST_F(OpenUrlTest, ReportsWhenNothingOpenedTheLink) {
    Platform::Facts().urlOpener = [](const std::string&) { return false; };
    EXPECT_FALSE(Application::OpenURL("https://example.com"));

    Platform::Facts().urlOpener = nullptr;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST(FindExecutableTest, SearchesThePathButNeverTheWorkingFolder) {
    ScratchFolder scratch;
    const std::string tool = scratch.Sub("tool");
    const std::string plain = scratch.Sub("plain");
    std::ofstream(tool) << "#!/bin/sh\n";
    std::ofstream(plain) << "data\n";
    ::chmod(tool.c_str(), 0700);
    ::chmod(plain.c_str(), 0600);

    // The search gets past a folder that does not exist and an empty entry before it reaches the
    // scratch folder.
    EXPECT_EQ(FindExecutable("tool", "/nonexistent::" + scratch.Path()), tool);
    EXPECT_EQ(FindExecutable("plain", scratch.Path()), std::nullopt) << "not executable";
    EXPECT_EQ(FindExecutable("tool", ""), std::nullopt);
    // A name that already holds a path is taken as it is, even with an empty search path.
    EXPECT_EQ(FindExecutable(tool, ""), tool);

    // Shells read an empty PATH entry as the working folder. Moving to where the tool lies makes
    // such a lookup succeed if it happens. The working folder belongs to the whole process, so it
    // is put back before the scratch folder is removed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
    EXPECT_EQ(FindExecutable("tool", ":/nonexistent"), std::nullopt)
        << "an empty entry searched the working folder";
    std::filesystem::current_path(previous);
}

// The desktop opener runs a real program: a stand-in that records its arguments.
class DesktopOpenerTest : public WorldTest {
protected:
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it. The awaited file therefore appears complete, never half written.
    DesktopOpenerTest() {
        std::ofstream(scratch_.Sub("xdg-open"))
            << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n";
        ::chmod(scratch_.Sub("xdg-open").c_str(), 0700);
    }

    // The stand-in runs detached from us, so its record is awaited; the bound only ends a
    // broken run instead of hanging it.
    std::string AwaitRecord() {
        const std::string record = scratch_.Sub("xdg-open.out");
        // At most 3000 waits of 10 ms, about 30 seconds. If the file never comes, the result is an
        // empty string and the caller's comparison fails.
        for (int i = 0; i < 3000 && !std::filesystem::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScratchFolder scratch_;
};

TEST_F(DesktopOpenerTest, PassesTheLinkAsOneArgumentWithoutAShell) {
    const std::string marker = scratch_.Sub("injected");
    // Each touch would create the marker file if a shell read the link. ${IFS} stands in for the
    // space, because a link with a real space is refused before it reaches the opener.
    const std::string url = "https://example.com/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" + marker +
                            ")&c=`touch${IFS}" + marker + "`'\"|>";
    Platform::Facts().urlOpener =
        MakeDesktopUrlOpener("xdg-open", FakeEnvironment({{"PATH", scratch_.Path()}}));

    ASSERT_TRUE(Application::OpenURL(url));
    // The leading "1" proves that the link was not split. Waiting for the record first also means
    // the program has run by the time the marker is looked for.
    EXPECT_EQ(AwaitRecord(), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the link was run as shell code";
    EXPECT_TRUE(ErrorLines().empty());
}

// Covers a PATH without the program and an environment with no PATH at all. Both make OpenURL
// return false without an error line.
TEST_F(DesktopOpenerTest, DoesNothingWhenTheProgramIsAbsent) {
    ScratchFolder empty;
    Platform::Facts().urlOpener = MakeDesktopUrlOpener("xdg-open", FakeEnvironment({{"PATH", empty.Path()}}));
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    Platform::Facts().urlOpener = MakeDesktopUrlOpener("xdg-open", FakeEnvironment({}));
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(ErrorLines().empty());
}

}  // namespace
}  // namespace engine
