// The tutorial of level 1 on the real gameplay scene, headless: its messages' order and timings,
// out-of-order reports, the saved TutorialFirst, the replay that completes its objective without
// messages, and the game's controls (roster, grid, fight button) finishing its steps up to a won
// level 1. Also the level data's checks on a tutorial.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/NPCManager.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/placement/LevelData.h"
#include "game/placement/LevelManager.h"
#include "game/placement/NPCSpawner.h"
#include "game/placement/ShowImageOnButtons.h"
#include "game/state/GameManager.h"
#include "game/state/GameTutorial.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/GameSceneTest.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 100.0f;

class GameTutorialTest : public test_support::GameSceneTest {
protected:
    GameTutorialTest() : GameSceneTest(11) {}
    static void Seconds(float s) { engine::Engine::Get().RunSeconds(s, kFrame); }

    // A saved progress written before the scene opens (the scene then loads it).
    void SaveWith(bool tutorialFirst) {
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->TutorialFirst = tutorialFirst;
        ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
        SaveData::Instance.reset();
    }
    void OpenLevel(int level, bool sandbox = false) {
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().Sandbox = sandbox;
        ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
        engine::Engine::Get().RunFrames(2, kFrame);
        tutorial_ = GameTutorial::Current();
        ASSERT_NE(tutorial_, nullptr);
    }
    // Inactive objects are not found by name: the tutorial's own references say what shows.
    bool PanelShown() const {
        return tutorial_->MsgPanel && tutorial_->MsgPanel->activeInHierarchy();
    }
    // The message shown, by step number; 0 for none.
    int ShownStep() const {
        int shown = 0;
        for (size_t k = 0; k < tutorial_->Instruction.size(); ++k)
            if (tutorial_->Instruction[k] && tutorial_->Instruction[k]->activeInHierarchy()) {
                EXPECT_EQ(shown, 0) << "two messages at once";
                shown = static_cast<int>(k) + 1;
            }
        return shown;
    }
    bool SavedTutorialFirst() const {
        SaveData onDisk;
        const auto text = engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
        EXPECT_TRUE(text);
        EXPECT_TRUE(text && engine::OverwriteFromText(*text, onDisk, "save file"));
        return onDisk.TutorialFirst;
    }
    static Tarn_GameController* Controller() {
        return engine::GameObject::FindWithTag(GameManager::kControllerTag)
            ->GetComponent<Tarn_GameController>();
    }
    static std::string InstructionLine() {
        return Controller()->Game_Elements.InstructionText->text;
    }

    GameTutorial* tutorial_ = nullptr;
};

// First play of level 1: message 1 at 1.5 s; reports out of order change nothing; each report
// hides its message and the next follows 0.25 s later; the last one completes the tutorial's
// objective (the battle's stays open) and saves TutorialFirst.
TEST_F(GameTutorialTest, FirstPlayShowsTheStepsInOrderAndSavesTheFinish) {
    OpenLevel(1);
    const std::shared_ptr<const LevelsData> data = LevelDataLoader::Current();
    const LevelRecord* level = data->Level(1);
    ASSERT_EQ(level->Tutorial.size(), 3u);
    ASSERT_EQ(level->Objectives.size(), 2u);
    EXPECT_EQ(GameManager::Instance().Objectives, 2);

    Seconds(1.4f);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ShownStep(), 0);
    Seconds(0.15f);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(ShownStep(), 1);
    EXPECT_EQ(tutorial_->x, 1);
    EXPECT_EQ(tutorial_->Instruction[0]->GetComponent<engine::Text>()->text,
              level->Tutorial[0].Message);

    for (int early : {2, 3, 0}) tutorial_->ShowInstruction(early);
    Seconds(0.5f);
    EXPECT_EQ(ShownStep(), 1) << "out-of-order reports are ignored";

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        tutorial_->ShowInstruction(step);
        tutorial_->ShowInstruction(step);  // twice: the second is out of order now
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(ShownStep(), 0);
        Seconds(0.2f);
        EXPECT_EQ(ShownStep(), 0);
        Seconds(0.1f);
        if (step < 3) {
            EXPECT_EQ(ShownStep(), step + 1);
            EXPECT_TRUE(PanelShown());
            EXPECT_EQ(GameManager::Instance().Objectives, 2);
            EXPECT_FALSE(SavedTutorialFirst());
        }
    }
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_TRUE(SavedTutorialFirst());
    EXPECT_EQ(InstructionLine(), level->Objectives[1]);
    EXPECT_FALSE(Controller()->WinHandled());
}

