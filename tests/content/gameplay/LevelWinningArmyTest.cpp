// Every shipped level is won by its winning army, played the way a player plays it: saved progress
// that owns the army's upgrade levels, the gameplay scene opened on the level, the army bought in
// the roster and placed on the grid through the scripted player (real pointer events, tabs,
// buttons and cells), FIGHT pressed, and the battle run at the game's frame of 1/300 s until the
// level controller decides it, with the level's clock running. Seeds 1 to 5, both factions; one
// CTest case per level and faction.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "content/GamePlayScene.h"
#include "content/ScriptPlayer.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/placement/InstantiateButtons.h"
#include "game/placement/LayoutEntry.h"
#include "game/placement/LevelData.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

constexpr float kFrame = static_cast<float>(engine::FrameClock::kFrameSeconds);
constexpr int kSeeds = 5;
// Without a time limit the battle is given this long before the test calls it a stalemate.
constexpr float kUntimedBattleSeconds = 300.0f;
// The look a player takes at the field before buying: the placement camera settles meanwhile.
constexpr float kLookSeconds = 3.0f;

// The level numbers of the shipped file, read when the cases are made.
std::vector<int> ShippedLevelNumbers() {
    std::vector<int> numbers;
    engine::Debug::SetConsoleEnabled(false);
    if (std::shared_ptr<const LevelsData> data = LevelDataLoader::Current())
        for (const LevelRecord& level : data->Levels) numbers.push_back(level.Number);
    engine::Debug::SetConsoleEnabled(true);
    LevelDataLoader::SetCurrent(nullptr);
    return numbers;
}

struct ArmyUnit {
    int Cell = 0;
    int Character = 0;
    int Upgrade = 0;
};

std::vector<ArmyUnit> ParseArmy(const LevelsData& data, const LevelRecord& level) {
    std::vector<ArmyUnit> army;
    for (const std::string& text : level.WinningArmy) {
        LayoutEntry e;
        std::string error;
        EXPECT_TRUE(ParseLayoutEntry(text, data.DelimiterChars, e, error)) << text << ": " << error;
        army.push_back({e.CellIndex, e.CharacterId, e.UpgradeId});
    }
    return army;
}

// The player's script: for each character of the army in the order it first appears, its tab,
// its roster button (which must offer the owned level's price), then a touch on each of its cells.
std::string PlacementScript(const LevelRecord& level, const std::vector<ArmyUnit>& army) {
    std::ostringstream s;
    s << "expect-scene " << kGamePlaySceneName << "\n";
    s << "wait " << kLookSeconds << "\n";
    std::vector<int> order;
    std::map<int, std::vector<const ArmyUnit*>> byCharacter;
    for (const ArmyUnit& u : army) {
        if (!byCharacter.count(u.Character)) order.push_back(u.Character);
        byCharacter[u.Character].push_back(&u);
    }
    for (const int id : order) {
        const ArmyUnit& first = *byCharacter[id].front();
        std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(id, first.Upgrade);
        EXPECT_TRUE(meta) << "character " << id << " at upgrade " << first.Upgrade;
        if (!meta) continue;
        const std::string button = InstantiateButtons::ButtonName(meta->CharacterName);
        s << "click Tab_" << CharacterTypeName(meta->CharacterType) << "\n";
        s << "click " << button << "\n";
        s << "expect " << button << " " << meta->CharacterAttributes->CoinsPrice << "\n";
        for (const ArmyUnit* u : byCharacter[id]) s << "cell A " << u->Cell << "\n";
    }
    s << "expect TeamA_Members " << army.size() << "/" << level.UnitLimit << "\n";
    s << "click StartBattle\n";
    return s.str();
}

std::string FactionName(TeamType t) {
    return t == TeamType::USPolice ? "Police" : "Mob";
}

}  // namespace

namespace game {
void PrintTo(TeamType t, std::ostream* os) {
    *os << FactionName(t);
}
}  // namespace game

namespace {

class EveryLevelIsWonByItsWinningArmy : public ::testing::TestWithParam<std::tuple<int, TeamType>> {
protected:
    void TearDown() override { Close(); }

    // Saved progress as a player has it on reaching the level: the faction chosen, the level
    // open, the tutorial seen after level 1, and `owned` as the upgrade level of each character.
    void WriteProgress(int levelNumber, TeamType faction, const std::vector<ArmyUnit>& army) {
        bool loaded = false;
        Tarn_SaveLoad::LoadWhenProcessBegins(loaded);
        GameMeta::InitializeMetaList();
        SaveData& save = *SaveData::Instance;
        save.Type = faction;
        save.TeamSelected = true;
        save.Level = levelNumber;
        save.TutorialFirst = levelNumber > 1;
        for (const ArmyUnit& u : army) {
            ASSERT_LT(static_cast<size_t>(u.Character), save.CharacterIDs.size());
            save.CharacterIDs[static_cast<size_t>(u.Character)].UpgradeID = u.Upgrade;
        }
        ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
        // The scene reads it back from the file, as the next start of the game would.
        SaveData::Instance.reset();
    }

