// The shipped roster through the shipped catalogue: every character template of both factions
// builds, takes the catalogue's stats at every upgrade level, shows its rank, has an icon, and
// fights; the catalogue loaded after content finds every name content makes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/CharacterIcons.h"
#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "content/UnitFieldBuilder.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/AttributesSetter.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "game/units/NPCWeapon.h"
#include "game/units/UnitBadge.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 300.0f;
constexpr int kHandgunner = 0;

class ShippedCharactersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(false);
        engine::Random::InitState(3);
        GameManager::ResetForTests();
        NPCManager::ResetInstanceForTests();
        CameraMovement::ResetInstanceForTests();
        CatalogueAssets::Clear();
        GameMeta::SetInstance(nullptr);
        RegisterCharacterTemplates();
        RegisterCharacterIcons(48);
        ConfigureCombatLayers();
    }
    void TearDown() override {
        engine::Engine::Reset();
        GameMeta::SetInstance(nullptr);
        CatalogueAssets::Clear();
        engine::Debug::SetConsoleEnabled(true);
    }
    // A battlefield with a battle manager, for the tests that let units move.
    NPCManager* Field() {
        BuildFlatField(200.0f);
        auto* manager = engine::GameObject::Create("NPCManager")->AddComponent<NPCManager>();
        ConfigureCombatManager(*manager);
        return manager;
    }
    static TeamType FactionOf(NPCTeams team) {
        return team == NPCTeams::TeamA ? TeamType::USPolice : TeamType::Mob;
    }
    static NPCBehaviour* Spawn(int id, int level, NPCTeams team, const engine::Vector3& at) {
        engine::GameObject* go = SpawnCharacter(id, level, team, FactionOf(team), at);
        return go ? go->GetComponent<NPCBehaviour>() : nullptr;
    }
    static void Frames(int n) { engine::Engine::Get().RunFrames(n, kFrame); }
    // Names of the rank variants in the unit's own model (units it carries, the truck's drones,
    // have their own).
    static std::vector<std::string> RankVariants(const NPCBehaviour& unit) {
        std::vector<std::string> names;
        unit.gameObject()->VisitHierarchy(true, [&](const engine::GameObject& go) {
            if (go.name.size() == 1 && go.name[0] >= '0' && go.name[0] <= '3' &&
                go.GetComponentInParent<NPCBehaviour>() == &unit)
                names.push_back(go.name);
            return true;
        });
        return names;
    }
};

// A template made without knowing the level (a level layout's units take theirs at the hand-over)
// carries every rank variant until then, and keeps the one handed over.
TEST_F(ShippedCharactersTest, AUnitMadeWithoutItsLevelPicksItsRankAtTheHandOver) {
    engine::GameObject::Create("NPCManager")->AddComponent<NPCManager>();
    const auto& list = GameMeta::GetMetaList();
    for (int id : {kHandgunner, 16}) {  // a soldier and the gunship
        SCOPED_TRACE(list[id].CharacterName);
        engine::GameObject* go =
            engine::Instantiate(list[id].TemplateTeamB, {0, 0, 0}, engine::Quat::Identity());
        ASSERT_NE(go, nullptr);
        auto* setter = go->GetComponent<AttributesSetter>();
        ASSERT_NE(setter, nullptr);
        setter->AlreadyPlaced = true;
        setter->Team = NPCTeams::TeamB;
        setter->characterID = id;
        setter->upgradeID = 2;
        NPCBehaviour* unit = go->GetComponent<NPCBehaviour>();
        EXPECT_EQ(RankVariants(*unit), (std::vector<std::string>{"0", "1", "2", "3"}));
        Frames(2);
        EXPECT_EQ(RankVariants(*unit), std::vector<std::string>{"2"});
        engine::Destroy(go);
        Frames(1);
    }
}

