#pragma once
// SceneLoadingProbe: lets the core ask whether a scene transition is in progress without depending
// on the scene loader, which sits above it. The scene loader installs its query for the current
// world; until then no transition is in progress.

#include <functional>

namespace Korvi {

class SceneLoadingProbe {
public:
    // True while the installed query says a transition runs.
    static bool IsLoadingLevel();
    // Installs (or with an empty function removes) the current world's query.
    static void Install(std::function<bool()> query);
};

}  // namespace Korvi
