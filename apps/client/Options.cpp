/*
 * Turns the command line into an Options value, or into an EarlyExit holding a status and the text
 * to show. CLI11 splits the arguments, but numbers, scripted input and names mostly arrive as
 * plain text and are checked here, so that refusals share one wording. ParseOptions parses
 * everything first, then converts and checks group by group, and the first problem ends it. The
 * helpers that check a value return nothing on success and a refusal otherwise. Since the checks
 * run after the whole parse, the order of options on the command line does not matter to rules
 * that involve two of them.
 */
#include "apps/client/Options.h"

#include "platform/engine/system/UrlOpener.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "game/autopilot/Game.h"
#include "platform/engine/system/Environment.h"
#include "platform/engine/system/MachineProbe.h"

namespace client {
namespace {

// ParserRefusal compares CLI11's exit codes with these constants and passes the same numbers on as
// the process status. A CLI11 release that renumbered its codes would stop the build here, before
// the statuses listed in Epilog became untrue.
static_assert(kExitOutOfRange == static_cast<int>(CLI::ExitCodes::ValidationError));
static_assert(kExitUnknownOption == static_cast<int>(CLI::ExitCodes::ExtrasError));
static_assert(kExitMissingValue == static_cast<int>(CLI::ExitCodes::ArgumentMismatch));
static_assert(kExitFlagWithValue == static_cast<int>(CLI::ExitCodes::ConversionError));

// The largest pixel coordinate of --click.
constexpr int kMaxPixel = 32767;
// The longest run --seconds allows, and the longest step --fixed-dt allows.
constexpr double kMaxSeconds = 1'000'000.0;
constexpr double kMaxFixedDt = 1.0;

// ParseOptions accepts exactly these names and then maps them to a RuntimePlatform. A name added
// here also needs its own branch there, or it would silently run as Desktop.
constexpr const char* kPlatforms[] = {"desktop", "editor", "android", "ios"};
// Used only for the text of the refusal; engine::ParseLogLevel decides what is accepted, so the
// two have to be kept in step.
constexpr const char* kLogLevels[] = {"debug", "info", "warning", "error", "none"};

// The quotes make an empty or space-padded value visible in a message. Nothing inside the text is
// escaped.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A template so that it takes both the vector of scene names and the constant arrays above. The
// separator goes in before every name but the first: "desktop, editor, android, ios".
template <class Names>
std::string JoinNames(const Names& names) {
    std::string joined;
    for (const auto& name : names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

// Only builds the result; printing and exiting are left to whoever receives it. The line break is
// added here, so callers pass their text without one.
EarlyExit Refuse(int status, const std::string& text) {
    return {status, "client: " + text + "\n"};
}

// A whole number in [min, max]; nothing for anything else (signs, spaces, fractions, overflow).
std::optional<int> WholeNumber(std::string_view text, int min, int max) {
    int value = 0;
    // from_chars ignores the locale, skips no leading spaces and takes no plus sign, which makes
    // it stricter than the stream or strtol readers.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking `end` refuses trailing text: "2.5" stops at the dot and "30x" at the x, although
    // both begin with a valid number. Overflow arrives as an error code.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // A value such as "-5" does parse, and it is this range check that turns it away, because the
    // callers here pass a `min` of 0 or more.
    if (value < min || value > max) return std::nullopt;
    return value;
}

// A finite number above 0 and at most `max`.
std::optional<double> PositiveNumber(std::string_view text, double max) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan". NaN fails both comparisons that follow, so only
    // isfinite keeps it out. Exponents are accepted: "1e3" is 1000.
    if (!std::isfinite(value) || value <= 0.0 || value > max) return std::nullopt;
    return value;
}

// A frame option read as text, so that every refusal can say the same plain thing.
struct FrameOption {
    const char* name;
    const char* what;  // "a whole number of frames", "a frame number"
    int min;
    std::string text;
    // Points into the Options being filled. It is written only after the text passes its check, so
    // an option that is absent leaves the default alone.
    int* target;
};

// The counterpart of FrameOption for durations. It needs no minimum, because PositiveNumber
// already demands more than 0; `example` ends up in the refusal.
struct SecondsOption {
    const char* name;
    double max;
    const char* example;
    std::string text;
    double* target;
};

// The keys --hold takes: the letters, the digits and these.
constexpr const char* kKeyNames =
    "A to Z, 0 to 9, Space, Return, Escape, LeftControl, LeftShift, UpArrow, DownArrow, LeftArrow, "
    "RightArrow";

// Returns KeyCode::None for an unknown name, which ReadScripted turns into a refusal. A name added
// here should be added to kKeyNames too, since that is the list the user is shown.
engine::KeyCode KeyNamed(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        // The offset relies on the letter key codes being consecutive from A, and the digits below
        // on the same from Alpha0. Both letter cases give the same key: "C" and "c" are each A +
        // 2.
        if (c >= 'A' && c <= 'Z')
            return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z')
            return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9')
            return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (c - '0'));
    }
    static constexpr std::pair<std::string_view, engine::KeyCode> kNamed[] = {
        {"Space", engine::KeyCode::Space},           {"LeftControl", engine::KeyCode::LeftControl},
        {"LeftShift", engine::KeyCode::LeftShift},   {"UpArrow", engine::KeyCode::UpArrow},
        {"DownArrow", engine::KeyCode::DownArrow},   {"LeftArrow", engine::KeyCode::LeftArrow},
        {"RightArrow", engine::KeyCode::RightArrow}, {"Return", engine::KeyCode::Return},
        {"Escape", engine::KeyCode::Escape},
    };
    // Longer names must match exactly, including case, so "space" finds nothing.
    for (const auto& [text, key] : kNamed)
        if (name == text) return key;
    return engine::KeyCode::None;
}

// Reads one scripted entry into `out` and returns nothing when it is valid. On a refusal `out` may
// be half filled, so the caller has to discard it. The common part, payload and frame, comes
// first; Hold, Click and Mouse then interpret more of the text, while the other kinds keep the
// payload as it is.
std::optional<EarlyExit> ReadScripted(const std::string& text, Scripted::Kind kind, Scripted& out) {
    struct Form {
        const char* option;
        const char* form;
        const char* example;
    };
    // Looked up by the numeric value of Scripted::Kind, so the rows must stay in the order of that
    // enum. A new kind needs a row at its own position, or messages would name the wrong option.
    static constexpr Form kForms[] = {{"--press", "BUTTON@FRAME", "Score@300"},
                                      {"--click", "X,Y@FRAME in pixels from the top-left", "640,360@300"},
                                      {"--type", "TEXT@FRAME", "Ann@310"},
                                      {"--hold", "KEY@FROM-TO", "Space@300-600"},
                                      {"--board", "VEHICLE@FRAME", "Helicopter@200"},
                                      {"--visit", "OBJECT@FRAME", "Front Door Button@200"},
                                      {"--mouse", "DX,DY@FRAME in pixels right and up", "0,-120@300"}};
    const Form& form = kForms[static_cast<int>(kind)];
    // The last @ separates the frame, so the payload may contain others: "a@b@310" gives the text
    // "a@b" at frame 310.
    const auto at = text.rfind('@');
    // Refuses a missing @, an empty payload and an empty frame alike. After this, both halves hold
    // at least one character.
    if (at == std::string::npos || at == 0 || at + 1 >= text.size())
        return Refuse(kExitBadValue, std::string(form.option) + " wants " + form.form + ", e.g. " +
                                         form.example + " (got " + Quoted(text) + ")");
    std::string frame = text.substr(at + 1);
    std::string until;
    if (kind == Scripted::Kind::Hold) {
        const auto dash = frame.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 >= frame.size())
            return Refuse(kExitBadValue, std::string(form.option) + " wants " + form.form + ", e.g. " +
                                             form.example + " (got " + Quoted(text) + ")");
        // `until` has to be taken first, because the next line cuts `frame` down to the part
        // before the dash. "300-600" becomes 600 and 300.
        until = frame.substr(dash + 1);
        frame = frame.substr(0, dash);
    }
    const std::optional<int> frameNumber = WholeNumber(frame, 0, kMaxFrame);
    if (!frameNumber)
        return Refuse(kExitBadValue, std::string("the frame of ") + form.option + " " + Quoted(text) +
                                         " must be a whole number from 0 to " + std::to_string(kMaxFrame) +
                                         " (got " + Quoted(frame) + ")");
    // The empty braces are the point, which only Click and Mouse fill in later. `until` is not set
    // here; for Board and Visit, Drivers uses it to mark the entry as done.
    out = Scripted{kind, text.substr(0, at), {}, *frameNumber};
    if (kind == Scripted::Kind::Hold) {
        // The minimum is one past the first frame, so a key is down for at least one frame:
        // "Space@300-301" passes and "Space@300-300" does not. With equal frames, RunScripted
        // would press and release in the same pass.
        const std::optional<int> last = WholeNumber(until, *frameNumber + 1, kMaxFrame);
        if (!last)
            return Refuse(kExitBadValue, "the last frame of --hold " + Quoted(text) +
                                             " must be a whole number after the first, up to " +
                                             std::to_string(kMaxFrame) + " (got " + Quoted(until) + ")");
        out.until = *last;
        out.key = KeyNamed(out.payload);
        if (out.key == engine::KeyCode::None)
            return Refuse(kExitBadValue,
                          "--hold knows no key " + Quoted(out.payload) + "; the keys are " + kKeyNames);
    }
    if (kind == Scripted::Kind::Click) {
        const auto comma = out.payload.find(',');
        const std::optional<int> x =
            WholeNumber(std::string_view(out.payload).substr(0, comma), 0, kMaxPixel);
        // Without a comma, `comma + 1` would wrap round to 0 and "640" would be read as both x and
        // y. The explicit test leaves y empty, so the entry is refused.
        const std::optional<int> y =
            comma == std::string::npos
                ? std::nullopt
                : WholeNumber(std::string_view(out.payload).substr(comma + 1), 0, kMaxPixel);
        if (!x || !y)
            return Refuse(kExitBadValue,
                          "the point of --click " + Quoted(text) + " must be X,Y in whole pixels from 0 to " +
                              std::to_string(kMaxPixel) + ", e.g. 640,360 (got " + Quoted(out.payload) + ")");
        out.point = {static_cast<float>(*x), static_cast<float>(*y)};
    }
    if (kind == Scripted::Kind::Mouse) {
        // Whole pixels either way: a leading "-" moves left or down.
        const auto signedPixels = [](std::string_view part) -> std::optional<int> {
            // The minus is stripped and put back afterwards, so WholeNumber can keep its lower
            // bound of 0: "-120" is read as 120 and returned as -120. A doubled minus as in "--5"
            // still leaves "-5", which that bound refuses.
            const bool negative = part.starts_with('-');
            const std::optional<int> n = WholeNumber(negative ? part.substr(1) : part, 0, kMaxPixel);
            if (!n) return std::nullopt;
            return negative ? -*n : *n;
        };
        const auto comma = out.payload.find(',');
        const std::optional<int> dx = signedPixels(std::string_view(out.payload).substr(0, comma));
        // The same guard as for Click: a lone number must not serve as both movements.
        const std::optional<int> dy = comma == std::string::npos
                                          ? std::nullopt
                                          : signedPixels(std::string_view(out.payload).substr(comma + 1));
        if (!dx || !dy)
            return Refuse(kExitBadValue, "the movement of --mouse " + Quoted(text) +
                                             " must be DX,DY in whole pixels from -" +
                                             std::to_string(kMaxPixel) + " to " + std::to_string(kMaxPixel) +
                                             ", e.g. 0,-120 (got " + Quoted(out.payload) + ")");
        out.point = {static_cast<float>(*dx), static_cast<float>(*dy)};
    }
    return std::nullopt;
}

