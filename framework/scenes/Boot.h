#pragma once
// Boot: how an application starts through the framework. The framework has no entry point of its
// own; Boot::Start runs the engine's start-up for the current world:
//   1. the BeforeSceneLoad hooks (splash movie, update check);
//   2. the zero scene "InitScene" (build index 0), loaded at once;
//   3. the AfterSceneLoad hooks, behind the AwakeStatic gate: the scene loader, which switches to
//      the first scene (MainMenu by default) through a fading transition at the end of the first
//      frame; then pause, localization, ads, banner and, ungated, analytics.
// The application then ticks the world.
//
// Linking: the scene loader's and the splash movie's start-up hooks are static registrations in
// this library. Boot::Start references them, so an application that calls it links them in. The
// placeholder scenes (framework_placeholders) and any other static registrations must be
// referenced too: call Korvi::Placeholders::Link(), or link the library whole
// (target_link_libraries(app PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,framework_placeholders>")).

namespace Korvi {

class Boot {
public:
    // Starts the current world (call once, before its first frame, never from a component). When
    // no "FadeScreen" template is registered, the plain default one is registered first. Returns
    // whether the zero scene loaded; without a scene "InitScene" at build index 0 an error line is
    // written and the world starts with what is there.
    static bool Start();
};

}  // namespace Korvi
