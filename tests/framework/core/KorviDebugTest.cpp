/*
 * Checks what reaches the log from the debug channels and from caught exceptions, and in which
 * form. A channel's information lines depend on an explicit switch, then on the project settings
 * or the kind of build, while warnings and errors pass regardless. Exceptions are turned into one
 * text made of a prefix, the type name, the message and a cleaned trace. The tests compare the
 * captured lines with the expected text.
 */
#include "framework/core/KorviDebug.h"

#include <stdexcept>

#include "framework/core/CatchedException.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::CatchedException;
using Korvi::KorviDebug;
using Korvi::KorviDebugExtensions;

namespace {

class KorviDebugTest : public fwtest::WorldFixture {};

// The loops below cover just the channels listed here, so a new channel has to be added to be
// tested.
constexpr KorviDebug kAllChannels[] = {
    KorviDebug::Game,         KorviDebug::ADS,         KorviDebug::Audio,       KorviDebug::Analytics,
    KorviDebug::AssetBundles, KorviDebug::SceneLoader, KorviDebug::Localization};

TEST_F(KorviDebugTest, DisabledChannelDropsInformationButNotWarningsOrErrors) {
    for (KorviDebug channel : kAllChannels) {
        SCOPED_TRACE(Korvi::EnumName(channel));
        KorviDebugExtensions::SetEnabled(channel, false);
        // Removes the lines of the previous channel, since the count and the indexes below refer
        // to this channel alone.
        log.Clear();
        KorviDebugExtensions::Log(channel, "info");
        KorviDebugExtensions::Warning(channel, "warn");
        KorviDebugExtensions::Error(channel, "err");
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(log.lines[1].level, engine::LogLevel::Error);
    }
}

TEST_F(KorviDebugTest, ExplicitSwitchWinsOverTheSettingsDefault) {
    // Has to be written before the first query, which is what makes the settings load.
    WriteResource("ProjectSettings.json", R"({"scene_loader_debug": true})");
    EXPECT_TRUE(KorviDebugExtensions::IsEnabled(KorviDebug::SceneLoader));
    KorviDebugExtensions::SetEnabled(KorviDebug::SceneLoader, false);
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "hidden");
    EXPECT_EQ(log.Count("hidden"), 0);
    // Clearing removes the explicit choice rather than switching the channel on; the value true
    // from the settings then applies again.
    KorviDebugExtensions::ClearEnabled(KorviDebug::SceneLoader);
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "shown");
    EXPECT_EQ(log.Count("shown", engine::LogLevel::Info), 1);
}

TEST_F(KorviDebugTest, DevelopmentBuildEnablesTheGeneralChannels) {
    engine::Platform::Facts().application.developmentBuild = false;
    EXPECT_FALSE(KorviDebugExtensions::IsEnabled(KorviDebug::Game));
    // The build flag is looked up on each query, so changing it has an effect at once. Neither
    // channel has an explicit switch here, which would take precedence.
    engine::Platform::Facts().application.developmentBuild = true;
    EXPECT_TRUE(KorviDebugExtensions::IsEnabled(KorviDebug::Game));
    EXPECT_FALSE(KorviDebugExtensions::IsEnabled(KorviDebug::Analytics));  // an editor preference only
}

TEST_F(KorviDebugTest, DeviceTagPrefixesEveryLine) {
    KorviDebugExtensions::Error(KorviDebug::SceneLoader, "no scene");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "Korvi SceneLoader \u25BA no scene");
}

TEST_F(KorviDebugTest, EditorTagIsRichText) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Editor;
    // In the editor the tag carries colour and bold markup, while the device form in the test
    // above is plain text.
    EXPECT_EQ(KorviDebugExtensions::Tag(KorviDebug::ADS), "<color=#0CB307><b>Korvi ADS \u25BA </b></color>");
}

TEST_F(KorviDebugTest, LogWithTargetNamesItsType) {
    KorviDebugExtensions::SetEnabled(KorviDebug::Game, true);
    const std::runtime_error target("x");
    KorviDebugExtensions::Log(KorviDebug::Game, target, ": hello");
    // The target is named by its type and not by its message: "x" doesn't appear. The text follows
    // without a separator, so the caller supplies the colon.
    EXPECT_EQ(log.Count("Korvi Game \u25BA std::runtime_error: hello"), 1);
}

