#pragma once
// A world of its own for each input test, current for the fixture's lifetime, with the error
// lines it logged.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine::testing {

// What a frame reads of one button or key.
struct ButtonRead {
    bool held, down, up;
    bool operator==(const ButtonRead&) const = default;
};

inline constexpr ButtonRead kIdle{false, false, false};
inline constexpr ButtonRead kPressed{true, true, false};
inline constexpr ButtonRead kHeld{true, false, false};
inline constexpr ButtonRead kReleased{false, false, true};

inline void PrintTo(const ButtonRead& r, std::ostream* os) {
    *os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        CurrentLogSink()->SetConsoleLevel(LogLevel::None);
        CurrentLogSink()->Subscribe([this](const LogLine& line) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        });
    }

    // One frame of `dt` seconds of unscaled time.
    static void Frame(float dt = 0.02f) { Input::BeginFrame(dt); }

    static ButtonRead ReadButton(const char* name) {
        return {Input::GetButton(name), Input::GetButtonDown(name), Input::GetButtonUp(name)};
    }
    static ButtonRead ReadKey(KeyCode key) {
        return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)};
    }

    WorldLocalStorage storage;
    WorldLocalStorage::Scope scope{&storage};
    std::vector<std::string> errors;
};

}  // namespace engine::testing
