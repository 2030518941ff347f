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
// this library. Boot::Start references them, so an application that calls it links them in. Any
// other static registrations must be referenced too, or their library linked whole
// (target_link_libraries(app PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,the_library>")).
//
// The build list is the application's: until its own scenes exist, it lists placeholders for them
// (framework_placeholders, Korvi::Placeholders::Register), the zero scene among them.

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
