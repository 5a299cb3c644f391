// AudioSystem: the service behind sources, the listener and mixer groups. It owns the voices and
// the backend: OpenAL Soft when a device opens, otherwise (no device, or a headless run) a silent
// backend that keeps time like a real one — a 1-second clip stops playing after 1 second of
// unscaled time, the listener pause holds it — so the game behaves the same without sound. Every
// play request is recorded in the play log (tests read it; it holds the latest 1,000 entries).
//
// Frame: BeginFrame advances the silent clock and frees finished voices; LateUpdate pushes volume
// changes (source, group, listener) to the playing voices. Cost: a loop over 32 voices per phase.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class AudioSource;
class AudioBackend;

class AudioSystem final : public EngineService {
public:
    AudioSystem();
    ~AudioSystem() override;
    int Order() const override { return -800; }
    void BeginFrame() override;
    void LateUpdate() override;
    void OnSceneUnloaded() override {}

    static AudioSystem& Get();

    bool IsSilent() const;
    int VoiceCount() const;
    int ActiveVoiceCount() const;

    struct PlayRecord {
        std::string Clip;
        std::string Source;  // name of the source's object
        bool OneShot = false;
        float Volume =
            0.0f;  // effective loudness when it started (source x scale x groups x listener)
        float Time = 0.0f;           // unscaled time when it started
        bool StartedPaused = false;  // the listener pause held it
        bool Dropped = false;        // no voice was free for its priority
        float Pan = 0.0f;            // -1 left .. 1 right, when it started
    };
    const std::vector<PlayRecord>& PlayLog() const { return log_; }
    void ClearPlayLog() { log_.clear(); }
    // How often the named clip was asked to play since the last ClearPlayLog.
    int PlayCount(const std::string& clip) const;

    // --- listener ---
    bool ListenerPaused() const { return listenerPaused_; }
    void SetListenerPaused(bool paused);
    float ListenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);
    // Where the ears are (AudioListener::Follow); nullptr while nothing is followed.
    void SetListenerPose(Transform* t);
    Transform* ListenerPose() const { return listenerPose_.Get(); }

    // --- what AudioSource forwards to ---
    void Start(AudioSource& source, const AudioClipPtr& clip, bool oneShot, float volumeScale);
    void StopSource(const AudioSource& source, bool oneShotsToo);
    void PauseSource(const AudioSource& source, bool paused);
    bool SourcePlaying(const AudioSource& source) const;
    float SourceTime(const AudioSource& source) const;

private:
    struct Voice;
    float GainOf(const Voice& v) const;
    // Distance factor (0..1) and pan (-1..1) of a voice's source as heard by the listener.
    struct Placement {
        float Gain = 1.0f;
        float Pan = 0.0f;
    };
    Placement PlacementOf(const AudioSource& s) const;
    void Free(size_t index);
    void Record(const AudioSource& source, const AudioClip& clip, bool oneShot, float gain,
                bool paused, bool dropped);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<PlayRecord> log_;
    bool listenerPaused_ = false;
    float listenerVolume_ = 1.0f;
    Ref<Transform> listenerPose_;
    uint64_t serial_ = 0;
};

}  // namespace engine