// "host:port" with a port in 1..65535 and a host of letters, digits, dots and dashes (or an
// IPv6 literal in brackets). Nothing of it reaches a shell or a path.
std::optional<EarlyExit> CheckServer(const std::string& text, const std::string& option = "--server") {
    // Splitting at the last colon keeps an IPv6 host whole: "[::1]:7350" gives "[::1]" and "7350".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return Refuse(kExitBadValue,
                      option + " wants HOST:PORT, e.g. 127.0.0.1:7350 or [::1]:7350" +
                          (option == "--server" ? "; leave it out to play on the embedded server" : "") +
                          " (got " + Quoted(text) + ")");
    const std::string host = text.substr(0, colon), port = text.substr(colon + 1);
    if (!WholeNumber(port, 1, 65535))
        return Refuse(kExitBadValue, "the port of " + option +
                                         " must be a whole number from 1 to 65535 (got " + Quoted(port) +
                                         " in " + Quoted(text) + ")");
    // The host holds at least one character, as a colon in first place was refused above, so
    // front() is valid.
    const bool bracketed = host.front() == '[';
    // In brackets, the search starts after "[" and must meet its first foreign character at the
    // very end, where the "]" stands; "[]" fails on its size. This checks characters only, not
    // whether the address is well formed. An IPv6 address without brackets fails in the other
    // branch, because a colon is not among its characters.
    const bool valid =
        bracketed
            ? host.size() > 2 && host.back() == ']' &&
                  host.find_first_not_of("0123456789abcdefABCDEF:", 1) == host.size() - 1
            : host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
                  std::string::npos;
    if (!valid)
        return Refuse(kExitBadValue,
                      "the host of " + option +
                          " must be a name or an IPv4 address (letters, digits, dots and dashes) "
                          "or an IPv6 address in brackets such as [::1] (got " +
                          Quoted(host) + " in " + Quoted(text) + ")");
    return std::nullopt;
}

