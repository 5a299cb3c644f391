/*
 * Turns play requests from sources into sounds on a fixed pool of voices, where index i in voices_
 * is also the backend's voice number i. Source calls go through Start, StopSource and PauseSource,
 * which change the pool and the backend together. Each frame BeginFrame reclaims voices, then
 * LateUpdate recomputes gain and pan from the sources' current fields and sends on what changed.
 * Pitch, loop, priority and ignoreListenerPause are read once at the start, so later edits reach
 * only the next sound. Source pause and listener pause are separate holds, and a voice runs only
 * when neither applies.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr size_t kLogLimit = 1000;
}

// One slot of the pool. A default-constructed Voice is a free slot, which is what Free relies on.
struct AudioSystem::Voice {
    bool Used = false;
    Ref<AudioSource> Owner;
    const AudioSource* OwnerRaw = nullptr;  // identity only; never dereferenced without Owner
    AudioClipPtr Clip;
    bool OneShot = false;
    float VolumeScale = 1.0f;
    int Priority = 128;
    // Kept apart from the listener's pause so that lifting one hold does not lift the other.
    bool SourcePaused = false;
    bool IgnoreListenerPause = false;
    // Last gain and pan given to the backend, which LateUpdate compares with to skip needless
    // calls.
    float Gain = -1.0f;
    float Pan = 0.0f;
    // Grows with each request, so the lower of two serials is the older sound.
    uint64_t Serial = 0;
};

// ---------------------------------------------------------------------------------------------
// Silent backend: keeps each voice's play position on the unscaled clock.

namespace {

class SilentBackend final : public AudioBackend {
public:
    bool Silent() const override { return true; }
    int VoiceCount() const override { return kVoices; }
    void Start(int v, const AudioClipPtr& clip, float, float pitch, bool loop,
               bool paused) override {
        // Values follow the member order of State. A null clip gets length 0 and so ends at its
        // first unpaused Advance.
        voices_[v] = {true, paused, loop, 0.0f, clip ? clip->length() : 0.0f, pitch};
    }
    void SetGain(int, float) override {}
    void SetPaused(int v, bool paused) override { voices_[v].Paused = paused; }
    void Stop(int v) override { voices_[v].Playing = false; }
    bool Finished(int v) override { return !voices_[v].Playing; }
    float Position(int v) override { return voices_[v].Position; }
    void Advance(float dt) override {
        for (auto& s : voices_) {
            if (!s.Playing || s.Paused) continue;
            // Pitch scales the clock: at pitch 2 a 1-second clip ends after 0.5 s.
            s.Position += dt * s.Pitch;
            if (s.Position < s.Length) continue;
            // The remainder keeps the overshoot: position 2.3 in a 2-second loop continues at 0.3.
            // Length 0 must not reach fmod, which would give NaN, so an empty loop simply ends.
            if (s.Loop && s.Length > 0.0f)
                s.Position = std::fmod(s.Position, s.Length);
            else
                s.Playing = false;
        }
    }

private:
    static constexpr int kVoices = 32;
    struct State {
        bool Playing = false, Paused = false, Loop = false;
        float Position = 0.0f, Length = 0.0f, Pitch = 1.0f;
    };
    State voices_[kVoices];
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

// ---------------------------------------------------------------------------------------------
// Service.

AudioSystem::AudioSystem() {
    if (!Engine::Get().Settings().Headless) {
        std::string why;
        backend_ = MakeOpenAlBackend(why);
        if (!backend_)
            Debug::LogWarning("No audio device could be opened (" + why +
                              "); sound is off and the game goes on silently.");
    }
    if (!backend_) backend_ = MakeSilentBackend();
    // The pool keeps this size from here on, so an index stays valid for both the pool and the
    // backend.
    voices_.resize(static_cast<size_t>(backend_->VoiceCount()));
}

AudioSystem::~AudioSystem() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].Used) backend_->Stop(static_cast<int>(i));
}

AudioSystem& AudioSystem::Get() {
    return Engine::Get().Service<AudioSystem>();
}

bool AudioSystem::IsSilent() const {
    return backend_->Silent();
}
int AudioSystem::VoiceCount() const {
    return static_cast<int>(voices_.size());
}
int AudioSystem::ActiveVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.Used; }));
}

// Dropped requests count too, because Start records them before giving up.
int AudioSystem::PlayCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const PlayRecord& r) { return r.Clip == clip; }));
}

void AudioSystem::BeginFrame() {
    // Advancing before the sweep lets a clip that ends in this step give back its voice in the
    // same frame.
    backend_->Advance(Time::unscaledDeltaTime);
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.Used) continue;
        // A source destroyed without its hooks (engine reset) leaves its voices behind.
        if (!v.Owner || backend_->Finished(static_cast<int>(i))) Free(i);
    }
}

void AudioSystem::LateUpdate() {
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.Used) continue;
        float g = GainOf(v);
        if (g != v.Gain) {
            v.Gain = g;
            backend_->SetGain(static_cast<int>(i), g);
        }
        // Sources and the listener move; a pan change under a hundredth is not heard.
        const AudioSource* s = v.Owner.Get();
        const float pan = s ? PlacementOf(*s).Pan : 0.0f;
        // The comparison is with the pan last sent, not last frame's, so slow drift adds up: at
        // 0.004 per frame the third frame (0.012) sends it.
        if (std::abs(pan - v.Pan) > 0.01f) {
            v.Pan = pan;
            backend_->SetPan(static_cast<int>(i), pan);
        }
    }
}

float AudioSystem::GainOf(const Voice& v) const {
    const AudioSource* s = v.Owner.Get();
    if (!s || s->mute) return 0.0f;
    // Scales above 1 are clamped and cannot boost a sound. Volume 0.5, scale 0.8 and listener 1
    // give 0.4; a group at 0.5 makes it 0.2 before distance.
    float g = Mathf::Clamp01(s->volume) * Mathf::Clamp01(v.VolumeScale) * listenerVolume_;
    const std::shared_ptr<AudioMixerGroup>& group =
        s->outputAudioMixerGroup ? s->outputAudioMixerGroup : AudioMixerGroup::Fallback();
    if (group) g *= group->EffectiveVolume();
    return g * PlacementOf(*s).Gain;
}

AudioSystem::Placement AudioSystem::PlacementOf(const AudioSource& s) const {
    const float blend = Mathf::Clamp01(s.spatialBlend);
    const Transform* ears = listenerPose_.Get();
    // The empty result is gain 1 and pan 0, which is plain 2-D sound.
    if (blend <= 0.0f || !ears || !s.gameObject()) return {};
    const Vector3 offset = s.transform()->position() - ears->position();
    const float d = glm::length(offset);
    // These floors keep 0 < lo <= hi whatever the fields hold, so the fade below has an ordered
    // range.
    const float lo = std::max(s.minDistance, 0.01f);
    const float hi = std::max(s.maxDistance, lo);
    // With distances 6 and 90, a source at 12 gets 0.5 and one at 60 gets 0.1; just short of 90 it
    // is still about 0.067, then it cuts to 0.
    const float fade = d <= lo ? 1.0f : (d >= hi ? 0.0f : lo / d);
    // The projection on the listener's right axis is positive to the right, negative to the left
    // and 0 straight ahead or behind. A source at the ears has no direction, so it stays centred
    // instead of dividing by zero.
    const float side = d > 1e-4f ? glm::dot(offset / d, ears->right()) : 0.0f;
    // Blend 0.5 with fade 0.2 gives gain 0.5 + 0.1 = 0.6 and half the full pan.
    return {1.0f - blend + blend * fade, blend * side};
}

void AudioSystem::SetListenerPose(Transform* t) {
    listenerPose_ = t;
}

// Also called for voices that have already finished, so the backend's Stop has to accept those.
void AudioSystem::Free(size_t i) {
    backend_->Stop(static_cast<int>(i));
    voices_[i] = Voice{};
}

void AudioSystem::Record(const AudioSource& source, const AudioClip& clip, bool oneShot, float gain,
                         bool paused, bool dropped) {
    // Dropping the oldest 100 together means the remaining entries are shifted once per 100
    // records, not on every one.
    if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 10);
    PlayRecord r;
    r.Clip = clip.name();
    r.Source = source.gameObject() ? source.gameObject()->name : std::string();
    r.OneShot = oneShot;
    r.Volume = gain;
    r.Time = Time::unscaledTime;
    r.StartedPaused = paused;
    r.Dropped = dropped;
    r.Pan = PlacementOf(source).Pan;
    log_.push_back(std::move(r));
}

void AudioSystem::Start(AudioSource& source, const AudioClipPtr& clip, bool oneShot,
                        float volumeScale) {
    if (!clip) return;
    // Done before the search so that the voice this source gives up can be used for its new clip.
    // One-shots skip it and overlap.
    if (!oneShot) StopSource(source, false);

    // Find a voice: a free one, else the least important busy one if it is not more important.
    int priority = std::clamp(source.priority, 0, 256);
    // The pool size serves as "no voice found" down to the dropped test.
    size_t chosen = voices_.size();
    for (size_t i = 0; i < voices_.size() && chosen == voices_.size(); ++i)
        if (!voices_[i].Used) chosen = i;
    if (chosen == voices_.size()) {
        size_t victim = 0;
        for (size_t i = 1; i < voices_.size(); ++i) {
            const Voice& a = voices_[i];
            const Voice& b = voices_[victim];
            // Picks the highest priority number, and the oldest among equals: of 128 (serial 5),
            // 200 (serial 9) and 200 (serial 7), the last is chosen.
            if (a.Priority > b.Priority || (a.Priority == b.Priority && a.Serial < b.Serial))
                victim = i;
        }
        // Equal priority gives way, so with every voice at 128 a new 128 replaces the oldest,
        // while a new 200 is dropped.
        if (!voices_.empty() && voices_[victim].Priority >= priority) {
            Free(victim);
            chosen = victim;
        }
    }

    // Built outside the pool so that gain can be computed and logged even for a sound that gets no
    // voice.
    Voice v;
    v.Used = true;
    v.Owner = &source;
    v.OwnerRaw = &source;
    v.Clip = clip;
    v.OneShot = oneShot;
    v.VolumeScale = volumeScale;
    v.Priority = priority;
    v.IgnoreListenerPause = source.ignoreListenerPause;
    v.Serial = ++serial_;
    float gain = GainOf(v);
    bool paused = listenerPaused_ && !source.ignoreListenerPause;
    bool dropped = chosen == voices_.size();
    Record(source, *clip, oneShot, gain, paused, dropped);
    if (dropped) return;
    v.Gain = gain;
    v.Pan = PlacementOf(source).Pan;
    float pitch = std::clamp(source.pitch, 0.05f, 4.0f);
    // A one-shot never loops, even on a looping source.
    backend_->Start(static_cast<int>(chosen), clip, gain, pitch, !oneShot && source.loop, paused);
    // A centred sound sends no pan, so the backend's Start has to begin voices centred.
    if (v.Pan != 0.0f) backend_->SetPan(static_cast<int>(chosen), v.Pan);
    voices_[chosen] = std::move(v);
}

void AudioSystem::StopSource(const AudioSource& source, bool oneShotsToo) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        // Compares addresses only, so it works without resolving Owner.
        if (v.Used && v.OwnerRaw == &source && (oneShotsToo || !v.OneShot)) Free(i);
    }
}

void AudioSystem::PauseSource(const AudioSource& source, bool paused) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.Used || v.OwnerRaw != &source || v.SourcePaused == paused) continue;
        v.SourcePaused = paused;
        bool listenerHolds = listenerPaused_ && !v.IgnoreListenerPause;
        // UnPause() during a listener pause only clears the source's hold; the voice stays paused
        // until the listener resumes.
        backend_->SetPaused(static_cast<int>(i), paused || listenerHolds);
    }
}

bool AudioSystem::SourcePlaying(const AudioSource& source) const {
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        // The Finished test covers a clip that has ended but whose voice BeginFrame has not freed
        // yet.
        if (v.Used && v.OwnerRaw == &source && !v.SourcePaused &&
            !backend_->Finished(static_cast<int>(i)))
            return true;
    }
    return false;
}

float AudioSystem::SourceTime(const AudioSource& source) const {
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        // At most one voice matches, because Start stops the source's previous clip before
        // starting another.
        if (v.Used && v.OwnerRaw == &source && !v.OneShot)
            return backend_->Position(static_cast<int>(i));
    }
    return 0.0f;
}

void AudioSystem::SetListenerPaused(bool paused) {
    if (paused == listenerPaused_) return;
    listenerPaused_ = paused;
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (!v.Used || v.IgnoreListenerPause) continue;
        // Resuming the listener leaves voices paused by their own source on hold.
        backend_->SetPaused(static_cast<int>(i), paused || v.SourcePaused);
    }
}

void AudioSystem::SetListenerVolume(float v) {
    listenerVolume_ = Mathf::Clamp01(v);
}

// ---------------------------------------------------------------------------------------------
// AudioListener.

void AudioListener::Follow(Transform* t) {
    // AudioListener keeps no state here; its calls read and write the one audio service.
    AudioSystem::Get().SetListenerPose(t);
}

Transform* AudioListener::following() {
    return AudioSystem::Get().ListenerPose();
}

bool AudioListener::pause() {
    return AudioSystem::Get().ListenerPaused();
}
void AudioListener::SetPause(bool paused) {
    AudioSystem::Get().SetListenerPaused(paused);
}
float AudioListener::volume() {
    return AudioSystem::Get().ListenerVolume();
}
void AudioListener::SetVolume(float v) {
    AudioSystem::Get().SetListenerVolume(v);
}

// ---------------------------------------------------------------------------------------------
// AudioSource.

bool AudioSource::CanPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    // Warns once per source, so a call repeated every frame does not flood the log.
    if (!warnedInactive_) {
        warnedInactive_ = true;
        std::string n = gameObject() ? gameObject()->name : std::string("?");
        Debug::LogWarning(std::string("AudioSource on \"") + n + "\": " + what +
                          " ignored because the source is disabled or its object is inactive.");
    }
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play()")) return;
    if (!clip) {
        // Playing with no clip still ends the previous clip, while one-shots go on.
        AudioSystem::Get().StopSource(*this, false);
        return;
    }
    AudioSystem::Get().Start(*this, clip, false, 1.0f);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot()")) return;
    if (!oneShot) {
        std::string n = gameObject() ? gameObject()->name : std::string("?");
        Debug::LogWarning("PlayOneShot on \"" + n + "\" was given no clip; nothing plays.");
        return;
    }
    AudioSystem::Get().Start(*this, oneShot, true, volumeScale);
}

void AudioSource::Stop() {
    // With no audio service there is nothing to stop, so a null result is simply skipped; Pause
    // and UnPause do the same.
    if (auto* s = Engine::Get().FindService<AudioSystem>()) s->StopSource(*this, true);
}

void AudioSource::Pause() {
    if (auto* s = Engine::Get().FindService<AudioSystem>()) s->PauseSource(*this, true);
}

void AudioSource::UnPause() {
    if (auto* s = Engine::Get().FindService<AudioSystem>()) s->PauseSource(*this, false);
}

bool AudioSource::isPlaying() const {
    auto* s = Engine::Get().FindService<AudioSystem>();
    return s && s->SourcePlaying(*this);
}

float AudioSource::time() const {
    auto* s = Engine::Get().FindService<AudioSystem>();
    return s ? s->SourceTime(*this) : 0.0f;
}

void AudioSource::OnEnable() {
    // Runs on every enable, and since OnDisable stopped the clip, it starts again from the
    // beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    // Finds nothing if OnDisable already stopped the voices. Otherwise it clears OwnerRaw before a
    // later source could occupy the same address.
    Stop();
}

}  // namespace engine
