#pragma once
// The audio groups' constants: the indices the framework uses and the names that key each
// group's persisted volume and mute. The settings record itself is the project settings'
// AudioGroupSettings (framework/core/KorviSettingsData.h).

#include <string>

#include "framework/core/KorviSettingsData.h"

namespace Korvi::Audio {

using AudioGroupSettings = Korvi::AudioGroupSettings;

inline constexpr int FX = 0;
inline constexpr int VOICE = 1;
inline constexpr int MUSIC = 2;

// "FX", "VOICE", "MUSIC" for 0..2, otherwise "Id " + the index in decimal.
inline std::string GetDefaultNameGroup(int index) {
    return AudioGroupSettings::DefaultName(index);
}

}  // namespace Korvi::Audio
