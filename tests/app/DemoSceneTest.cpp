#include <gtest/gtest.h>

#include "content/DemoScene.h"
#include "content/UnitsDemoScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The demo as the headless application runs it: opened by name, its button pressed by a scripted
// click, the label telling the count.
TEST(DemoScene, OpensByNameAndCountsScriptedClicks) {
    ASSERT_FALSE(Application::Start(StartOptions{.headless = true, .window = {}}));
    game::RegisterDemoScene();
    game::CreateDemoServices();
    ASSERT_TRUE(SceneManager::LoadScene(game::kDemoSceneName));
    Engine::Get().Frame(1.0f / 60.0f);  // the scene opens at the end of this frame
    GameObject* root = GameObject::Find("Demo");
    ASSERT_NE(root, nullptr);
    auto* director = root->GetComponent<game::DemoDirector>();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->Soldiers, 12);
    EXPECT_EQ(director->Cells, 64);
    // Soldiers, the grid parent and its 32 cells carry their team tag, as the battle code expects.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("TeamA").size(), 6u + 1u + 32u);

    Input::Play(ScriptedInput()
                    .Click(0.1f, game::DemoButtonScreenPoint())
                    .Click(0.5f, game::DemoButtonScreenPoint())
                    .Click(0.9f, {100.0f, 400.0f}));  // misses the button
    Engine::Get().RunFrames(90, 1.0f / 60.0f);
    EXPECT_EQ(director->Clicks, 2);
    ASSERT_TRUE(director->Label);
    EXPECT_EQ(director->Label->text, "Skirmish demo - button pressed 2 times");
    EXPECT_GT(director->Bursts, 0);
    Application::Shutdown();
}

}  // namespace

namespace {

// The scenes the README offers run headless, as a player first meets them, without a single
// error line: a demo that logs errors teaches people to ignore them.
TEST(DemoScenes, RunWithoutAnErrorLine) {
    for (const char* scene : {game::kDemoSceneName, "Units"}) {
        SCOPED_TRACE(scene);
        ASSERT_FALSE(Application::Start(StartOptions{.headless = true, .window = {}}));
        game::RegisterDemoScene();
        game::RegisterUnitsDemoScene();
        game::CreateDemoServices();
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        Engine::Get().RunFrames(1200, 1.0f / 60.0f);  // 20 s: the Units fight is well under way
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.Level, LogLevel::Error) << line.Text;
        Application::Shutdown();
    }
}

}  // namespace
