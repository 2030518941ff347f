#pragma once
// Everything the game and framework ask the platform about, for one world: which platform
// runs, the application's identity and state, folders, language, connectivity, the URL
// opener, the clipboard, the screen, quality levels and the machine. Filled from this machine
// when made; tests and the client's command line overwrite any of it. Main thread only.
// Reached through Platform::Facts() (Platform.h).

#include <memory>
#include <string>

#include "platform/engine/system/ClipboardBackend.h"
#include "platform/engine/system/Environment.h"
#include "platform/engine/system/FolderFacts.h"
#include "platform/engine/system/PlatformTypes.h"
#include "platform/engine/system/QualityFacts.h"
#include "platform/engine/system/ScreenFacts.h"
#include "platform/engine/system/SystemLanguage.h"
#include "platform/engine/system/UrlOpener.h"

namespace engine {

struct ApplicationFacts {
    std::string productName = "Sandbox Shooter";
    std::string version = "1.0.0";
    // The package name the stores know the application by.
    std::string identifier = "com.sandbox.shooter";
    // As last reported by the platform (the world's focus and pause notifications).
    bool isFocused = true;
    bool isPaused = false;
    // Frames per second the frame clock aims at; zero or negative = the platform's default.
    int targetFrameRate = -1;
    // Keep running frames without focus: on for the desktop, where a match must go on while
    // the window is in the background.
    bool runInBackground = true;
    // A build with debugging aids (assertions on): some log channels default to on.
    bool developmentBuild = false;
};

struct SystemFacts {
    int processorCount = 1;
    int processorFrequencyMHz = 0;
    int systemMemoryMB = 0;
    std::string operatingSystem;
    std::string deviceModel;
    std::string deviceName;
    // Set by the renderer once it has a device.
    std::string graphicsDeviceName = "none";
    int graphicsMemoryMB = 0;

    // This machine's values.
    static SystemFacts FromMachine();
};

class PlatformFacts {
public:
    // This machine and the process environment.
    PlatformFacts();
    // This machine, with folders and language taken from `env` (tests).
    explicit PlatformFacts(const EnvLookup& env);
    PlatformFacts(const PlatformFacts&) = delete;
    PlatformFacts& operator=(const PlatformFacts&) = delete;

    RuntimePlatform platform = RuntimePlatform::Desktop;
    ApplicationFacts application;
    FolderFacts folders;
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // Receives links that Application::OpenURL accepted. Desktop default: xdg-open.
    UrlOpener urlOpener;
    // Owned here; null reads as an empty clipboard that ignores writes.
    std::unique_ptr<ClipboardBackend> clipboard = std::make_unique<MemoryClipboard>();
    ScreenFacts screen;
    QualityFacts quality;
    SystemFacts system;

    // The id kept under the persistent data folder (created there on first use; read again
    // when the folder changes). When it can be neither read nor stored, the failure is logged
    // once and a random id serves for the rest of the run.
    const std::string& DeviceUniqueIdentifier();
    // Overrides the id (command line); an empty id goes back to the stored one.
    void SetDeviceUniqueIdentifier(std::string id);

private:
    std::string deviceId_;
    std::string deviceIdFolder_;
    bool deviceIdOverridden_ = false;
    bool deviceIdFailureLogged_ = false;
};

}  // namespace engine