// Compares with the names the caller passed in, exactly and with case. The message mentions the
// option only when it is not --scene, so a bad --switch-scene can be told apart from a bad start
// scene.
std::optional<EarlyExit> CheckScene(const std::string& scene, const char* option,
                                    const std::vector<std::string>& scenes) {
    for (const std::string& known : scenes)
        if (scene == known) return std::nullopt;
    return Refuse(kExitBadValue,
                  "unknown scene " + Quoted(scene) +
                      (std::string_view(option) == "--scene" ? "" : std::string(" for ") + option) +
                      "; the scenes are: " + JoinNames(scenes));
}

// The folder --data names: any folder, made when missing, but not a file.
std::optional<EarlyExit> CheckDataFolder(const std::string& data) {
    if (data.empty())
        return Refuse(kExitBadValue,
                      "--data must name a folder for the settings and other saved files (got \"\")");
    std::error_code error;
    // The error_code overloads return false on trouble where the others would throw. A path that
    // does not exist passes, and nothing is created at this point.
    if (std::filesystem::exists(data, error) && !std::filesystem::is_directory(data, error))
        return Refuse(kExitBadValue,
                      "--data " + Quoted(data) + " is a file; it must name a folder (made when missing)");
    return std::nullopt;
}

// Takes the whole Options because the answer also depends on --headless. It must therefore run
// after parsing has finished.
std::optional<EarlyExit> CheckScreenshot(const Options& o) {
    if (o.screenshot.empty())
        return Refuse(kExitBadValue,
                      "--screenshot must name the PNG file to write, e.g. shot.png (got \"\")");
    if (o.headless)
        return Refuse(
            kExitBadValue,
            "--screenshot needs a window to draw in: leave out --headless (without a display, run the "
            "client under xvfb-run -a)");
    const std::filesystem::path folder = std::filesystem::path(o.screenshot).parent_path();
    std::error_code error;
    // A bare name such as "shot.png" has an empty parent and means the current folder, so there is
    // nothing to check. Any other folder must already exist, unlike the one for --data.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        return Refuse(kExitBadValue, "--screenshot " + Quoted(o.screenshot) + ": the folder " +
                                         Quoted(folder.string()) + " does not exist");
    return std::nullopt;
}

