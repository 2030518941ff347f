#pragma once
// The game's sound effects, each a recipe over Synth's building blocks.

#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct Effect {
    std::string name;  // file stem under resources/Sounds/
    Samples samples;   // mono at kSampleRate, peak below 1
};

// Every effect: Shot, Explosion, EngineHum, HeliRotor and PlaneEngine (these three loop
// seamlessly: whole cycles of every partial), Click (also as "Button - Click", the buttons' click
// sound), Pickup, Hit.
std::vector<Effect> MakeEffects();

}  // namespace soundgen
