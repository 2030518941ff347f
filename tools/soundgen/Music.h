#pragma once
// The game's music: one seamless loop per scene kind (the menus, each map), composed from short
// patterns: a chord progression played as a pad, a bass line, an arpeggio and a drum pattern.
// Everything that rings past the loop's end is folded back onto its start, so the loop joins
// without a gap or a click.

#include <vector>

#include "tools/soundgen/Effects.h"

namespace soundgen {

// MenuMusic (main menu and lobby), and Music_<map> for Desert, Squid_Game, Land, Dust, Mansion.
std::vector<Effect> MakeMusic();

}  // namespace soundgen
