#pragma once
// Static accessors to the current world's platform facts, shaped like a game engine's
// platform API: Application, Screen, QualitySettings, SystemInfo, Clipboard. Each call reads
// (or changes) the facts of the world current on this thread and aborts outside any world.
// Main thread only. Platform::Facts() is where tests and apps set the facts.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/system/PlatformFacts.h"

namespace engine {

class Platform {
public:
    // The current world's facts, made from this machine on first use.
    static PlatformFacts& Facts();
    // Drops the current world's facts (and their subscribers); the next use reads the machine
    // again.
    static void ResetFacts();
};

class Application {
public:
    static RuntimePlatform GetPlatform() { return Platform::Facts().platform; }
    static bool IsMobilePlatform() { return IsMobile(GetPlatform()); }
    static bool IsEditor() { return engine::IsEditor(GetPlatform()); }

    static std::string ProductName() { return Platform::Facts().application.productName; }
    static std::string Version() { return Platform::Facts().application.version; }
    static std::string Identifier() { return Platform::Facts().application.identifier; }
    static bool IsFocused() { return Platform::Facts().application.isFocused; }
    static bool IsPaused() { return Platform::Facts().application.isPaused; }
    static bool IsDevelopmentBuild() { return Platform::Facts().application.developmentBuild; }
    // Frames per second; zero or negative = the platform's default.
    static int TargetFrameRate() { return Platform::Facts().application.targetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) {
        Platform::Facts().application.targetFrameRate = framesPerSecond;
    }
    static bool RunInBackground() { return Platform::Facts().application.runInBackground; }
    static void SetRunInBackground(bool run) { Platform::Facts().application.runInBackground = run; }

    // Folders (see FolderFacts): the persistent and cache folders exist when these return,
    // unless creating them failed (logged).
    static std::string PersistentDataPath() { return Platform::Facts().folders.PersistentDataPath(); }
    static std::string TemporaryCachePath() { return Platform::Facts().folders.TemporaryCachePath(); }
    static std::string StreamingAssetsPath() { return Platform::Facts().folders.StreamingAssetsPath(); }

    static SystemLanguage GetSystemLanguage() { return Platform::Facts().language; }
    static NetworkReachability GetInternetReachability() { return Platform::Facts().internetReachability; }

    // Opens an http, https or market link with the installed opener (IsOpenableUrl decides).
    // Anything else is refused with one error line. Returns true when the link was handed
    // to an opener that took it.
    static bool OpenURL(std::string_view url);
};

class Screen {
public:
    // Pixels.
    static int Width() { return Platform::Facts().screen.Width(); }
    static int Height() { return Platform::Facts().screen.Height(); }
    static float Dpi() { return Platform::Facts().screen.Dpi(); }
    static ScreenRect SafeArea() { return Platform::Facts().screen.SafeArea(); }
    static ScreenOrientation GetOrientation() { return Platform::Facts().screen.Orientation(); }
    static void SetOrientation(ScreenOrientation orientation) {
        Platform::Facts().screen.SetOrientation(orientation);
    }
    // Seconds, or SleepTimeout::NeverSleep / SleepTimeout::SystemSetting.
    static int GetSleepTimeout() { return Platform::Facts().screen.SleepTimeoutValue(); }
    static bool SetSleepTimeout(int value) { return Platform::Facts().screen.SetSleepTimeout(value); }
    static bool IsFullScreen() { return Platform::Facts().screen.fullScreen; }
    static void SetFullScreen(bool fullScreen) { Platform::Facts().screen.fullScreen = fullScreen; }
    // (width, height) in pixels after a change.
    static Multicast<int, int>& OnSizeChanged() { return Platform::Facts().screen.OnSizeChanged; }
};

class QualitySettings {
public:
    static int Count() { return Platform::Facts().quality.Count(); }
    static std::vector<std::string> Names() { return Platform::Facts().quality.Names(); }
    static std::string LevelName(int index) { return Platform::Facts().quality.LevelName(index); }
    static int GetQualityLevel() { return Platform::Facts().quality.Level(); }
    // Clamped to the levels there are; see QualityFacts::SetLevel.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true) {
        Platform::Facts().quality.SetLevel(index, applyExpensiveChanges);
    }
    // (level, applyExpensiveChanges) after a change.
    static Multicast<int, bool>& OnLevelChanged() { return Platform::Facts().quality.OnLevelChanged; }
};

class SystemInfo {
public:
    static int ProcessorCount() { return Platform::Facts().system.processorCount; }
    // MHz; 0 when unknown.
    static int ProcessorFrequency() { return Platform::Facts().system.processorFrequencyMHz; }
    // MiB.
    static int SystemMemorySize() { return Platform::Facts().system.systemMemoryMB; }
    static std::string OperatingSystem() { return Platform::Facts().system.operatingSystem; }
    static std::string DeviceModel() { return Platform::Facts().system.deviceModel; }
    static std::string DeviceName() { return Platform::Facts().system.deviceName; }
    static std::string DeviceUniqueIdentifier() { return Platform::Facts().DeviceUniqueIdentifier(); }
    static std::string GraphicsDeviceName() { return Platform::Facts().system.graphicsDeviceName; }
    // MiB; 0 until the renderer reports it.
    static int GraphicsMemorySize() { return Platform::Facts().system.graphicsMemoryMB; }
};

class Clipboard {
public:
    static std::string Get();
    static void Set(std::string_view text);
};

}  // namespace engine
