#pragma once
// PauseManager: the one switch that pauses the game. Pausing sets the game's time scale to 0 (and
// keeps it there every physics step while paused, whatever else sets it), pauses the sound output
// and raises OnPause; resuming undoes both.
//
// Who may resume: the application going to the background pauses the game and coming back resumes
// it; a pause by hand (SetPause(true)) "locks" it, so that only SetPause(false) resumes. While a
// full-screen ad is on screen the background notifications are ignored (the ad itself takes the
// application out of the foreground).
//
//   pauseState  allowAppPause  meaning                 left by
//   false       true           running                 background, SetPause(true)
//   true        true           paused by background    foreground, SetPause(false)
//   true        false          paused by hand          SetPause(false)
//
// PausePanel: the pause dialog following that state (back key toggles, its background resumes).
// PauseButton / PauseToggleButton: buttons that set or toggle it. Main thread only; per world.

#include "framework/core/SafeEvent.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/PointerClick.h"

namespace Korvi {

class PauseManager {
public:
    static bool IsPaused();
    static bool allowAppPause();
    // A pause or resume by hand (see the table above).
    static void SetPause(bool pause);
    static void TogglePause();
    static SafeEvent<void(bool)>& OnPause();
    // The start-up hook (after the first scene): follows the application's pause notifications.
    static void StaticAwake();
    // The application went to the background (true) or came back (false).
    static void OnApplicationPause(bool paused);
};

class PausePanel : public DialoguePanel {
public:
    static constexpr int kUnreadSleepTimeout = -10;

    bool show_on_esc = true;
    bool ignore_application_pause = true;
    int defaultSleepTimeout = kUnreadSleepTimeout;

    void IgnoreApplicationPause(bool ignore) { ignore_application_pause = ignore; }

    void OnEnable() override;
    void OnDisable() override;
    void OnBlockerClick() override;
    void ActivatePanelObjects(bool param) override;

private:
    void OnPauseChanged(bool paused);
    void OnAppPause(bool paused);
    void OnKey(engine::KeyCode key);
    bool subscribed_ = false;
};

class PauseButton final : public ButtonClickHandler {
public:
    bool pause = true;

protected:
    void OnButtonClick() override;
};

class PauseToggleButton final : public ButtonClickHandler {
protected:
    void OnButtonClick() override;
};

}  // namespace Korvi
