// Engine-internal: what AudioSystem needs from a sound backend. Voices are numbered
// 0..VoiceCount-1.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool Silent() const = 0;
    virtual int VoiceCount() const = 0;
    virtual void Start(int voice, const AudioClipPtr& clip, float gain, float pitch, bool loop,
                       bool paused) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    // Stereo position: -1 full left, 0 centre, 1 full right.
    virtual void SetPan(int /*voice*/, float /*pan*/) {}
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool Finished(int voice) = 0;
    virtual float Position(int voice) = 0;  // seconds into the clip
    // Lets a backend without a device keep time (seconds of unscaled time).
    virtual void Advance(float /*seconds*/) {}
};

// OpenAL Soft on the default device; nullptr with `whyNot` filled when no device opens.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string& whyNot);
std::unique_ptr<AudioBackend> MakeSilentBackend();

}  // namespace engine
