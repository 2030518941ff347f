#pragma once
// The voice service: push-to-talk speech over the room service's voice channel.
//   Recorder      the talking side of a voice object (transmit switch, capture, coding, sending)
//   Speaker       the listening side (jitter buffer, decoding, concealment, playback)
//   VoiceChannel  the world's link between them and the room service
//   JitterBuffer, Encoder/Decoder, VoiceWire.h, VoiceTunables.h: the parts they are made of

#include "platform/voice/JitterBuffer.h"
#include "platform/voice/OpusCodec.h"
#include "platform/voice/Recorder.h"
#include "platform/voice/Speaker.h"
#include "platform/voice/VoiceChannel.h"
#include "platform/voice/VoiceTunables.h"
#include "platform/voice/VoiceWire.h"
