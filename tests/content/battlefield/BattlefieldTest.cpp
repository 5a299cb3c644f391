// Battlefields: names, the obstacle footprints a level checker reads, the navigation mesh cut
// around solid props, and a real battle fought on each field.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/Battlefield.h"
#include "content/LevelsCommand.h"
#include "engine/core/Debug.h"
#include "engine/data/Resources.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/render/RenderSettings.h"
#include "game/placement/LevelData.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace {

// The levels file with every grid gap ("Gap": number) set to `gap`.
std::string WithGap(std::string text, const std::string& gap) {
    const std::string key = "\"Gap\":";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t from = at + key.size();
        while (from < text.size() && text[from] == ' ') ++from;
        size_t to = from;
        while (to < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[to])) || text[to] == '.'))
            ++to;
        text.replace(from, to - from, gap);
    }
    return text;
}

using engine::Vector3;
using game::BattlefieldKind;

TEST(BattlefieldNames, ParseCaseBlindAndRefuseOthers) {
    EXPECT_EQ(game::BattlefieldFromName("street"), BattlefieldKind::Street);
    EXPECT_EQ(game::BattlefieldFromName("PARK"), BattlefieldKind::Park);
    EXPECT_EQ(game::BattlefieldFromName("Docks"), BattlefieldKind::Docks);
    EXPECT_EQ(game::BattlefieldFromName("moon"), std::nullopt);
    EXPECT_EQ(game::BattlefieldFromName(""), std::nullopt);
    for (BattlefieldKind k : game::AllBattlefields())
        EXPECT_EQ(game::BattlefieldFromName(game::BattlefieldName(k)), k);
}

TEST(BattlefieldObstacles, LaneIsClearOutsideTheCoverBand) {
    // Where grids go (the lane outside the middle band) nothing solid stands; the cover does
    // stand in the band, and the edges of the field are built up.
    for (BattlefieldKind k : game::AllBattlefields()) {
        const char* name = game::BattlefieldName(k);
        for (float z = game::kCoverHalfDepth + 1.0f; z <= game::kLaneHalfLength; z += 1.0f)
            for (float x = -game::kLaneHalfWidth + 0.5f; x <= game::kLaneHalfWidth - 0.5f;
                 x += 1.0f) {
                EXPECT_FALSE(game::BattlefieldBlocks(k, {x, 0, z}, 0.5f)) << name << x << "," << z;
                EXPECT_FALSE(game::BattlefieldBlocks(k, {x, 0, -z}, 0.5f))
                    << name << x << "," << -z;
            }
        bool cover = false;
        for (float x = -game::kLaneHalfWidth; x <= game::kLaneHalfWidth; x += 0.5f)
            cover = cover || game::BattlefieldBlocks(k, {x, 0, 0}, 0.0f);
        EXPECT_TRUE(cover) << name << " has no cover in the middle";
        EXPECT_GE(game::BattlefieldObstacles(k).size(), 10u) << name;
    }
}

TEST(BattlefieldObstacles, TurnedFootprintsAndClearance) {
    // The street's barrier at (4, -0.6) is turned 94 degrees: 4 long across x, 0.7 deep.
    const BattlefieldKind s = BattlefieldKind::Street;
    EXPECT_TRUE(game::BattlefieldBlocks(s, {4.0f, 0, -0.6f}, 0.0f));
    EXPECT_TRUE(game::BattlefieldBlocks(s, {5.8f, 0, -0.7f}, 0.0f));   // along its length
    EXPECT_FALSE(game::BattlefieldBlocks(s, {4.0f, 0, 0.4f}, 0.0f));   // beside it
    EXPECT_TRUE(game::BattlefieldBlocks(s, {4.0f, 0, 0.4f}, 0.8f));    // too close for a unit
    EXPECT_FALSE(game::BattlefieldBlocks(s, {6.8f, 0, -0.6f}, 0.5f));  // past its end
    EXPECT_TRUE(game::BattlefieldBlocks(s, {25.0f, 0, 0.0f}, 0.0f));   // inside a shop
}

