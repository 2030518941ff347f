#pragma once
// The sound module in one include: clips, sources, the listener, the microphone and the
// world's audio system with its backends.

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/audio/Microphone.h"
#include "platform/engine/audio/OpenAlBackend.h"
#include "platform/engine/audio/SilentAudioBackend.h"
