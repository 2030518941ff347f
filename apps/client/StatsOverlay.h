#pragma once
// The renderer's figures (frame rate, draw calls, triangles, culling, particles, quality level)
// in the debug overlay of a windowed client.

namespace client {

// Adds them to the current world's overlay; F1 shows and hides them.
void AddStatsOverlay(bool shownAtStart);

}  // namespace client
