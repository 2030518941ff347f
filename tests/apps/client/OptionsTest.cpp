// The client's command line: what each refused value is answered with (the status scripts see and
// the words a player reads), and what accepted values become.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/client/Options.h"
#include "game/autopilot/Game.h"
#include "platform/engine/system/Environment.h"
#include "platform/engine/system/MachineProbe.h"

namespace client {
namespace {

// The scene list handed to ParseOptions. Its order is the order in which a refused scene name
// lists the choices, so the sample scene, added last, also ends the expected message: "MainMenu,
// ..., Mansion, Sample".
std::vector<std::string> Scenes() {
    std::vector<std::string> scenes = game::PlayableScenes();
    scenes.emplace_back(kSampleScene);
    return scenes;
}

// Runs the parser on a literal argument list. "client" goes in front because argv[0] is the
// program's name and not an option. An empty result means the line was accepted and out was
// filled. A value means the program would end with that text and status. The list holds bare
// pointers, so a string passed through c_str() has to live until the call returns.
std::optional<EarlyExit> Parse(std::initializer_list<const char*> args, Options& out) {
    std::vector<const char*> argv{"client"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), Scenes(), out);
}

// One command line that must be refused. The arguments leave out the program name, the status must
// match exactly, and the text need only be contained in the answer. A row can therefore quote just
// the part it is about, such as the echoed value.
struct Refusal {
    std::vector<const char*> args;
    int status;
    std::string says;  // a part of the one line on stderr
};

// Gives a test a real folder and a real file, for the options that check paths on disk. The
// folder's name holds the process id, so test processes running at the same time do not delete
// each other's files. Within one process the tests run one after another and each gets the folder
// anew.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("client-options-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        file_ = (folder_ / "a-file").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the test body looks at it.
        std::ofstream(file_) << "x";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::string file_;
};

