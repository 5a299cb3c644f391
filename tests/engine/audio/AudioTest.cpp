#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

constexpr float kDt = 0.1f;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset(EngineSettings{});
        oneSecond = AudioClip::Create("Beep", std::vector<float>(22050, 0.1f), 1, 22050);
        GameObject* go = GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
    }
    void TearDown() override { Engine::Reset(EngineSettings{}); }
    static void Frames(int n) { Engine::Get().RunFrames(n, kDt); }
    static AudioSystem& Audio() { return AudioSystem::Get(); }

    AudioClipPtr oneSecond;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioTest, SilentBackendRecordsAPlayOnceAndKeepsTime) {
    ASSERT_TRUE(Audio().IsSilent());  // headless
    auto sfx = AudioMixerGroup::Create("SFX");
    sfx->SetVolume(0.5f);
    source->outputAudioMixerGroup = sfx;
    source->volume = 0.8f;
    source->PlayOneShot(oneSecond, 0.5f);

    ASSERT_EQ(Audio().PlayLog().size(), 1u);
    const auto& r = Audio().PlayLog()[0];
    EXPECT_EQ(r.Clip, "Beep");
    EXPECT_EQ(r.Source, "Speaker");
    EXPECT_TRUE(r.OneShot);
    EXPECT_FLOAT_EQ(r.Volume, 0.8f * 0.5f * 0.5f);
    EXPECT_TRUE(source->isPlaying());

    Frames(9);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);  // past one second of unscaled time
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Audio().ActiveVoiceCount(), 0);
}

TEST_F(AudioTest, ListenerPauseHoldsEverySound) {
    source->clip = oneSecond;
    source->Play();
    Frames(3);
    float at = source->time();
    EXPECT_NEAR(at, 0.3f, 1e-4);

    AudioListener::SetPause(true);
    Frames(20);  // two seconds: a running clip would have ended
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), at);

    // Sounds started during the pause start paused; an exempt source plays on.
    GameObject* ui = GameObject::Create("Menu");
    auto* click = ui->AddComponent<AudioSource>();
    click->ignoreListenerPause = true;
    click->PlayOneShot(oneSecond);
    source->PlayOneShot(oneSecond);
    EXPECT_TRUE(Audio().PlayLog().back().StartedPaused);
    EXPECT_FALSE(Audio().PlayLog()[Audio().PlayLog().size() - 2].StartedPaused);
    Frames(11);
    EXPECT_FALSE(click->isPlaying());
    EXPECT_TRUE(source->isPlaying());

    AudioListener::SetPause(false);
    Frames(8);
    EXPECT_TRUE(source->isPlaying());  // 0.3 + 0.8 s of its clip... and its one-shot at 0.8 s
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SourcesFollowTheirObjectAndSettings) {
    // Deactivating the object stops it (music objects switched off at the end of a level).
    source->clip = oneSecond;
    source->loop = true;
    source->Play();
    Frames(15);
    EXPECT_TRUE(source->isPlaying());  // looping
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    LogCapture log;
    source->Play();  // inactive: refused with one warning
    source->Play();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_FALSE(source->isPlaying());

    // Play on awake starts the clip when the source becomes active.
    Audio().ClearPlayLog();
    source->playOnAwake = true;
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Audio().PlayCount("Beep"), 1);

    // Play restarts from the beginning; Pause/UnPause hold and resume it.
    Frames(3);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, BusyVoicesGoToTheMoreImportantSound) {
    int voices = Audio().VoiceCount();
    source->priority = 200;
    for (int i = 0; i < voices; ++i) source->PlayOneShot(oneSecond);
    EXPECT_EQ(Audio().ActiveVoiceCount(), voices);

    GameObject* go = GameObject::Create("Music");
    auto* music = go->AddComponent<AudioSource>();
    music->priority = 0;
    music->clip = oneSecond;
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(Audio().PlayLog().back().Dropped);

    source->priority = 256;  // less important than every busy voice: dropped, still recorded
    source->PlayOneShot(oneSecond);
    EXPECT_TRUE(Audio().PlayLog().back().Dropped);
}