// The level checker refuses grids that stand on scenery or off the ground: the shipped levels with
// their grids pulled onto the middle cover, or pushed past the end of the field.
TEST(BattlefieldLevelCheck, GridCellsOnPropsOrOffTheGroundAreRefused) {
    const std::string shipped =
        engine::Resources::Find(game::LevelDataLoader::kResourceName).string();
    ASSERT_FALSE(shipped.empty());
    std::stringstream text;
    text << std::ifstream(shipped).rdbuf();
    struct Case {
        const char* Gap;
        int Exit;
        const char* Expect;  // in the report
    };
    for (const Case& c :
         {Case{"9", 0, "no problems"}, Case{"0", 2, "of grid A lies on the Barrier"},
          Case{"0", 2, "of grid B lies on the Fountain of the Park"},
          Case{"55", 2, "lies off the ground of the Street"}}) {
        const std::string edited = WithGap(text.str(), c.Gap);
        const auto path = std::filesystem::temp_directory_path() / "skirmish_levels_gap.json";
        std::ofstream(path) << edited;
        std::ostringstream out, err;
        EXPECT_EQ(game::RunLevelsCheck(path.string(), out, err), c.Exit) << c.Gap;
        EXPECT_NE(out.str().find(c.Expect), std::string::npos) << c.Gap << "\n" << out.str();
        std::filesystem::remove(path);
    }
}

class BattlefieldWorld : public combat_test::CombatTest {
protected:
    void TearDown() override {
        engine::RenderSettings::ResetAtmosphere();
        combat_test::CombatTest::TearDown();
    }
};

// Every battlefield builds and bakes without an error; a unit sent straight through the middle
// cover walks round it and arrives, never standing inside a solid prop on the way.
TEST_F(BattlefieldWorld, EachFieldBakesAndUnitsWalkAroundItsCover) {
    for (BattlefieldKind k : game::AllBattlefields()) {
        engine::Engine::Reset();
        engine::LogCapture log;
        const char* name = game::BattlefieldName(k);
        engine::GameObject* env = game::BuildBattlefield(k);
        EXPECT_EQ(env->name, game::kEnvironmentName);
        ASSERT_TRUE(engine::NavMesh::Current().Bake()) << name;
        EXPECT_TRUE(engine::RenderSettings::fog) << name;

        // From behind each piece of middle cover to the far side of it.
        for (const game::BattlefieldObstacle& o : game::BattlefieldObstacles(k)) {
            if (std::abs(o.center.z) > game::kCoverHalfDepth ||
                std::abs(o.center.x) > game::kLaneHalfWidth)
                continue;
            const Vector3 from{o.center.x, 0, -8}, to{o.center.x, 0, 8};
            engine::NavMeshPath path;
            ASSERT_TRUE(engine::NavMesh::Current().CalculatePath(from, to, path)) << name;
            EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathComplete) << name;
            EXPECT_GT(path.corners().size(), 2u)
                << name << ": the path goes straight through " << o.name;

            engine::GameObject* walker = engine::GameObject::Create("Walker");
            walker->transform()->SetPosition(from);
            auto* agent = walker->AddComponent<engine::NavMeshAgent>();
            agent->SetSpeed(4.0f);
            agent->SetRadius(0.4f);
            Frames(1);
            ASSERT_TRUE(agent->SetDestination(to)) << name;
            bool inside = false;
            for (int i = 0;
                 i < 300 * 12 && glm::distance(walker->transform()->position(), to) > 0.6f; ++i) {
                Frames(1);
                inside =
                    inside || game::BattlefieldBlocks(k, walker->transform()->position(), 0.0f);
            }
            EXPECT_LT(glm::distance(walker->transform()->position(), to), 0.6f)
                << name << " around " << o.name;
            EXPECT_FALSE(inside) << name << ": walked through " << o.name;
            engine::Destroy(walker);
            Frames(1);
        }
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << name;
    }
}

// A 20 v 20 fight on each field ends with a winner and no error line.
TEST_F(BattlefieldWorld, ATwentyAgainstTwentyBattleEndsOnEveryField) {
    for (BattlefieldKind k : game::AllBattlefields()) {
        manager_ = combat_test::StartCombatWorld();
        engine::LogCapture log;
        const char* name = game::BattlefieldName(k);
        game::BuildBattlefield(k);
        ASSERT_TRUE(engine::NavMesh::Current().Bake()) << name;
        for (int i = 0; i < 20; ++i) {
            const float x = (i % 10 - 4.5f) * 2.2f;
            const float z = 8.0f + (i / 10) * 2.5f;
            const char* kind = i % 2 ? "rifleman" : "sword";
            Unit(kind, game::NPCTeams::TeamA, {x, 0, -z});
            Unit(kind, game::NPCTeams::TeamB, {x, 0, z});
        }
        manager_->StartBattle();
        for (int s = 0; s < 240 && manager_->TeamACount > 0 && manager_->TeamBCount > 0; ++s)
            Seconds(1.0f);
        EXPECT_TRUE(manager_->TeamACount == 0 || manager_->TeamBCount == 0)
            << name << ": " << manager_->TeamACount << " v " << manager_->TeamBCount;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << name;
    }
}

}  // namespace
