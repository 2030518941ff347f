#pragma once
// The client's command line: what a run is asked to do, read and checked before anything starts.
// The --help text is written next to each option in Options.cpp.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/PlatformTypes.h"

namespace client {

// --scene opens the renderer's test scene, without the framework.
inline constexpr const char* kSampleScene = "Sample";
inline constexpr std::size_t kMaxNicknameBytes = 32;

// Scripted input at a frame: a virtual button (--press "Score@300"), a left click at a screen
// point (--click "640,360@300", pixels from the top-left, as on a screenshot) or typed text
// (--type "Ann@310").
struct Scripted {
    enum class Kind { Button, Click, Text };
    Kind kind = Kind::Button;
    std::string payload;
    engine::Vector2 point;
    int frame = 0;
};

struct Options {
    bool headless = false;
    bool stats = false;  // the renderer's figures shown from the start
    std::string server;  // host:port, checked; empty: the embedded server
    std::string nickname = "Player";
    bool nicknameGiven = false;  // --nickname was on the command line
    std::string scene;           // empty: start through the framework (InitScene, then MainMenu)
    int frames = 0;
    double seconds = 0.0;
    std::string screenshot;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
    std::string data;
    double fixedDt = 0.0;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    // A scene switch through the framework's loader at a given frame (empty: none).
    std::string switchScene;
    int switchFrame = 0;
    // From this frame on (0: never), the local character is killed once, and its respawn button
    // pressed as soon as it unlocks: the respawn sequence without a player.
    int killFrame = 0;
    int explodeFrame = 0;
    bool autopilot = false;
    std::vector<Scripted> script;  // --press, --click and --type, in that order
};

// Reads the command line into `out`. Returns the exit status to end with at once: 0 after --help,
// 2 (or the command-line parser's own status) with a line on stderr for a bad option; nothing
// when the run goes on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace client
