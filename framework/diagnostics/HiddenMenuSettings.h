#pragma once
// HiddenMenuSettings: what a build of the application decides about its hidden diagnostics menu.
// The values are per world; an application (or a test) changes them with Current() before the
// menu is used. Nothing here is a secret kept from the device: the access code only keeps the
// menu out of ordinary use, and repeated wrong codes are slowed down so that it cannot be found by
// trying codes quickly.
//
// The menu itself is part of a build when the CMake option KORVI_HIDDEN_MENU is ON (the default,
// so the shipped client has it). Built with it OFF, the marked element ignores taps and the menu
// cannot be opened (kHiddenMenuBuilt is false).

#include <string>
#include <vector>

#ifndef KORVI_HIDDEN_MENU
#define KORVI_HIDDEN_MENU 1
#endif

namespace Korvi {

inline constexpr bool kHiddenMenuBuilt = KORVI_HIDDEN_MENU != 0;

struct HiddenMenuSettingsData {
    // The numeric code the access gate expects.
    std::string accessCode = "4827";
    // Unscaled seconds the gate refuses every code after the first wrong one; each further wrong
    // code multiplies the wait by wrongCodeWaitGrowth, up to longestWrongCodeWait. The right code
    // resets it.
    float firstWrongCodeWait = 1.f;
    float wrongCodeWaitGrowth = 2.f;
    float longestWrongCodeWait = 60.f;
    // Logged errors the test overlay keeps (the oldest are dropped).
    int errorEntriesKept = 100;
    // Scenes where the marked element switches itself off (the game's map scenes).
    std::vector<std::string> scenesWithoutMenu;
};

class HiddenMenuSettings {
public:
    // The current world's settings (defaults on first use).
    static HiddenMenuSettingsData& Current();
};

}  // namespace Korvi