// Where the tutorial does not teach: level 1 once finished completes its objective by itself
// 1.5 s in, without a message; another level and the sandbox only hide the panel.
TEST_F(GameTutorialTest, ReplaysOtherLevelsAndTheSandboxShowNoMessage) {
    struct Case {
        const char* name;
        int level;
        bool sandbox;
        bool learnt;
        int objectivesAfter;  // open objectives 1.6 s in
    };
    const Case cases[] = {
        {"level 1 replayed", 1, false, true, 1},
        {"level 2", 2, false, false, 1},
        {"sandbox", 1, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SaveWith(c.learnt);
        OpenLevel(c.level, c.sandbox);
        const int before = GameManager::Instance().Objectives;
        Seconds(1.4f);
        EXPECT_EQ(GameManager::Instance().Objectives, before);
        Seconds(0.2f);
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(ShownStep(), 0);
        EXPECT_EQ(GameManager::Instance().Objectives, c.objectivesAfter);
        EXPECT_FALSE(Controller()->WinHandled());
        Seconds(3.0f);
        EXPECT_EQ(ShownStep(), 0);
        EXPECT_EQ(GameManager::Instance().Objectives, c.objectivesAfter);
    }
}

// The game's own controls finish the steps: a roster choice made before the first message is up,
// units placed on the grid, the fight button. The quick choice still counts once message 1
// shows, the tutorial's objective is done 0.25 s after each message in turn, and the won battle
// then wins level 1 and opens level 2.
TEST_F(GameTutorialTest, TheControlsFinishTheStepsAndTheBattleWinsLevelOne) {
    OpenLevel(1);
    engine::GameObject* rifleman = engine::GameObject::Find("Roster_Rifleman");
    ASSERT_NE(rifleman, nullptr);
    rifleman->GetComponent<ShowImageOnButtons>()->Onclick();
    Seconds(1.6f);
    EXPECT_EQ(tutorial_->x, 2) << "the early choice finished step 1 as soon as it showed";
    Seconds(0.2f);
    EXPECT_EQ(ShownStep(), 2);

    NPCSpawner* spawner = NPCSpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    engine::Transform* grid = NPCManager::Instance()->GridA->transform();
    for (int cell : {2, 3, 4, 5}) {
        engine::RaycastHit hit;
        hit.HitObject = grid->GetChild(cell)->gameObject();
        spawner->OnCellPlacing(hit);
    }
    EXPECT_EQ(ShownStep(), 0);
    Seconds(0.3f);
    EXPECT_EQ(NPCManager::Instance()->TeamACount, 4);
    EXPECT_EQ(ShownStep(), 3);

    engine::GameObject::Find("StartBattle")->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_TRUE(GameManager::Instance().BattleStarted);
    Seconds(0.3f);
    EXPECT_EQ(ShownStep(), 0);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_TRUE(SavedTutorialFirst());

    for (int s = 0; s < 180 && !Controller()->WinHandled() && !Controller()->LossHandled(); ++s)
        Seconds(1.0f);
    ASSERT_TRUE(Controller()->WinHandled());
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(SaveData::Instance->Level, 2);
}

// A tutorial in the level data: each step's problem named, on the level it belongs to.
TEST(TutorialLevelData, ProblemsNameTheStepAndTheFix) {
    auto load = [](const std::string& level1, const std::string& level2 = "") {
        std::string text = R"({"PlayableLevels": 2, "Grid": {"Rows": 2, "Columns": 2},
            "Levels": [ {"Layout": [], "Cash": 10, "UnitLimit": 1, )" +
                           level1 + "}";
        text +=
            level2.empty() ? "" : R"(, {"Layout": [], "Cash": 10, "UnitLimit": 1, )" + level2 + "}";
        return LevelDataLoader::LoadText(text + "]}", "levels.json");
    };
    const std::string two = R"("Objectives": ["Learn", "Win"], )";
    struct Case {
        std::string level1, level2;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {two + R"("Tutorial": [{"Message": "Choose", "Action": "ChooseUnit"},
                               {"Message": "Place", "Action": "PlaceUnit"},
                               {"Message": "Fight", "Action": "StartBattle"}])",
         "",
         {}},
        {two + R"("Tutorial": [{"Message": "Place", "Action": "PlaceUnit"}])",
         "",
         {"levels.json: level 1, Tutorial step 1: Action must be ChooseUnit (choosing a unit in "
          "the roster finishes the first step)"}},
        {two + R"("Tutorial": [{"Message": "Choose", "Action": "ChooseUnit"},
                               {"Action": "Dance"}, 5])",
         "",
         {"levels.json: level 1, Tutorial step 2: Message is missing or empty",
          "levels.json: level 1, Tutorial step 2: Action must be one of ChooseUnit, PlaceUnit, "
          "StartBattle (not \"Dance\")",
          "levels.json: level 1, Tutorial step 3: must be an object with a Message and an "
          "Action"}},
        {R"("Objectives": ["Win"], "Tutorial": [{"Message": "Choose", "Action": "ChooseUnit"}])",
         "",
         {"levels.json: level 1: a level with a Tutorial needs two Objectives, the tutorial's and "
          "the battle's (with one, finishing the tutorial wins the level)"}},
        {R"("Objectives": ["Win"])",
         R"("Objectives": ["Learn", "Win"], "Tutorial": [{"Message": "Choose", "Action": "ChooseUnit"}])",
         {"levels.json: level 2: Tutorial is played on level 1 only; move it there"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level1 + c.level2);
        const LevelsLoad l = load(c.level1, c.level2);
        ASSERT_TRUE(l.Data);
        EXPECT_EQ(l.Problems, c.problems);
    }
    const LevelsLoad good = load(cases[0].level1);
    ASSERT_EQ(good.Data->Levels[0].Tutorial.size(), 3u);
    EXPECT_EQ(good.Data->Levels[0].Tutorial[1].Message, "Place");
    EXPECT_EQ(good.Data->Levels[0].Tutorial[2].Action, TutorialAction::StartBattle);
}

}  // namespace