TEST(AudioClipTest, RefusesUnplayableDataAndFindsClipsByName) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Create("a", {0.1f, 0.2f}, 3, 22050), nullptr);
    EXPECT_EQ(AudioClip::Create("b", {0.1f}, 1, 100), nullptr);
    EXPECT_EQ(AudioClip::Create("c", {}, 1, 22050), nullptr);
    EXPECT_EQ(AudioClip::Create("d", {0.1f, 0.2f, 0.3f}, 2, 22050), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);

    auto loud = AudioClip::Create("e", {4.0f, -4.0f, NAN}, 1, 22050);
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(loud->data(), (std::vector<float>{1.0f, -1.0f, 0.0f}));

    log.Clear();
    EXPECT_EQ(AudioClip::Find("NoSuchSound"), nullptr);
    EXPECT_EQ(AudioClip::Find("NoSuchSound"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST(SynthTest, MakesTheGameSoundsDeterministically) {
    Synth::RegisterGameSounds();
    for (const char* name :
         {"Click", "Blip", "Shot", "Hit", "Punch", "Explosion", "Upgrade", "Max", "LevelComplete",
          "LevelFailed", "MusicCalm", "MusicBattle", "ShotPistol", "ShotRifle", "ShotShotgun",
          "ShotSmg", "Slash", "EngineHum"}) {
        SCOPED_TRACE(name);
        auto c = AudioClip::Find(name);
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->length(), 0.04f);
        float peak = 0.0f, energy = 0.0f;
        for (float s : c->data()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += s * s;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(std::sqrt(energy / static_cast<float>(c->data().size())), 0.01f);  // audible
    }
    // A bar of four beats at 140 bpm, eight bars: the battle loop is exactly that long.
    EXPECT_NEAR(AudioClip::Find("MusicBattle")->length(), 8 * 4 * 60.0f / 140.0f, 1e-3);
    EXPECT_EQ(Synth::Shot("x", 5)->data(), Synth::Shot("y", 5)->data());
    EXPECT_NE(Synth::Shot("x", 5)->data(), Synth::Shot("y", 6)->data());
    // Gun classes sound apart: the shotgun's report is longer and darker than the pistol's, and
    // the SMG's clip holds its burst.
    EXPECT_GT(AudioClip::Find("ShotShotgun")->length(), AudioClip::Find("ShotPistol")->length());
    EXPECT_NEAR(AudioClip::Find("ShotSmg")->length(), 0.14f + 2 * 0.075f, 1e-3f);
    // The engine loop holds whole cycles, so its ends meet.
    const auto& hum = AudioClip::Find("EngineHum")->data();
    EXPECT_NEAR(hum.front(), hum.back(), 0.15f);
}

// 3-D sources: full volume within minDistance, minDistance / distance beyond it, silent past
// maxDistance, panned by the side they are on; a 2-D source or no listener leaves them as they
// were. What the play log records is what the voice got.
TEST_F(AudioTest, SpatialSourcesPanAndFadeByTheirPlaceAroundTheListener) {
    GameObject* ears = GameObject::Create("Camera");
    struct Case {
        Vector3 At;
        float Blend;
        bool Listening;
        float Volume, Pan;
    };
    const Case cases[] = {
        {{3, 0, 0}, 1.0f, true, 1.0f, 1.0f},      // inside minDistance, to the right
        {{-12, 0, 0}, 1.0f, true, 0.5f, -1.0f},   // twice minDistance, to the left
        {{0, 0, 24}, 1.0f, true, 0.25f, 0.0f},    // straight ahead
        {{0, 0, 200}, 1.0f, true, 0.0f, 0.0f},    // past maxDistance
        {{-12, 0, 0}, 0.5f, true, 0.75f, -0.5f},  // half blended
        {{-12, 0, 0}, 0.0f, true, 1.0f, 0.0f},    // 2-D
        {{-12, 0, 0}, 1.0f, false, 1.0f, 0.0f},   // nobody listening
    };
    for (const Case& c : cases) {
        AudioListener::Follow(c.Listening ? ears->transform() : nullptr);
        source->transform()->SetPosition(c.At);
        source->spatialBlend = c.Blend;
        source->minDistance = 6.0f;
        source->maxDistance = 100.0f;
        Audio().ClearPlayLog();
        source->PlayOneShot(oneSecond);
        ASSERT_EQ(Audio().PlayLog().size(), 1u);
        EXPECT_NEAR(Audio().PlayLog()[0].Volume, c.Volume, 1e-4f) << c.At.x << "," << c.At.z;
        EXPECT_NEAR(Audio().PlayLog()[0].Pan, c.Pan, 1e-4f) << c.At.x << "," << c.At.z;
        source->Stop();
    }
    // The listener reference reads empty once its transform is gone.
    AudioListener::Follow(ears->transform());
    Destroy(ears);
    Frames(1);
    EXPECT_EQ(AudioListener::following(), nullptr);
}