// Units of one template draw with the same meshes and materials: nothing a unit shows is a copy of
// its own (an army of 40,000 would carry a million of them).
TEST_F(ShippedCharactersTest, UnitsOfATemplateShareEveryMeshAndMaterial) {
    for (const CharacterDesc& d : CharacterTable()) {
        SCOPED_TRACE(d.Role);
        NPCBehaviour* a = Spawn(d.Id, 3, NPCTeams::TeamA, {0, 0, 0});
        NPCBehaviour* b = Spawn(d.Id, 3, NPCTeams::TeamA, {4, 0, 0});
        ASSERT_TRUE(a && b);
        auto looks = [](const NPCBehaviour& unit) {
            std::vector<std::pair<const void*, const void*>> out;
            for (auto* r : unit.gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
                out.emplace_back(r->mesh(), r->sharedMaterial().get());
            for (auto* r :
                 unit.gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
                out.emplace_back(r->sharedMesh.get(), r->sharedMaterial().get());
            return out;
        };
        const auto lookA = looks(*a);
        EXPECT_FALSE(lookA.empty());
        EXPECT_EQ(lookA, looks(*b));
        engine::Destroy(a->gameObject());
        engine::Destroy(b->gameObject());
        Frames(1);
    }
}

TEST_F(ShippedCharactersTest, TheShippedCatalogueFindsEveryNameContentMakes) {
    engine::LogCapture log;
    const auto& list = GameMeta::GetMetaList();
    ASSERT_EQ(list.size(), 19u);
    // Characters without a row yet (the vehicles and aircraft come with their behaviours) are
    // reported, each missing name exactly once, as an error naming it.
    for (size_t id = 0; id < list.size(); ++id) {
        const GameMetaData& e = list[id];
        SCOPED_TRACE(e.CharacterName);
        const CharacterDesc* row = FindCharacterDesc(static_cast<int>(id));
        if (!row) {
            EXPECT_FALSE(e.TemplateTeamA);
            EXPECT_EQ(e.IconTeamA, "");
            continue;
        }
        ASSERT_TRUE(e.TemplateTeamA && e.TemplateTeamB);
        EXPECT_EQ(e.TemplateTeamA.name(), CharacterTemplateName(*row, TeamType::USPolice));
        EXPECT_EQ(e.TemplateTeamB.name(), CharacterTemplateName(*row, TeamType::Mob));
        EXPECT_EQ(e.IconTeamA, CharacterIconName(*row, TeamType::USPolice));
        EXPECT_EQ(e.IconTeamB, CharacterIconName(*row, TeamType::Mob));
        EXPECT_EQ(e.TeamA, CharacterMaterialName(*row, TeamType::USPolice));
        EXPECT_EQ(e.TeamB, CharacterMaterialName(*row, TeamType::Mob));
    }
    const int rowsMissing = static_cast<int>(list.size()) - [&] {
        int n = 0;
        for (size_t id = 0; id < list.size(); ++id)
            n += FindCharacterDesc(static_cast<int>(id)) ? 1 : 0;
        return n;
    }();
    // Two templates, two icons and two materials per character without a row.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 6 * rowsMissing);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
    std::map<std::string, int> mentions;
    for (const auto& line : log.Lines())
        for (const char* field : {"TemplateTeamA", "IconTeamB"})
            if (line.Text.find(field) != std::string::npos) ++mentions[line.Text];
    for (const auto& [text, count] : mentions) EXPECT_EQ(count, 1) << text;
}

TEST_F(ShippedCharactersTest, EveryCharacterTakesTheCatalogueStatsAndShowsItsRankAtEveryLevel) {
    engine::GameObject::Create("NPCManager")->AddComponent<NPCManager>();
    for (const CharacterDesc& d : CharacterTable()) {
        for (NPCTeams team : {NPCTeams::TeamA, NPCTeams::TeamB}) {
            for (int level = 0; level < 4; ++level) {
                SCOPED_TRACE(d.Role + " team " + std::to_string(static_cast<int>(team)) +
                             " level " + std::to_string(level));
                NPCBehaviour* unit = Spawn(d.Id, level, team, {0, 0, 0});
                ASSERT_NE(unit, nullptr);
                // Built for its level: the other rank variants are never made.
                EXPECT_EQ(RankVariants(*unit), std::vector<std::string>{std::to_string(level)});
                Frames(1);
                const auto stats = GameMeta::GetCharacterMeta(d.Id, level)->CharacterAttributes;
                EXPECT_FLOAT_EQ(unit->Health, stats->Health);
                EXPECT_FLOAT_EQ(unit->Damage, stats->Damage);
                EXPECT_FLOAT_EQ(unit->AttackRange, 0.5f * stats->AttackRange);
                EXPECT_FLOAT_EQ(unit->AttackDelay, stats->AttackDelay);
                EXPECT_FLOAT_EQ(unit->NPC_Mover->MoveSpeed, stats->Speed);
                EXPECT_EQ(unit->CharacterId, d.Id);
                EXPECT_EQ(unit->UpgradeId, level);
                EXPECT_EQ(unit->gameObject()->layer(), team == NPCTeams::TeamA
                                                           ? engine::Layers::kTeamA
                                                           : engine::Layers::kTeamB);
                EXPECT_EQ(unit->NPC_BehaviourType->Era, d.Era);
                EXPECT_EQ(unit->NPC_BehaviourType->DeadEffect, d.Death);
                // Exactly one rank variant is left, the one of its level.
                EXPECT_EQ(RankVariants(*unit), std::vector<std::string>{std::to_string(level)});
                // A badge, where the template has one, shows the level handed over.
                if (const auto* badge =
                        unit->gameObject()->GetComponentInChildren<UnitBadge>(true)) {
                    EXPECT_EQ(badge->UpgradeNumberFromBehaviour, level);
                }
                engine::Destroy(unit->gameObject());
                Frames(1);
            }
        }
    }
}

TEST_F(ShippedCharactersTest, EveryCharacterHasAnIconPerFactionDrawnFromItsModel) {
    for (const CharacterDesc& d : CharacterTable()) {
        SCOPED_TRACE(d.Role);
        const auto police = CatalogueAssets::FindIcon(CharacterIconName(d, TeamType::USPolice));
        const auto mob = CatalogueAssets::FindIcon(CharacterIconName(d, TeamType::Mob));
        ASSERT_TRUE(police && mob);
        const auto& a = police->texture()->pixels();
        const auto& b = mob->texture()->pixels();
        int covered = 0;
        for (size_t i = 3; i < a.size(); i += 4) covered += a[i] > 0 ? 1 : 0;
        const int total = static_cast<int>(a.size() / 4);
        // The model fills a fair part of the square and leaves the corners clear.
        EXPECT_GT(covered, total / 10);
        EXPECT_LT(covered, total * 9 / 10);
        EXPECT_EQ(a[3], 0);
        EXPECT_NE(a, b) << "the factions' icons look alike";
    }
}

// Three of a character against three handgunners of the other faction, on open ground: both
// sides must draw blood.
TEST_F(ShippedCharactersTest, EveryCharacterFightsAndIsFoughtInBothColours) {
    for (const CharacterDesc& d : CharacterTable()) {
        for (NPCTeams team : {NPCTeams::TeamA, NPCTeams::TeamB}) {
            SCOPED_TRACE(d.Role + " team " + std::to_string(static_cast<int>(team)));
            engine::Engine::Reset();
            NPCManager::ResetInstanceForTests();
            NPCManager* manager = Field();
            const NPCTeams other = team == NPCTeams::TeamA ? NPCTeams::TeamB : NPCTeams::TeamA;
            const float side = team == NPCTeams::TeamA ? -1.0f : 1.0f;
            std::vector<engine::Ref<NPCBehaviour>> mine, theirs;
            for (int i = 0; i < 3; ++i) {
                const float x = 3.0f * static_cast<float>(i - 1);
                mine.emplace_back(Spawn(d.Id, 0, team, {x, 0, side * 9.0f}));
                theirs.emplace_back(Spawn(kHandgunner, 0, other, {x, 0, -side * 9.0f}));
            }
            Frames(1);
            auto hurt = [](const std::vector<engine::Ref<NPCBehaviour>>& units, float full) {
                for (const auto& u : units)
                    if (!u || u->Health < full) return true;
                return false;
            };
            const float myHealth = mine[0]->Health, theirHealth = theirs[0]->Health;
            manager->StartBattle();
            for (int frame = 0; frame < 30 * 300; frame += 30) {
                Frames(30);
                if (hurt(mine, myHealth) && hurt(theirs, theirHealth)) break;
            }
            EXPECT_TRUE(hurt(mine, myHealth)) << "nobody hurt the " << d.Role;
            EXPECT_TRUE(hurt(theirs, theirHealth)) << "the " << d.Role << " hurt nobody";
        }
    }
}

// The rider's charge: its strike arms the charge front, which hurts the first enemy it touches
// once, with the catalogue's damage; then it rides on well past its target and comes back.
TEST_F(ShippedCharactersTest, TheRiderChargesThroughAndComesBack) {
    constexpr int kRider = 7;
    NPCManager* manager = Field();
    NPCBehaviour* rider = Spawn(kRider, 0, NPCTeams::TeamA, {0, 0, -10});
    // A handgunner stands where it is while the rider is within its reach.
    NPCBehaviour* target = Spawn(kHandgunner, 3, NPCTeams::TeamB, {0, 0, 10});
    ASSERT_TRUE(rider && target);
    Frames(1);
    auto* contact = rider->gameObject()->GetComponentInChildren<NPCMeleeWeaponAttack>(true);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->EnemyLayer, engine::Layers::kTeamB);
    EXPECT_EQ(contact->gameObject()->layer(), engine::Layers::kTeamA);
    EXPECT_FLOAT_EQ(contact->Damage, rider->Damage);
    const float full = target->Health;
    manager->StartBattle();

    std::vector<float> hits;  // health lost at each change
    float last = full, farthestAfterHit = 0.0f;
    bool cameBack = false;
    for (int frame = 0; frame < 20 * 300 && !cameBack; ++frame) {
        Frames(1);
        if (!target) break;
        if (target->Health < last) {
            hits.push_back(last - target->Health);

            last = target->Health;
        }
        const float distance =
            glm::length(rider->transform()->position() - target->transform()->position());
        if (!hits.empty()) farthestAfterHit = std::max(farthestAfterHit, distance);
        if (hits.size() >= 2) cameBack = true;
    }
    ASSERT_GE(hits.size(), 2u) << "the rider did not strike twice in 20 s";
    for (float h : hits) EXPECT_FLOAT_EQ(h, rider->Damage) << "one contact, one blow";
    EXPECT_GT(farthestAfterHit, 6.0f) << "the rider never left its target";
}

}  // namespace
