#pragma once
// The renderer's test scene as the client opens it (--scene Sample): the engine's sample scene
// with a fly-through camera that listens, and a button that clicks audibly.

namespace client {

// Adds the scene "Sample" (kSampleScene) to the current world's build list.
void RegisterSampleScene();

}  // namespace client
