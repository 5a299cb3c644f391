// The OpenAL path, run in a fresh child process each time: OpenAL Soft picks its output drivers
// once per process, from ALSOFT_DRIVERS.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Exit codes say which expectation failed in the child.
[[noreturn]] void PlayOnWindowedEngine(const char* drivers, bool expectDevice) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
    LogCapture log;
    Engine::Reset(EngineSettings{false});
    AudioSystem& audio = AudioSystem::Get();
    if (audio.IsSilent() == expectDevice) std::exit(2);
    int warnings = 0;
    for (const auto& l : log.Lines())
        if (l.Level == LogLevel::Warning && l.Text.find("No audio device could be opened") == 0)
            ++warnings;
    if (warnings != (expectDevice ? 0 : 1)) std::exit(3);

    auto clip = AudioClip::Create("Tick", std::vector<float>(2205, 0.2f), 1, 22050);  // 0.1 s
    auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    src->PlayOneShot(clip);
    if (audio.PlayCount("Tick") != 1 || !src->isPlaying()) std::exit(4);
    // Real playback takes real time; allow two seconds for a tenth of a second of sound.
    for (int i = 0; i < 200 && src->isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Engine::Get().Frame(0.01f);
    }
    if (src->isPlaying()) std::exit(5);
    Engine::Reset(EngineSettings{});
    std::exit(0);
}

}  // namespace

TEST(AudioDevice, OpenAlPlaysWhenADeviceOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayOnWindowedEngine("null", true), ::testing::ExitedWithCode(0), "");
}

TEST(AudioDevice, NoDeviceFallsBackToSilenceWithOneWarning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayOnWindowedEngine("no-such-driver", false), ::testing::ExitedWithCode(0), "");
}
