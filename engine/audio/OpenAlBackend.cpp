// OpenAL Soft backend: one AL source per voice, one AL buffer per clip (16-bit PCM, made on first
// play and kept while the clip lives).
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

// Owns the device, the context, the AL sources and the cached buffers. Open must succeed before
// voices are used; the destructor also copes with an Open that stopped halfway.
class OpenAlBackend final : public AudioBackend {
public:
    bool Open(std::string& why) {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            why = "alcOpenDevice found no output device";
            return false;
        }
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            why = "alcCreateContext failed";
            return false;
        }
        // Clears any earlier error, so the check in the loop sees just the result of alGenSources.
        alGetError();
        for (int i = 0; i < kMaxVoices; ++i) {
            ALuint s = 0;
            alGenSources(1, &s);
            // A device may grant fewer sources than asked for. If 20 succeed, VoiceCount is 20 and
            // AudioSystem sizes its table to that.
            if (alGetError() != AL_NO_ERROR) break;
            sources_.push_back(s);
        }
        if (sources_.empty()) {
            why = "the device gave no voices";
            return false;
        }
        playing_.assign(sources_.size(), false);
        return true;
    }

    // The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources
    // are stopped, detached and deleted before the buffers. The context goes next, once it is no
    // longer current, and the device last.
    ~OpenAlBackend() override {
        if (!sources_.empty()) {
            for (ALuint s : sources_) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
            }
            alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        }
        for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.Buffer);
        if (context_) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool Silent() const override { return false; }
    int VoiceCount() const override { return static_cast<int>(sources_.size()); }

    void Start(int v, const AudioClipPtr& clip, float gain, float pitch, bool loop,
               bool paused) override {
        ALuint s = sources_[static_cast<size_t>(v)];
        // OpenAL rejects a new buffer on a source that is playing or paused, so it is stopped
        // first.
        alSourceStop(s);
        ALuint buffer = BufferOf(clip);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // 2-D: at the listener
        // Also clears the position a previous sound's SetPan left on this source; AudioSystem
        // sends the new pan after Start.
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcePlay(s);
        // Pausing acts on a playing source, so it is played first and then held in AL_PAUSED, the
        // state SetPaused resumes from.
        if (paused) alSourcePause(s);
        playing_[static_cast<size_t>(v)] = true;
        // Runs after the new buffer is attached, so the one this source held before no longer
        // counts as in use through it.
        PruneBuffers();
    }
    void SetGain(int v, float gain) override {
        alSourcef(sources_[static_cast<size_t>(v)], AL_GAIN, gain);
    }
    void SetPan(int v, float pan) override {
        // A mono clip placed on a unit circle around the listener: OpenAL pans it.
        const float p = std::clamp(pan, -1.0f, 1.0f);
        // Pan 0.6 gives (0.6, 0, -0.8). The distance stays 1, so panning does not alter loudness
        // through distance, and the clamp keeps the square root's argument from going negative.
        alSource3f(sources_[static_cast<size_t>(v)], AL_POSITION, p, 0.0f,
                   -std::sqrt(1.0f - p * p));
    }
    // Resumes from AL_PAUSED alone, because alSourcePlay on a stopped source would play a finished
    // sound again from the start.
    void SetPaused(int v, bool paused) override {
        ALuint s = sources_[static_cast<size_t>(v)];
        if (paused)
            alSourcePause(s);
        else if (State(s) == AL_PAUSED)
            alSourcePlay(s);
    }
    void Stop(int v) override {
        ALuint s = sources_[static_cast<size_t>(v)];
        alSourceStop(s);
        // Detaching the buffer lets PruneBuffers delete it once its clip is gone.
        alSourcei(s, AL_BUFFER, 0);
        playing_[static_cast<size_t>(v)] = false;
    }
    bool Finished(int v) override {
        if (!playing_[static_cast<size_t>(v)]) return true;
        ALint st = State(sources_[static_cast<size_t>(v)]);
        // A paused source is in neither state, so a held voice keeps its slot.
        return st == AL_STOPPED || st == AL_INITIAL;
    }
    float Position(int v) override {
        ALfloat t = 0.0f;
        alGetSourcef(sources_[static_cast<size_t>(v)], AL_SEC_OFFSET, &t);
        return t;
    }

private:
    static constexpr int kMaxVoices = 32;
    struct BufferEntry {
        // Weak, so the cache does not keep clips alive; expiry also shows that the address used as
        // key may now belong to another clip.
        std::weak_ptr<AudioClip> Clip;
        ALuint Buffer = 0;
    };

    static ALint State(ALuint s) {
        ALint st = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &st);
        return st;
    }

    // Returns the cached buffer while its clip lives, otherwise converts the samples and caches
    // the result.
    ALuint BufferOf(const AudioClipPtr& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && !it->second.Clip.expired()) return it->second.Buffer;
        if (it != buffers_.end()) {  // address reused by a new clip
            alDeleteBuffers(1, &it->second.Buffer);
            buffers_.erase(it);
        }
        std::vector<ALshort> pcm(clip->data().size());
        // Maps 1.0 to 32767 and -1.0 to -32767. Nothing is clamped here, so samples must lie
        // within -1..1.
        std::transform(clip->data().begin(), clip->data().end(), pcm.begin(),
                       [](float f) { return static_cast<ALshort>(std::lround(f * 32767.0f)); });
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency());
        buffers_[clip.get()] = {clip, b};
        return b;
    }

    // Buffers of clips that no longer exist, and that no voice plays, go.
    void PruneBuffers() {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.Clip.expired() && !InUse(it->second.Buffer)) {
                alDeleteBuffers(1, &it->second.Buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Asks OpenAL what is attached to each source, so no separate use count has to be kept in
    // step.
    bool InUse(ALuint buffer) const {
        for (ALuint s : sources_) {
            ALint b = 0;
            alGetSourcei(s, AL_BUFFER, &b);
            if (static_cast<ALuint>(b) == buffer) return true;
        }
        return false;
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<ALuint> sources_;
    std::vector<bool> playing_;
    std::map<const AudioClip*, BufferEntry> buffers_;
};

}  // namespace

// On failure b is destroyed on return, which releases whatever Open had acquired, and whyNot holds
// the reason.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string& whyNot) {
    auto b = std::make_unique<OpenAlBackend>();
    if (!b->Open(whyNot)) return nullptr;
    return b;
}

}  // namespace engine
