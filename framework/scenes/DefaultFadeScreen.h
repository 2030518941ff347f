#pragma once
// DefaultFadeScreen: a plain "FadeScreen" template for applications that bring none: a black
// full-screen cover with a ServiceFade, and as loading UI a round indicator, a percentage and a
// progress bar (inactive until a transition shows them).

namespace Korvi::SceneManagement {

class DefaultFadeScreen {
public:
    // Registers the template for the current world, replacing one registered before.
    static bool Register();
};

}  // namespace Korvi::SceneManagement
