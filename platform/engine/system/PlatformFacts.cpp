/*
 * Fills one world's facts from the machine and environment and settles which device id is
 * reported. An id set by the caller wins; otherwise the stored id is cached together with the
 * folder it belongs to.
 */
#include "platform/engine/system/PlatformFacts.h"

#include "platform/engine/system/DeviceId.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/MachineProbe.h"

namespace engine {

SystemFacts SystemFacts::FromMachine() {
    SystemFacts facts;
    facts.processorCount = ProcessorCount();
    facts.processorFrequencyMHz = ProcessorFrequencyMHz();
    facts.systemMemoryMB = SystemMemoryMB();
    facts.operatingSystem = OperatingSystemDescription();
    facts.deviceModel = DeviceModel();
    facts.deviceName = DeviceName();
    return facts;
}

PlatformFacts::PlatformFacts() : PlatformFacts(ProcessEnvironment()) {}

PlatformFacts::PlatformFacts(const EnvLookup& env)
    : folders(env),
      language(LanguageFromEnvironment(env)),
      urlOpener(MakeDesktopUrlOpener()),
      system(SystemFacts::FromMachine()) {
#ifndef NDEBUG
    application.developmentBuild = true;
#endif
}

const std::string& PlatformFacts::DeviceUniqueIdentifier() {
    if (deviceIdOverridden_) return deviceId_;
    const std::string& folder = folders.PersistentDataPath();
    // The cached id holds only for the folder it was recorded with.
    if (!deviceId_.empty() && folder == deviceIdFolder_) return deviceId_;

    std::string error;
    if (std::optional<std::string> stored = LoadOrCreateDeviceId(folder, &error)) {
        deviceId_ = std::move(*stored);
    } else {
        if (!deviceIdFailureLogged_) {
            deviceIdFailureLogged_ = true;
            Log::Error("could not keep the device id in " + folder + " (" + error +
                       "); using one for this run");
        }
        // An id already in use is kept when a new folder fails, so it does not change in mid-run.
        if (deviceId_.empty()) deviceId_ = NewRandomDeviceId();
    }
    // Recorded after a failure too, so later calls reuse the id instead of trying the disk each
    // time.
    deviceIdFolder_ = folder;
    return deviceId_;
}

void PlatformFacts::SetDeviceUniqueIdentifier(std::string id) {
    deviceIdOverridden_ = !id.empty();
    deviceId_ = std::move(id);
    // Forgetting the folder makes the next unoverridden call load again.
    deviceIdFolder_.clear();
}

}  // namespace engine
