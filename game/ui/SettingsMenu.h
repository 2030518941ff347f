#pragma once
// What the main menu's settings panel changes, each value stored so that it survives a restart:
// the master volume ("KorviMainVolume"), the music and the effects volumes (the audio groups'
// stored volumes), the look sensitivity ("sens", the HUD's key) and the frame-time display
// switch ("SHOW_FRAME_TIME"). The graphics quality is GraphicSettings' chooser. The panel's rows
// call these; the values are read when the panel is built.

namespace game {

class SettingsMenu {
public:
    static float MasterVolume();
    static void SetMasterVolume(float volume);
    // The music-like groups.
    static float MusicVolume();
    static void SetMusicVolume(float volume);
    // Every other group (effects and voice).
    static float EffectsVolume();
    static void SetEffectsVolume(float volume);
    static float Sensitivity();
    static void SetSensitivity(float value);
    static bool FrameTimeShown();
    static void SetFrameTimeShown(bool shown);
};

}  // namespace game
