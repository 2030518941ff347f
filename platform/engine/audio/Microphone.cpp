/*
 * Forwards each microphone call to the recorder and backend of the current AudioSystem. No
 * recording state lives here, so a call acts on whichever system is current when it is made.
 */
#include "platform/engine/audio/Microphone.h"

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSystem.h"

namespace engine {

std::vector<std::string> Microphone::Devices() {
    return AudioSystem::Current().Backend().CaptureDevices();
}

std::shared_ptr<AudioClip> Microphone::Start(std::string_view device, bool loop, int lengthSeconds,
                                             int frequency) {
    // One lookup supplies both the recorder and the backend passed to it, so the two belong to the
    // same system.
    AudioSystem& system = AudioSystem::Current();
    return system.Recorder().Start(system.Backend(), device, loop, lengthSeconds, frequency);
}

void Microphone::End(std::string_view device) {
    AudioSystem& system = AudioSystem::Current();
    system.Recorder().End(system.Backend(), device);
}

bool Microphone::IsRecording(std::string_view device) {
    AudioSystem& system = AudioSystem::Current();
    return system.Recorder().IsRecording(system.Backend(), device);
}

int Microphone::GetPosition(std::string_view device) {
    AudioSystem& system = AudioSystem::Current();
    return system.Recorder().Position(system.Backend(), device);
}

}  // namespace engine