TEST_F(KorviDebugTest, DebugToggleWritesEveryChannel) {
    // An explicit "off" on one channel shows that the toggle overrides earlier choices.
    KorviDebugExtensions::SetEnabled(KorviDebug::Audio, false);
    KorviDebugExtensions::SetDebugToggle(true);
    EXPECT_TRUE(KorviDebugExtensions::DebugToggleState());
    for (KorviDebug channel : kAllChannels)
        EXPECT_TRUE(KorviDebugExtensions::IsEnabled(channel));
    // Switching the toggle off resets each channel to "not set" instead of disabling it, so the
    // defaults decide again. The earlier "off" for Audio is not restored.
    KorviDebugExtensions::SetDebugToggle(false);
    EXPECT_FALSE(KorviDebugExtensions::DebugToggleState());
    for (KorviDebug channel : kAllChannels)
        EXPECT_EQ(KorviDebugExtensions::DebugMode(channel), KorviDebugExtensions::kNotSet);
}

TEST_F(KorviDebugTest, CaughtExceptionHasOneRecognisableForm) {
    const CatchedException caught("SafeEvent", std::logic_error("boom"));
    EXPECT_STREQ(caught.what(), "SafeEvent std::logic_error - boom");
    const std::string trace = caught.StackTrace();
    // Takes the last line of the trace. If there is no line break, rfind returns npos and adding 1
    // wraps to 0, so the whole text is compared.
    EXPECT_EQ(trace.substr(trace.rfind('\n') + 1), "^^^");

    CatchedException::Log("SafeEvent", std::logic_error("boom"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, "SafeEvent std::logic_error - boom\n^^^");
}

}  // namespace

namespace fwtest {
// An exception of the framework's own kind carries a stack trace, a source and data.
class TracedError : public Korvi::Exception {
public:
    // Fills the fields that a standard exception doesn't have, so the tests can follow each of
    // them into the wrapper. Just the first trace line has a location in brackets, which shows
    // that cleaning leaves the other one alone.
    TracedError() : Exception("bad") {
        SetStackTrace("at A.B() (at <00000000000000000000000000000000>:0)\nat C.D()");
        SetSource("Module");
        Data()["k"] = "v";
    }
};
}  // namespace fwtest

namespace {

TEST_F(KorviDebugTest, CaughtExceptionCleansTheInnerTrace) {
    const CatchedException caught("Prefix", fwtest::TracedError());
    // The bracketed location is cut from the first line, the second stays as it was, and the
    // closing marker is appended. Source and data are taken over unchanged.
    EXPECT_EQ(caught.StackTrace(), "at A.B()\nat C.D()\n^^^");
    EXPECT_EQ(caught.Source(), "Module");
    EXPECT_EQ(caught.Data().at("k"), "v");
    // The log text is the message line followed by the cleaned trace, and the type name includes
    // its namespace.
    EXPECT_EQ(caught.LogText(), "Prefix fwtest::TracedError - bad\nat A.B()\nat C.D()\n^^^");
}

TEST_F(KorviDebugTest, ThrownNonStandardObjectsAreNamed) {
    try {
        throw 42;
    } catch (...) {
        // No exception object is passed, so the call has to be made inside the handler, where the
        // current exception can still be looked up. An int has a type name but no message, so
        // nothing follows the dash.
        CatchedException::LogCurrent("NextFrameCall");
    }
    EXPECT_EQ(log.Count("NextFrameCall int - "), 1);
}

TEST_F(KorviDebugTest, ChannelExceptionCarriesTheTag) {
    KorviDebugExtensions::Exception(KorviDebug::ADS, "Initialization", std::runtime_error("no sdk"));
    // The channel tag comes first and the usual exception text follows, with the given prefix
    // between tag and type.
    EXPECT_EQ(log.Count("Korvi ADS \u25BA Initialization std::runtime_error - no sdk\n^^^"), 1);
}

}  // namespace
