/*
 * Forwards global volume and pause to the current world's AudioSystem, and registers the listener
 * there while it is enabled.
 */
#include "platform/engine/audio/AudioListener.h"

#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

// Covers a listener destroyed without OnDisable, so the system keeps no dangling pointer; with no
// current world there is no system to tell.
AudioListener::~AudioListener() {
    if (registered_ && WorldLocalStorage::Current()) AudioSystem::Current().RemoveListener(this);
}

float AudioListener::Volume() {
    return AudioSystem::Current().ListenerVolume();
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Current().SetListenerVolume(volume);
}

bool AudioListener::IsPaused() {
    return AudioSystem::Current().ListenerPaused();
}

void AudioListener::SetPaused(bool paused) {
    AudioSystem::Current().SetListenerPaused(paused);
}

void AudioListener::OnEnable() {
    AudioSystem::Current().AddListener(this);
    registered_ = true;
}

void AudioListener::OnDisable() {
    AudioSystem::Current().RemoveListener(this);
    registered_ = false;
}

}  // namespace engine