    void Open(uint32_t seed) {
        engine::DataFolder::SetPath(folder_.path());
        ASSERT_FALSE(engine::Application::Start({true, engine::WindowDesc{}}));
        engine::Debug::SetConsoleEnabled(false);
        engine::Random::InitState(seed);
        GameManager::ResetForTests();
        NPCManager::ResetInstanceForTests();
        LevelManager::ResetInstanceForTests();
        SaveData::Instance.reset();
        RegisterGamePlayScene();
        opened_ = true;
    }

    void Close() {
        if (!opened_) return;
        opened_ = false;
        engine::Application::Shutdown();
        engine::Time::timeScale = 1.0f;
        engine::Debug::SetConsoleEnabled(true);
        GameMeta::SetInstance(nullptr);
        LevelDataLoader::SetCurrent(nullptr);
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        engine::DataFolder::ResetPath();
    }

    const test_support::TempDataFolder folder_{"levels"};
    bool opened_ = false;
};

}  // namespace

TEST_P(EveryLevelIsWonByItsWinningArmy, PlacedThroughTheRosterForSeedsOneToFive) {
    const auto [levelNumber, faction] = GetParam();
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("level " + std::to_string(levelNumber) + ", " + FactionName(faction) +
                     ", seed " + std::to_string(seed));
        Open(seed);
        const std::shared_ptr<const LevelsData> data = LevelDataLoader::Current();
        ASSERT_TRUE(data);
        const LevelRecord* level = data->Level(levelNumber);
        ASSERT_TRUE(level);
        const std::vector<ArmyUnit> army = ParseArmy(*data, *level);
        ASSERT_FALSE(army.empty());
        WriteProgress(levelNumber, faction, army);
        if (HasFatalFailure()) return;
        const std::string text = PlacementScript(*level, army);

        GameManager::Instance().CurrentLevel = levelNumber;
        ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
        engine::Engine::Get().Frame(kFrame);  // the load takes effect at the end of a frame
        std::string error;
        std::optional<Script> script = Script::Parse(text, &error);
        ASSERT_TRUE(script) << error << "\n" << text;
        std::ostringstream out, err;
        ScriptPlayer player(std::move(*script), out, err);

        // The script places the army and presses FIGHT; then the battle runs on its own until the
        // level controller has decided the level (a win, or a loss by the army or the clock).
        const float battleSeconds = level->isTimeBased
                                        ? static_cast<float>(level->Minutes * 60 + level->Seconds)
                                        : kUntimedBattleSeconds;
        const int maxFrames = static_cast<int>((kLookSeconds + 60.0f + battleSeconds + 10.0f) *
                                               static_cast<float>(1.0f / kFrame));
        Tarn_GameController* controller = nullptr;
        NPCManager* manager = nullptr;
        int frames = 0;
        int battleStart = -1;
        for (; frames < maxFrames; ++frames) {
            player.BeforeFrame();
            engine::Engine::Get().Frame(kFrame);
            if (!controller)
                if (engine::GameObject* go =
                        engine::GameObject::FindWithTag(GameManager::kControllerTag))
                    controller = go->GetComponent<Tarn_GameController>();
            if (battleStart < 0 && GameManager::Instance().BattleStarted) battleStart = frames;
            if (player.Finished() && player.ExitCode() != ScriptPlayer::kExitPassed) break;
            if (controller && (controller->WinHandled() || controller->LossHandled())) break;
        }
        ASSERT_EQ(player.ExitCode(), ScriptPlayer::kExitPassed) << err.str() << "\n" << text;
        manager = NPCManager::Instance();
        ASSERT_TRUE(manager && controller);
        ASSERT_GE(battleStart, 0) << "FIGHT did not start the battle";
        const float battleTime = static_cast<float>(frames - battleStart) * kFrame;
        EXPECT_TRUE(controller->WinHandled())
            << (controller->LossHandled() ? "lost" : "undecided") << " after " << battleTime
            << " s of battle, " << manager->TeamACount << " v " << manager->TeamBCount;
        EXPECT_EQ(manager->TeamBCount, 0);
        EXPECT_GT(manager->TeamACount, 0);
        std::cout << "level " << levelNumber << " " << FactionName(faction) << " seed " << seed
                  << ": " << (controller->WinHandled() ? "won" : "not won") << ", "
                  << manager->TeamACount << " of " << army.size() << " left, " << battleTime << " s"
                  << std::endl;
        Close();
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryLevelIsWonByItsWinningArmy,
                         ::testing::Combine(::testing::ValuesIn(ShippedLevelNumbers()),
                                            ::testing::Values(TeamType::USPolice, TeamType::Mob)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    FactionName(std::get<1>(info.param));
                         });