// The expected statuses are plain numbers and not the client's constants, since scripts compare
// the numbers: changing a constant's value must fail here. The status does not follow from the
// kind of mistake alone. An unknown platform is answered with 105, an unknown log level with 2.
TEST_F(OptionsTest, EveryRefusalSaysWhatIsWrongAndWhatIsRight) {
    // Many rows sit just outside a limit: 10000001 is one past the highest frame, and the refused
    // nickname has 17 letters where 16 may pass. Others would slip through a careless conversion:
    // 99999999999 does not fit 32 bits, and port 70000 cut to 16 bits would be 4464, a valid port.
    // "::1:7350" is split at its last colon, so the host found is "::1" and the answer asks for
    // brackets. "<b></b>" has letters only inside tags, and these do not count.
    const std::vector<Refusal> cases = {
        // Frame counts and frame numbers.
        {{"--frames", "-5"},
         105,
         "client: --frames must be a whole number of frames from 1 to 10000000 (got \"-5\")"},
        {{"--frames", "abc"},
         105,
         "--frames must be a whole number of frames from 1 to 10000000 (got \"abc\")"},
        {{"--frames", "0"}, 105, "from 1 to 10000000 (got \"0\")"},
        {{"--frames", "99999999999"}, 105, "from 1 to 10000000 (got \"99999999999\")"},
        {{"--frames", "10000001"}, 105, "(got \"10000001\")"},
        {{"--frames", "1.5"}, 105, "(got \"1.5\")"},
        {{"--frames", ""}, 105, "(got \"\")"},
        {{"--kill-frame", "x"}, 105, "--kill-frame must be a frame number from 1 to 10000000 (got \"x\")"},
        {{"--explode-frame", "0"},
         105,
         "--explode-frame must be a frame number from 1 to 10000000 (got \"0\")"},
        {{"--build-house", "0"}, 105, "--build-house must be a frame number from 1 to 10000000 (got \"0\")"},
        {{"--switch-scene", "Desert", "--switch-frame", "-1"},
         105,
         "--switch-frame must be a frame number from 0 to 10000000 (got \"-1\")"},
        {{"--switch-frame", "5"}, 2, "--switch-frame needs --switch-scene NAME"},
        // Seconds.
        {{"--seconds", "-1"},
         105,
         "--seconds must be a number of seconds above 0 and at most 1e+06, e.g. 30 or 2.5 (got \"-1\")"},
        {{"--seconds", "nan"}, 105, "(got \"nan\")"},
        {{"--seconds", "inf"}, 105, "(got \"inf\")"},
        {{"--seconds", "0"}, 105, "above 0"},
        {{"--fixed-dt", "abc"},
         105,
         "--fixed-dt must be a number of seconds above 0 and at most 1, e.g. 0.02 (got \"abc\")"},
        {{"--fixed-dt", "2"}, 105, "(got \"2\")"},
        // Names from a list.
        {{"--platform", "xbox"},
         105,
         "client: unknown platform \"xbox\"; the platforms are: desktop, editor, android, ios"},
        {{"--log-level", "loud"},
         2,
         "client: unknown log level \"loud\"; the levels are: debug, info, warning, error, none"},
        {{"--scene", "Nope"},
         2,
         "client: unknown scene \"Nope\"; the scenes are: MainMenu, ChoosedMap, Desert, Squid_Game, Land, "
         "Dust, "
         "Mansion, Sample"},
        {{"--switch-scene", "RateMeScene"},
         2,
         "client: unknown scene \"RateMeScene\" for --switch-scene; the scenes are: MainMenu,"},
        // The room server.
        {{"--server", "foo"},
         2,
         "client: --server wants HOST:PORT, e.g. 127.0.0.1:7350 or [::1]:7350; leave it out to play on the "
         "embedded server (got \"foo\")"},
        {{"--server", ""}, 2, "--server wants HOST:PORT"},
        {{"--server", ":7350"}, 2, "--server wants HOST:PORT"},
        {{"--server", "host:"}, 2, "--server wants HOST:PORT"},
        {{"--server", "host:70000"},
         2,
         "client: the port of --server must be a whole number from 1 to 65535 (got \"70000\" in "
         "\"host:70000\")"},
        {{"--server", "host:0"}, 2, "(got \"0\" in \"host:0\")"},
        {{"--server", "host:-1"}, 2, "(got \"-1\" in \"host:-1\")"},
        {{"--server", "host:http"}, 2, "the port of --server"},
        {{"--server", "a_b:7350"},
         2,
         "the host of --server must be a name or an IPv4 address (letters, digits, dots and dashes) or an "
         "IPv6 address in brackets such as [::1] (got \"a_b\" in \"a_b:7350\")"},
        {{"--server", "::1:7350"}, 2, "in brackets such as [::1] (got \"::1\""},
        {{"--server", "[::1:7350"}, 2, "the host of --server"},
        {{"--server", "[]:7350"}, 2, "the host of --server"},
        // Names and files.
        {{"--nickname", ""}, 2, "client: --nickname \"\": a nickname needs at least one letter"},
        {{"--nickname", "1234"}, 2, "a nickname needs at least one letter"},
        {{"--nickname", "<b></b>"}, 2, "a nickname needs at least one letter"},
        {{"--nickname", "ABCDEFGHIJKLMNOPQ"}, 2, "a nickname has at most 16 characters (got 17)"},
        {{"--bots", "11"}, 105, "client: --bots must be a whole number of bots from 0 to 10 (got \"11\")"},
        {{"--bots", "-1"}, 105, "(got \"-1\")"},
        {{"--bots", "many"}, 105, "(got \"many\")"},
        {{"--data", ""}, 2, "--data must name a folder"},
        {{"--screenshot", ""}, 2, "--screenshot must name the PNG file to write, e.g. shot.png (got \"\")"},
        {{"--headless", "--screenshot", "shot.png"},
         2,
         "--screenshot needs a window to draw in: leave out --headless"},
        // Scripted input.
        {{"--press", "Score"}, 2, "client: --press wants BUTTON@FRAME, e.g. Score@300 (got \"Score\")"},
        {{"--press", "@3"}, 2, "--press wants BUTTON@FRAME"},
        {{"--press", "Score@"}, 2, "--press wants BUTTON@FRAME"},
        {{"--press", "Score@-3"},
         2,
         "the frame of --press \"Score@-3\" must be a whole number from 0 to 10000000 (got \"-3\")"},
        {{"--press", "Score@99999999999"}, 2, "(got \"99999999999\")"},
        {{"--click", "1,2"},
         2,
         "client: --click wants X,Y@FRAME in pixels from the top-left, e.g. 640,360@300 (got \"1,2\")"},
        {{"--click", "a,b@3"},
         2,
         "the point of --click \"a,b@3\" must be X,Y in whole pixels from 0 to 32767, e.g. 640,360 (got "
         "\"a,b\")"},
        {{"--click", "640@3"}, 2, "the point of --click"},
        {{"--click", "-1,5@3"}, 2, "the point of --click"},
        {{"--click", "40000,5@3"}, 2, "the point of --click"},
        {{"--type", "Ann"}, 2, "client: --type wants TEXT@FRAME, e.g. Ann@310 (got \"Ann\")"},
        {{"--type", "Ann@x"}, 2, "the frame of --type \"Ann@x\" must be a whole number"},
        {{"--hold", "Space@300"},
         2,
         "client: --hold wants KEY@FROM-TO, e.g. Space@300-600 (got \"Space@300\")"},
        {{"--hold", "Space@300-"}, 2, "--hold wants KEY@FROM-TO"},
        {{"--hold", "Space@x-600"}, 2, "the frame of --hold \"Space@x-600\" must be a whole number"},
        {{"--hold", "Space@300-300"},
         2,
         "the last frame of --hold \"Space@300-300\" must be a whole number after the first, up to 10000000 "
         "(got \"300\")"},
        {{"--hold", "Enter@1-2"}, 2, "--hold knows no key \"Enter\"; the keys are A to Z, 0 to 9, Space"},
        {{"--board", "Helicopter"}, 2, "--board wants VEHICLE@FRAME, e.g. Helicopter@200"},
        {{"--visit", "Front Door Button"}, 2, "--visit wants OBJECT@FRAME, e.g. Front Door Button@200"},
        {{"--mouse", "0,-120"}, 2, "--mouse wants DX,DY@FRAME in pixels right and up, e.g. 0,-120@300"},
        {{"--mouse", "5@3"}, 2, "the movement of --mouse \"5@3\" must be DX,DY in whole pixels"},
        {{"--mouse", "--5,1@3"}, 2, "the movement of --mouse"},
        {{"--mouse", "1,-40000@3"}, 2, "the movement of --mouse"},
        // What the parser itself refuses.
        {{"--bogus"},
         109,
         "client: the client takes no argument \"--bogus\"; its options are listed by --help"},
        {{"extra"}, 109, "takes no argument \"extra\""},
        {{"--frames"}, 114, "client: --frames needs a value: --frames N (see --help)"},
        {{"--server"}, 114, "client: --server needs a value: --server HOST:PORT (see --help)"},
        {{"--press"}, 114, "client: --press needs a value: --press BUTTON@FRAME"},
        {{"--headless=maybe"},
         104,
         "client: --headless is a switch: give it alone, without a value (got \"maybe\")"},
    };
    for (const Refusal& c : cases) {
        // The row's arguments in quotes, added to the failure messages because the whole table
        // runs in one test. The quotes keep an empty argument visible, as in '--frames' ''.
        std::string line;
        for (const char* arg : c.args)
            line += std::string(" '") + arg + "'";
        // Fresh options for each row, so a value read before an earlier refusal cannot influence
        // the next one.
        Options o;
        // Built by hand here because Parse takes an initializer list, which cannot be made from a
        // row's vector.
        std::vector<const char*> argv{"client"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const std::optional<EarlyExit> exit =
            ParseOptions(static_cast<int>(argv.size()), argv.data(), Scenes(), o);
        // This must be an ASSERT, as the lines below read through the optional. A row that is
        // wrongly accepted therefore ends the test, and the rows after it are not tried.
        ASSERT_TRUE(exit.has_value()) << line;
        EXPECT_EQ(exit->status, c.status) << line << ": " << exit->text;
        EXPECT_NE(exit->text.find(c.says), std::string::npos) << line << ": " << exit->text;
        // With start position 0, rfind can match only at index 0, so this checks the prefix
        // without searching the rest. It also catches an empty text, for which the check of the
        // line end below would hold by wraparound.
        EXPECT_EQ(exit->text.rfind("client: ", 0), 0u) << line << ": " << exit->text;
        // The first newline has to be the last character, which proves both that the line is ended
        // and that there is no second one. A text without a newline gives npos and fails too.
        EXPECT_EQ(exit->text.find('\n'), exit->text.size() - 1) << line << ": one line, got " << exit->text;
    }
}

// These refusals quote paths that are known only at run time, so they cannot stand in the table
// above. One names a file where a folder is wanted, the other a picture whose folder is missing.
// Unlike the picture's folder, a missing data folder is accepted, as AcceptedValuesAreRead shows.
TEST_F(OptionsTest, FilesAndFoldersThatCannotBeUsed) {
    // Kept in a named string because the row below stores only the pointer from c_str(). A
    // temporary would be gone before the parser reads it.
    const std::string missing = (folder_ / "no-such-folder" / "shot.png").string();
    // No status per row: both must end with kExitBadValue.
    const struct {
        std::vector<const char*> args;
        std::string says;
    } cases[] = {
        {{"--data", file_.c_str()},
         "--data \"" + file_ + "\" is a file; it must name a folder (made when missing)"},
        {{"--screenshot", missing.c_str()},
         "--screenshot \"" + missing + "\": the folder \"" + (folder_ / "no-such-folder").string() +
             "\" does not exist"},
    };
    for (const auto& c : cases) {
        Options o;
        std::vector<const char*> argv{"client"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const std::optional<EarlyExit> exit =
            ParseOptions(static_cast<int>(argv.size()), argv.data(), Scenes(), o);
        ASSERT_TRUE(exit.has_value()) << c.says;
        EXPECT_EQ(exit->status, kExitBadValue);
        EXPECT_NE(exit->text.find(c.says), std::string::npos) << exit->text;
    }
}

// One command line with nearly every valued option, so it also shows that the options do not
// disturb each other. Several values sit on a limit that is still allowed: 10000000 for --frames,
// 0 for --switch-frame and 1 for --kill-frame. "WARNING" shows that the case of a level's name
// does not matter.
TEST_F(OptionsTest, AcceptedValuesAreRead) {
    Options o;
    // The test does not make this folder, so accepting it means a data folder may be missing when
    // the options are read. The picture does not exist either, but the folder it goes into does.
    const std::string data = (folder_ / "new" / "data").string();
    const std::string shot = (folder_ / "shot.png").string();
    ASSERT_FALSE(Parse({"--frames",       "10000000",
                        "--seconds",      "2.5",
                        "--fixed-dt",     "0.02",
                        "--server",       "[::1]:7350",
                        "--scene",        "Sample",
                        "--switch-scene", "Desert",
                        "--switch-frame", "0",
                        "--kill-frame",   "1",
                        "--platform",     "android",
                        "--log-level",    "WARNING",
                        "--nickname",     "Ann",
                        "--data",         data.c_str(),
                        "--screenshot",   shot.c_str(),
                        "--press",        "Score@300",
                        "--click",        "640,360@301",
                        "--type",         "a@b@0",
                        "--hold",         "w@10-20",
                        "--hold",         "LeftControl@5-6",
                        "--board",        "Helicopter@200",
                        "--visit",        "Front Door Button@250",
                        "--mouse",        "-300,45@260"},
                       o));
    EXPECT_EQ(o.frames, 10000000);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_EQ(o.server, "[::1]:7350");
    EXPECT_EQ(o.scene, "Sample");
    EXPECT_EQ(o.switchScene, "Desert");
    EXPECT_EQ(o.switchFrame, 0);
    EXPECT_EQ(o.killFrame, 1);
    // Not on the command line, so it keeps its default. Since --explode-frame refuses 0, this
    // value cannot come from a player and can stand for "not asked for".
    EXPECT_EQ(o.explodeFrame, 0);
    EXPECT_EQ(o.platform, engine::RuntimePlatform::Android);
    EXPECT_EQ(o.logLevel, engine::LogLevel::Warning);
    EXPECT_TRUE(o.nicknameGiven);
    // All scripted input lands in one list, in the order of the command line and not sorted by
    // frame: the typed text at index 2 has frame 0, behind a click at frame 301. The size is
    // asserted first because the lines below index up to 7.
    ASSERT_EQ(o.script.size(), 8u);
    EXPECT_EQ(o.script[0].kind, Scripted::Kind::Button);
    EXPECT_EQ(o.script[0].payload, "Score");
    EXPECT_EQ(o.script[0].frame, 300);
    EXPECT_EQ(o.script[1].kind, Scripted::Kind::Click);
    EXPECT_FLOAT_EQ(o.script[1].point.x, 640.f);
    EXPECT_FLOAT_EQ(o.script[1].point.y, 360.f);
    EXPECT_EQ(o.script[1].frame, 301);
    // Typed text may hold '@': the frame is after the last one.
    EXPECT_EQ(o.script[2].payload, "a@b");
    // "a@b@0" is cut at its second '@', which leaves "a@b" as the text and 0 as the frame. Frame 0
    // is valid for scripted input.
    EXPECT_EQ(o.script[2].frame, 0);
    EXPECT_EQ(o.script[3].kind, Scripted::Kind::Hold);
    // A lower-case letter names the same key as the capital.
    EXPECT_EQ(o.script[3].key, engine::KeyCode::W);
    EXPECT_EQ(o.script[3].frame, 10);
    // The last frame has to be later than the first: 10-20 passes, while 300-300 is refused in the
    // table above. The next hold, 5-6, is the shortest range that passes.
    EXPECT_EQ(o.script[3].until, 20);
    EXPECT_EQ(o.script[4].key, engine::KeyCode::LeftControl);
    EXPECT_EQ(o.script[5].kind, Scripted::Kind::Board);
    EXPECT_EQ(o.script[5].payload, "Helicopter");
    EXPECT_EQ(o.script[5].frame, 200);
    EXPECT_EQ(o.script[6].kind, Scripted::Kind::Visit);
    // The spaces survive because the whole value arrives as a single argument.
    EXPECT_EQ(o.script[6].payload, "Front Door Button");
    EXPECT_EQ(o.script[6].frame, 250);
    EXPECT_EQ(o.script[7].kind, Scripted::Kind::Mouse);
    // A movement may be negative, since it is relative. A --click point may not: "-1,5@3" is
    // refused above.
    EXPECT_FLOAT_EQ(o.script[7].point.x, -300.f);
    EXPECT_FLOAT_EQ(o.script[7].point.y, 45.f);
    EXPECT_EQ(o.script[7].frame, 260);
}

// The menu's field and the room server keep the same rule: 16 characters (not bytes), a letter.
TEST_F(OptionsTest, NicknamesFollowTheOneRule) {
    // The second name is 16 characters of two bytes each, 32 bytes in all, so a limit counted in
    // bytes would refuse it. The last name has exactly 16 letters, the longest that passes.
    // "<b>Ann</b>" passes because a letter is left once the tags are set aside.
    for (const char* name : {"Ann",
                             "\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96"
                             "\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96",
                             "<b>Ann</b>", "ABCDEFGHIJKLMNOP"}) {
        Options o;
        EXPECT_FALSE(Parse({"--nickname", name}, o)) << name;
        // The name is stored as typed, tags included: the check decides whether it is accepted but
        // does not rewrite it.
        EXPECT_EQ(o.nickname, name);
    }
}

TEST_F(OptionsTest, NothingGivenMeansNoLimitsAndTheEmbeddedServer) {
    Options o;
    ASSERT_FALSE(Parse({}, o));
    // Zero stands for "no limit" here and for the seconds below. Neither can be typed, as --frames
    // 0 and --seconds 0 are refused, so the default cannot be confused with a given value.
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seconds, 0.0);
    EXPECT_EQ(o.fixedDt, 0.0);
    // An empty address selects the embedded server. It comes only from leaving the option out,
    // since --server "" is refused.
    EXPECT_TRUE(o.server.empty());
    EXPECT_FALSE(o.nicknameGiven);
}

TEST_F(OptionsTest, HelpSaysWhereTheSettingsAreAndWhatTheStatusesMean) {
    Options o;
    // Help takes the same way out as a refusal, an EarlyExit with text, but with status 0 so that
    // a script does not see it as a failure.
    const std::optional<EarlyExit> exit = Parse({"--help"}, o);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->status, 0);
    for (const char* part :
         {"$XDG_DATA_HOME/sandbox-shooter/settings.db", "~/.local/share/sandbox-shooter/settings.db",
          "with --data DIR in DIR/settings.db", "SIGTERM", "109 an unknown option",
          "MainMenu, ChoosedMap, Desert"})
        EXPECT_NE(exit->text.find(part), std::string::npos) << part << " in\n" << exit->text;
    // And the file this machine's rule gives.
    const std::string here = engine::DefaultPersistentDataPath(engine::ProcessEnvironment()) + "/settings.db";
    EXPECT_NE(exit->text.find("(here: " + here + ")"), std::string::npos) << exit->text;
}

}  // namespace
}  // namespace client