// What the parser itself refuses (an unknown option, a missing value), said in the client's words.
// Its messages name the option first ("--frames: 1 required TEXT missing").
EarlyExit ParserRefusal(const CLI::ParseError& e) {
    const std::string what = e.what();
    const int status = e.get_exit_code();
    if (status == kExitUnknownOption) {
        const auto colon = what.find(": ");
        // Keeps only what follows the first ": ", which is the argument the parser did not
        // recognise, and falls back to the whole message if that separator is absent.
        const std::string extra = colon == std::string::npos ? what : what.substr(colon + 2);
        return Refuse(status,
                      "the client takes no argument " + Quoted(extra) + "; its options are listed by --help");
    }
    if (status == kExitMissingValue) {
        // "--frames: 1 required N missing"
        const std::string option = what.substr(0, what.find(':'));
        const auto required = what.find("required ");
        const auto missing = what.rfind(" missing");
        // The 9 is the length of "required ". In the example above it is found at 12, so the value
        // name starts at 21 and ends at 22, giving "N" and the text "--frames needs a value:
        // --frames N". The last comparison rules out an empty name and keeps the subtraction below
        // from wrapping.
        if (required == std::string::npos || missing == std::string::npos || missing <= required + 9)
            return Refuse(status, option + " needs a value (see --help)");
        return Refuse(status, option + " needs a value: " + option + " " +
                                  what.substr(required + 9, missing - required - 9) + " (see --help)");
    }
    if (status == kExitFlagWithValue) {
        // "Could not convert: --headless = maybe": only the switches convert what they are given.
        const auto colon = what.find(": "), equals = what.find(" = ");
        // Both separators must be there and in this order before the text between them is cut out:
        // the example yields "--headless" and "maybe". Otherwise the general message at the end is
        // used.
        if (colon != std::string::npos && equals != std::string::npos && equals > colon)
            return Refuse(status, what.substr(colon + 2, equals - colon - 2) +
                                      " is a switch: give it alone, without a value (got " +
                                      Quoted(what.substr(equals + 3)) + ")");
    }
    // The fallback for every other parser error, and for messages whose wording did not fit the
    // patterns above.
    return Refuse(status, what + " (see --help)");
}

