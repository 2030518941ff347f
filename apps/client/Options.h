#pragma once
// The client's command line: what a run is asked to do, read and checked before anything starts.
// The --help text is written next to each option in Options.cpp; a refused value is answered with
// one line that says what is wrong and what would be right.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/PlatformTypes.h"

namespace client {

// --scene opens the renderer's test scene, without the framework.
inline constexpr const char* kSampleScene = "Sample";
// The largest frame number any option takes (--frames, the frame of a scripted input, ...).
inline constexpr int kMaxFrame = 10'000'000;

// Exit statuses of a refused command line. Scripts tell the cases apart by them, so they stay what
// they have always been: the client's own status for a value it reads itself, and the
// command-line parser's statuses where the parser used to refuse the value.
inline constexpr int kExitBadValue = 2;         // a value of the wrong form, or an unknown name
inline constexpr int kExitFlagWithValue = 104;  // a switch (--headless) given a value
inline constexpr int kExitOutOfRange = 105;     // a number outside its range, an unknown platform
inline constexpr int kExitUnknownOption = 109;  // an option or argument the client does not take
inline constexpr int kExitMissingValue = 114;   // an option without its value

// Scripted input at a frame: a virtual button (--press "Score@300"), a left click at a screen
// point (--click "640,360@300", pixels from the top-left, as on a screenshot), typed text
// (--type "Ann@310"), a keyboard key held from one frame to another (--hold "Space@300-600"),
// the local character boarding a vehicle from a frame on (--board "Helicopter@200") or standing
// before a scene object from a frame on, looking at it (--visit "Front Door Button@200"), or a mouse
// movement at a frame (--mouse "0,-120@300", pixels right and up).
struct Scripted {
    enum class Kind { Button, Click, Text, Hold, Board, Visit, Mouse };
    Kind kind = Kind::Button;
    std::string payload;
    engine::Vector2 point;  // Click: the point; Mouse: the movement
    int frame = 0;
    int until = 0;  // Hold: the frame the key is let go
    engine::KeyCode key = engine::KeyCode::None;
};

struct Options {
    bool headless = false;
    bool stats = false;  // the renderer's figures shown from the start
    std::string server;  // host:port, checked; empty: the embedded server
    // host:port the internet check connects to (TCP), checked; empty: no check, the device counts
    // as online
    std::string probe;
    std::string nickname = "Player";
    bool nicknameGiven = false;  // --nickname was on the command line
    std::string scene;           // empty: start through the framework (InitScene, then MainMenu)
    int frames = 0;              // 0: no limit
    double seconds = 0.0;        // 0: no limit
    std::string screenshot;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
    std::string data;
    double fixedDt = 0.0;  // 0: the wall clock
    engine::LogLevel logLevel = engine::LogLevel::Info;
    // A scene switch through the framework's loader at a given frame (empty: none).
    std::string switchScene;
    int switchFrame = 0;
    // From this frame on (0: never), the local character is killed once, and its respawn button
    // pressed as soon as it unlocks: the respawn sequence without a player.
    int killFrame = 0;
    // The "BOTS" of a room made straight into a map (--scene, the headless match); -1: not given.
    int bots = -1;
    int explodeFrame = 0;
    // From this frame on (0: never), the local character builds a small house through the build
    // system's preview (--build-house), or stands facing the room's first building piece
    // (--watch-builds).
    int buildHouseFrame = 0;
    int watchBuildsFrame = 0;
    bool autopilot = false;
    // The analytics collector and remote configuration server (https base address, empty: the
    // project settings'), and the PEM file of its certificate to trust.
    std::string collector;
    std::string collectorCert;
    std::vector<Scripted> script;  // --press, --click, --type, --hold, --board and --visit, in that order
};

// How reading the command line ends the run at once: the exit status and what to print, the usage
// (status 0, for stdout) or one line for a refused option (for stderr).
struct EarlyExit {
    int status = 0;
    std::string text;
};

// Reads the command line into `out`; `scenes` are the names --scene and --switch-scene accept,
// in the order a refusal lists them. Nothing when the run goes on.
std::optional<EarlyExit> ParseOptions(int argc, const char* const* argv,
                                      const std::vector<std::string>& scenes, Options& out);

}  // namespace client
