#pragma once
// TestHelper: the test overlay the hidden menu switches on. It lives on the service host, so it
// stays after the menu closes and across scene changes: a draggable frame-rate button that opens
// scene, timing and advertising counters and a game-speed slider, and a collector of the errors
// the log reports ("ERRORS: n" opens them, "Click to copy" puts them on the clipboard). It is
// drawn with the engine's immediate-mode overlay.
//
// The log sink hands every line to its subscribers on the world's main thread (lines written on
// other threads wait for the next frame), so the collector is only touched there.

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/system/Log.h"

namespace Korvi {

// The errors of the log as the overlay lists them. Warnings and information lines are ignored;
// an error counts and is kept as "-- " + its first line, then up to three non-empty lines of what
// follows (its stack trace) as " > " + line, then an empty line. Only the last `kept` errors are
// kept; errorsCount counts all of them.
class ErrorCollector {
public:
    ErrorCollector(int maxLogLineCount, int kept) : maxLogLineCount_(maxLogLineCount), kept_(kept) {}

    void Add(engine::LogLevel level, std::string_view text);
    void SetMaxLogLineCount(int count) { maxLogLineCount_ = count > 0 ? count : 1; }

    int errorsCount() const { return errorsCount_; }
    // Extra lines the kept texts need when wrapped at maxLogLineCount characters.
    int additionalLine() const;
    std::size_t KeptCount() const { return entries_.size(); }
    // The kept errors, oldest first.
    std::string Text() const;

private:
    struct Entry {
        std::string text;
        int extraLines = 0;
    };
    int maxLogLineCount_;
    int kept_;
    int errorsCount_ = 0;
    std::deque<Entry> entries_;
};

class TestHelper final : public engine::Component {
public:
    static constexpr int kStackLinesKept = 3;
    static constexpr float kSliderMax = 6.f;

    // The helper on the service host, or null.
    static TestHelper* Find();
    // Whether the local player is in a room (the game speed is then the room's, not the tester's).
    // By default the room service's client says; tests install their own.
    static void SetRoomProbe(std::function<bool()> probe);
    static bool InRoom();

    engine::Rect mainBtnRect, systemInfoRect, errorContentRect;
    int interShownCount = 0;
    int maxLogLineCount = 55;
    int lastFPS = 0;
    double nextUpdateTime = 0.0;
    bool open = true;
    bool openErrorsLog = false;
    bool drag = false;
    bool firstChange = true;
    std::string totalSystemInfo;
    std::string errorContent;
    engine::Vector2 scrollPosition;
    engine::Vector2 startTouch;

    const ErrorCollector& errors() const { return errors_; }
    int errorsCount() const { return errors_.errorsCount(); }

    // The slider's value for the current time scale.
    static float SliderValueFor(float timeScale) { return timeScale * 2.f; }
    // The time scale a slider value gives: whole steps of 0.5 from 0 to 3, cut down between steps.
    static float TimeScaleFor(float sliderValue);
    // A change of the slider: sets the time scale (the first change lets the audio follow it).
    // Refused while in a room; returns whether the time scale was set.
    bool ChangeSpeed(float sliderValue);
    // 1 / the unscaled frame duration, whole; `previous` when the duration is not positive.
    static int FramesPerSecond(double frameSeconds, int previous);
    // The counters' text for the active scene.
    std::string ComposeSystemInfo() const;

    // The log's line (the sink's subscriber).
    void OnLogMessage(const engine::LogLine& line);
    void OnFullscreenAdVisibility(bool visible);
    // Opens and closes the error list.
    void OpenErrorsLog();
    void CloseErrorsLog();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void DrawGui();

    ErrorCollector errors_{55, 100};
    int logToken_ = 0;
    engine::LogSink* sink_ = nullptr;
    int overlayHook_ = 0;
    bool eventSystemWasOn_ = false;
};

}  // namespace Korvi