// Builds the text printed below the option list. It asks the engine for the default path in the
// current environment, so help shows the real location on this machine. ParseOptions calls it
// before parsing, so the path shown does not reflect a --data on the same command line. The
// statuses are written out by hand and must follow the constants.
std::string Epilog() {
    const std::string settings =
        engine::DefaultPersistentDataPath(engine::ProcessEnvironment()) + "/settings.db";
    return "Settings (nickname, skin, avatar, ...) are kept in $XDG_DATA_HOME/" +
           std::string(engine::kApplicationFolderName) +
           "/settings.db, or ~/.local/share/sandbox-shooter/settings.db when XDG_DATA_HOME is unset or not "
           "an "
           "absolute path (here: " +
           settings +
           "); with --data DIR in DIR/settings.db.\n"
           "Ctrl-C (SIGINT) and SIGTERM end the run at the next frame: the room is left, the embedded server "
           "stopped, the settings saved, and the exit status is 0.\n"
           "Exit status: 0 done; 1 the framework or the match did not start, or the screenshot was not "
           "written; 2 a value of the wrong form or an unknown name; 104 a switch given a value; 105 a "
           "number out of "
           "range or an unknown platform; 109 an unknown option or argument; 114 an option without its "
           "value.";
}

}  // namespace

// Returns nothing when the run may go ahead with `o`, and otherwise the exit to make, which for
// --help has status 0. On a refusal `o` can be partly filled and should not be used.
std::optional<EarlyExit> ParseOptions(int argc, const char* const* argv,
                                      const std::vector<std::string>& scenes, Options& o) {
    CLI::App app{"Sandbox shooter client"};
    app.footer(Epilog());
    // The defaults for platform and log level are names too, and go through the same checks and
    // conversions as a typed value.
    std::string platform = "desktop";
    std::string logLevel = "info";
    std::vector<std::string> presses;  // "Button@frame"
    std::vector<std::string> clicks;   // "x,y@frame", pixels from the top-left
    std::vector<std::string> typed;    // "text@frame"
    std::vector<std::string> holds;    // "key@from-to"
    std::vector<std::string> boards;   // "vehicle@frame"
    std::vector<std::string> visits;   // "object@frame"
    std::vector<std::string> mouses;   // "dx,dy@frame"
    std::string bots;
    const std::string frameRange = "1 to " + std::to_string(kMaxFrame);
    // Each row ties an option's name to its wording, minimum and target, and one loop after
    // parsing handles them all. The minimum of 1 leaves 0 free to mean "off", which is how Drivers
    // reads the kill, explode and build frames. --switch-frame starts at 0 because its switch
    // depends on the scene name.
    FrameOption frameOptions[] = {
        {"--frames", "a whole number of frames", 1, {}, &o.frames},
        {"--switch-frame", "a frame number", 0, {}, &o.switchFrame},
        {"--explode-frame", "a frame number", 1, {}, &o.explodeFrame},
        {"--kill-frame", "a frame number", 1, {}, &o.killFrame},
        {"--build-house", "a frame number", 1, {}, &o.buildHouseFrame},
        {"--watch-builds", "a frame number", 1, {}, &o.watchBuildsFrame},
    };
    SecondsOption secondsOptions[] = {
        {"--seconds", kMaxSeconds, "30 or 2.5", {}, &o.seconds},
        {"--fixed-dt", kMaxFixedDt, "0.02", {}, &o.fixedDt},
    };
    // These are references to the rows by position, so the names must keep the order of the table.
    // They have to be references: CLI11 writes into `text` during the parse, and the loop below
    // reads the same rows.
    auto& [frames, switchFrame, explodeFrame, killFrame, buildHouse, watchBuilds] = frameOptions;
    auto& [seconds, fixedDt] = secondsOptions;

    app.add_flag("--headless", o.headless, "no window and no GL context");
    app.add_flag("--stats", o.stats, "show the renderer's figures from the start (F1 toggles them)");
    // Bound straight to Options, so the raw text is in `o` as soon as parsing ends. It counts as
    // valid only after CheckServer has seen it further down.
    app.add_option("--server", o.server, "room server as HOST:PORT (default: the embedded server)")
        ->type_name("HOST:PORT");
    app.add_option("--probe", o.probe,
                   "check the internet by connecting to HOST:PORT over TCP every few seconds (e.g. "
                   "1.1.1.1:443); without it the device counts as online")
        ->type_name("HOST:PORT");
    app.add_option("--nickname", o.nickname,
                   "the player's name: 1 to " + std::to_string(game::kMaxNicknameLength) +
                       " characters with a letter (markup and control characters are taken out)")
        ->type_name("NAME");
    app.add_option("--scene", o.scene,
                   "scene to start in: " + JoinNames(scenes) + " (\"Sample\": the renderer's test scene)")
        ->type_name("NAME");
    app.add_option("--frames", frames.text,
                   "stop after this many frames (" + frameRange + "; default: no limit)")
        ->type_name("N");
    app.add_option("--seconds", seconds.text, "stop after this much time (default: no limit)")
        ->type_name("SECONDS");
    app.add_option("--screenshot", o.screenshot, "write the last frame to this PNG file (needs a window)")
        ->type_name("FILE.png");
    app.add_option("--platform", platform, "desktop, editor, android or ios")->type_name("NAME");
    app.add_option("--data", o.data, "persistent data folder, made when missing (holds settings.db)")
        ->type_name("DIR");
    app.add_option("--fixed-dt", fixedDt.text, "advance each frame by this many seconds, as fast as possible")
        ->type_name("SECONDS");
    app.add_option("--log-level", logLevel, "debug, info, warning, error or none")->type_name("LEVEL");
    app.add_option("--switch-scene", o.switchScene,
                   "switch to this scene through the scene loader at --switch-frame")
        ->type_name("NAME");
    app.add_option("--switch-frame", switchFrame.text, "the frame of --switch-scene (default: 0)")
        ->type_name("N");
    app.add_flag("--autopilot", o.autopilot,
                 "the local player plays by script (moves, aims, fires, respawns)");
    // The scripted options collect into vectors, so each can be repeated. The entries stay unread
    // text until the loop over `scripted`.
    app.add_option("--press", presses, "press a virtual button at a frame, e.g. Score@300 (repeatable)")
        ->type_name("BUTTON@FRAME");
    app.add_option("--click", clicks,
                   "left click at x,y (pixels from the top-left) at a frame, e.g. 640,360@300 (repeatable)")
        ->type_name("X,Y@FRAME");
    app.add_option("--type", typed, "type text at a frame, e.g. Ann@310 (repeatable)")
        ->type_name("TEXT@FRAME");
    app.add_option("--hold", holds,
                   "hold a keyboard key from one frame to another, e.g. Space@300-600 (repeatable)")
        ->type_name("KEY@FROM-TO");
    app.add_option("--board", boards,
                   "from a frame on, take the local character into a vehicle, e.g. Helicopter@200")
        ->type_name("VEHICLE@FRAME");
    app.add_option("--visit", visits,
                   "from a frame on, stand the local character before a scene object, looking at it, e.g. "
                   "\"Front Door Button@200\" (a door's button, a checkpoint)")
        ->type_name("OBJECT@FRAME");
    app.add_option(
           "--mouse", mouses,
           "move the mouse by DX,DY pixels (right and up) at a frame, e.g. 0,-120@300: the look turns "
           "as a player's would (repeatable)")
        ->type_name("DX,DY@FRAME");
    app.add_option("--explode-frame", explodeFrame.text,
                   "in a match, set off the exploding props near the local character at this frame")
        ->type_name("N");
    // Kept as text like the frame options, but handled on its own because its upper limit is the
    // room's bot count and not kMaxFrame.
    app.add_option("--bots", bots,
                   "bots in a room made straight into a map (--scene, the headless match), 0 to " +
                       std::to_string(game::kMaxRoomBots))
        ->type_name("N");
    app.add_option("--kill-frame", killFrame.text,
                   "in a match, kill the local character at this frame and press respawn once it unlocks")
        ->type_name("N");
    app.add_option("--build-house", buildHouse.text,
                   "in a match, from this frame on build a small house 6 m ahead through the build preview, "
                   "a piece at a time (foundation, four walls, roof)")
        ->type_name("N");
    app.add_option("--watch-builds", watchBuilds.text,
                   "in a match, from this frame on stand facing the room's first building piece once there is one")
        ->type_name("N");
    app.add_option("--collector", o.collector,
                   "analytics collector and remote configuration server, e.g. https://127.0.0.1:8443")
        ->type_name("URL");
    app.add_option("--collector-cert", o.collectorCert, "PEM certificate of the collector to trust")
        ->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by throwing as well, with exit code 0. It has to be told apart
        // before ParserRefusal, which words everything as an error.
        if (e.get_exit_code() == 0) return EarlyExit{0, app.help()};
        return ParserRefusal(e);
    }
    // Records that the option was present, whatever its text, so a given name can be distinguished
    // from a default one.
    o.nicknameGiven = app.count("--nickname") > 0;
    if (!o.collector.empty()) {
        while (!o.collector.empty() && o.collector.back() == '/') o.collector.pop_back();
        if (o.collector.rfind("https://", 0) != 0 || !engine::IsOpenableUrl(o.collector))
            return Refuse(kExitBadValue, "--collector must be an https address such as https://127.0.0.1:8443 (got " +
                                             Quoted(o.collector) + ")");
    }
    if (app.count("--bots")) {
        const std::optional<int> value = WholeNumber(bots, 0, game::kMaxRoomBots);
        if (!value)
            return Refuse(kExitOutOfRange, "--bots must be a whole number of bots from 0 to " +
                                               std::to_string(game::kMaxRoomBots) + " (got " + Quoted(bots) +
                                               ")");
        o.bots = *value;
    }

    for (const FrameOption& option : frameOptions) {
        // An absent option has an empty text, which WholeNumber would refuse. Skipping it keeps
        // the default in Options.
        if (!app.count(option.name)) continue;
        const std::optional<int> value = WholeNumber(option.text, option.min, kMaxFrame);
        if (!value)
            return Refuse(kExitOutOfRange, std::string(option.name) + " must be " + option.what + " from " +
                                               std::to_string(option.min) + " to " +
                                               std::to_string(kMaxFrame) + " (got " + Quoted(option.text) +
                                               ")");
        *option.target = *value;
    }
    for (const SecondsOption& option : secondsOptions) {
        if (!app.count(option.name)) continue;
        const std::optional<double> value = PositiveNumber(option.text, option.max);
        if (!value) {
            char max[32];
            // %g drops needless zeros, so the limit of 1.0 reads "1"; the limit for --seconds
            // comes out as "1e+06".
            std::snprintf(max, sizeof max, "%g", option.max);
            return Refuse(kExitOutOfRange,
                          std::string(option.name) + " must be a number of seconds above 0 and at most " +
                              max + ", e.g. " + option.example + " (got " + Quoted(option.text) + ")");
        }
        *option.target = *value;
    }
    bool platformKnown = false;
    for (const char* name : kPlatforms)
        platformKnown = platformKnown || platform == name;
    // This has to come before the mapping below, whose last branch takes whatever is left as
    // Desktop. After the check, only "desktop" can reach it.
    if (!platformKnown)
        return Refuse(kExitOutOfRange, "unknown platform " + Quoted(platform) +
                                           "; the platforms are: " + JoinNames(kPlatforms));
    o.platform = platform == "editor"    ? engine::RuntimePlatform::Editor
                 : platform == "android" ? engine::RuntimePlatform::Android
                 : platform == "ios"     ? engine::RuntimePlatform::IPhone
                                         : engine::RuntimePlatform::Desktop;

    // Pairs each list with its kind. The script ends up grouped in this order, and within a kind
    // in command-line order, not sorted by frame. Drivers compares every entry with the current
    // frame, so sorting is not needed, but entries due in the same frame play in this order: a
    // button press comes before a click.
    const std::pair<const std::vector<std::string>*, Scripted::Kind> scripted[] = {
        {&presses, Scripted::Kind::Button}, {&clicks, Scripted::Kind::Click},
        {&typed, Scripted::Kind::Text},     {&holds, Scripted::Kind::Hold},
        {&boards, Scripted::Kind::Board},   {&visits, Scripted::Kind::Visit},
        {&mouses, Scripted::Kind::Mouse}};
    for (const auto& [texts, kind] : scripted) {
        for (const std::string& text : *texts) {
            Scripted s;
            // The first bad entry ends parsing, with the earlier ones already in o.script.
            if (std::optional<EarlyExit> refused = ReadScripted(text, kind, s)) return refused;
            o.script.push_back(std::move(s));
        }
    }
    // Converts and checks in one call: the level goes into o.logLevel, and false means the name is
    // unknown.
    if (!engine::ParseLogLevel(logLevel, o.logLevel))
        return Refuse(kExitBadValue,
                      "unknown log level " + Quoted(logLevel) + "; the levels are: " + JoinNames(kLogLevels));
    // Checked only when given, because leaving it out is how the embedded server is chosen. An
    // explicitly empty value is still refused.
    if (app.count("--server"))
        if (std::optional<EarlyExit> refused = CheckServer(o.server)) return refused;
    if (app.count("--probe"))
        if (std::optional<EarlyExit> refused = CheckServer(o.probe, "--probe")) return refused;
    // An empty answer means the name is acceptable; otherwise the answer is the reason, and it is
    // added to the message.
    if (o.nicknameGiven)
        if (const std::string problem = game::NicknameProblem(o.nickname); !problem.empty())
            return Refuse(kExitBadValue, "--nickname " + Quoted(o.nickname) + ": " + problem);
    if (app.count("--scene"))
        if (std::optional<EarlyExit> refused = CheckScene(o.scene, "--scene", scenes)) return refused;
    if (app.count("--switch-scene"))
        if (std::optional<EarlyExit> refused = CheckScene(o.switchScene, "--switch-scene", scenes))
            return refused;
    // Only this direction is an error. --switch-scene alone is fine and uses the default frame.
    if (app.count("--switch-frame") && !app.count("--switch-scene"))
        return Refuse(kExitBadValue, "--switch-frame needs --switch-scene NAME, the scene to switch to");
    if (app.count("--data"))
        if (std::optional<EarlyExit> refused = CheckDataFolder(o.data)) return refused;
    // --headless is already settled here, even if it came after --screenshot on the command line.
    if (app.count("--screenshot"))
        if (std::optional<EarlyExit> refused = CheckScreenshot(o)) return refused;
    return std::nullopt;
}

}  // namespace client
