// The graphics settings through the real settings panel, headless: the slider's three positions
// select the engine's quality levels 0, 2 and 4 and are saved at once; the post-processing toggle
// switches the renderer's pass and is saved; a later process applies both as soon as it reads the
// progress. (That the pass really changes the picture is the GL render test's part.)
#include <gtest/gtest.h>

#include <filesystem>

#include "content/SettingsPanel.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "game/frontend/GraphicsSettings.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

class GraphicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataFolder::SetPath(folder_.path());
        engine::Debug::SetConsoleEnabled(false);
        engine::Engine::Reset();
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        engine::QualitySettings::SetQualityLevel(engine::kDefaultQualityLevel);
        engine::PostProcessing::Reset();
    }
    void TearDown() override {
        engine::Engine::Reset();
        SaveData::Instance.reset();
        engine::QualitySettings::SetQualityLevel(engine::kDefaultQualityLevel);
        engine::PostProcessing::Reset();
        engine::DataFolder::ResetPath();
        engine::Debug::SetConsoleEnabled(true);
    }

    // A process start: the progress read as every first screen reads it.
    static void StartProcess() {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        ASSERT_TRUE(Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized));
    }
    // The settings panel on a canvas of its own, opened.
    void OpenPanel() {
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        panel_ = BuildSettingsPanel(canvas->transform());
        ASSERT_NE(panel_, nullptr);
        EXPECT_FALSE(panel_->activeSelf());
        panel_->SetActive(true);
        engine::Engine::Get().RunFrames(1, 1.0f / 60.0f);
        slider_ = engine::GameObject::Find("QualitySlider")->GetComponent<engine::Slider>();
        toggle_ = engine::GameObject::Find("PostProcessing")->GetComponent<engine::Toggle>();
        ASSERT_NE(slider_, nullptr);
        ASSERT_NE(toggle_, nullptr);
    }
    // The file as the next process would read it (and whether its hash still holds).
    SaveData OnDisk() const {
        SaveData d;
        const auto text = engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
        EXPECT_TRUE(text);
        EXPECT_TRUE(text && engine::OverwriteFromText(*text, d, "save file"));
        return d;
    }
    static std::string QualityName() {
        return engine::GameObject::Find("QualityName")->GetComponent<engine::Text>()->text;
    }

    const test_support::TempDataFolder folder_{"graphics"};
    engine::GameObject* panel_ = nullptr;
    engine::Slider* slider_ = nullptr;
    engine::Toggle* toggle_ = nullptr;
};

// The slider: a new game opens it at HIGH (level 4); each position sets its level and is saved
// at once; the file keeps verifying, so nothing is reset at the next start.
TEST_F(GraphicsSettingsTest, TheSliderSetsTheQualityLevelAndSavesItsPosition) {
    StartProcess();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 4) << "a new game's position 2";
    OpenPanel();
    EXPECT_EQ(slider_->value(), 2.0f);
    EXPECT_EQ(QualityName(),
              "HIGH: soft shadows, 4x smooth edges, up to 4096 particles\nat most 96 ragdolls at "
              "once, on every level");
    struct Case {
        int position, level;
        engine::ShadowQuality shadows;
        int msaa;
    };
    const Case cases[] = {{1, 2, engine::ShadowQuality::Hard, 0},
                          {0, 0, engine::ShadowQuality::Off, 0},
                          {2, 4, engine::ShadowQuality::Soft, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        slider_->SetValue(static_cast<float>(c.position));
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(engine::QualitySettings::shadows(), c.shadows);
        EXPECT_EQ(engine::QualitySettings::antiAliasing(), c.msaa);
        EXPECT_EQ(SaveData::Instance->qualitysetting, c.position);
        EXPECT_EQ(OnDisk().qualitysetting, c.position);
    }
    slider_->SetValue(1.0f);
    EXPECT_EQ(QualityName(),
              "MEDIUM: shadows, no edge smoothing, up to 1024 particles\nat most 96 ragdolls at "
              "once, on every level");

    // Positions the slider cannot take leave the level as it is.
    GraphicsSettings* settings = panel_->GetComponent<GraphicsSettings>();
    for (int outside : {3, -1, 7}) settings->value(outside);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);

    StartProcess();
    EXPECT_EQ(SaveData::Instance->qualitysetting, 1) << "the file verified: no reset";
}

// The toggle: it shows the saved state, switches the renderer's pass and saves; the next process
// starts with both saved settings in effect before any panel opens.
TEST_F(GraphicsSettingsTest, PostProcessingIsSwitchedSavedAndBothApplyAtTheNextStart) {
    StartProcess();
    OpenPanel();
    EXPECT_FALSE(toggle_->isOn());
    EXPECT_FALSE(engine::RenderSystem::Get().PostProcessingOn());
    toggle_->SetIsOn(true);
    EXPECT_TRUE(engine::RenderSystem::Get().PostProcessingOn());
    EXPECT_TRUE(OnDisk().Postprocessing);
    slider_->SetValue(0.0f);

    // A new process: the engine's defaults until the progress is read, then the saved choice.
    engine::Engine::Reset();
    engine::QualitySettings::SetQualityLevel(engine::kDefaultQualityLevel);
    engine::PostProcessing::Reset();
    StartProcess();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(engine::RenderSystem::Get().PostProcessingOn());
    OpenPanel();
    EXPECT_EQ(slider_->value(), 0.0f);
    EXPECT_TRUE(toggle_->isOn());

    toggle_->SetIsOn(false);
    EXPECT_FALSE(engine::RenderSystem::Get().PostProcessingOn());
    EXPECT_FALSE(OnDisk().Postprocessing);
}

// The two settings lie outside the save's hash: a hand-edited position is taken as it is, one
// outside 0..2 leaves the quality at the engine's default and the panel's slider at its end.
TEST_F(GraphicsSettingsTest, AnEditedPositionIsTakenOrIgnoredWithoutAReset) {
    StartProcess();
    SaveData::Instance->Gems = 40;
    ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
    for (const auto& [written, level] :
         {std::pair{0, 0}, std::pair{9, engine::kDefaultQualityLevel}}) {
        SCOPED_TRACE(written);
        std::string text = *engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
        const std::string key = "\"qualitysetting\": ";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        const size_t end = text.find(',', at);
        text.replace(at + key.size(), end - at - key.size(), std::to_string(written));
        ASSERT_TRUE(engine::Files::WriteAllText(Tarn_SaveLoad::GetSavePath(), text));
        engine::QualitySettings::SetQualityLevel(engine::kDefaultQualityLevel);
        StartProcess();
        EXPECT_EQ(SaveData::Instance->Gems, 40) << "no reset";
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), level);
    }
}

}  // namespace
