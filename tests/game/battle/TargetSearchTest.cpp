// The nearest-enemy search against a plain scan of the registry: the same chosen target, the same
// improvements in the same order (each one an AssignAttacker call), on random armies laid out in
// ranks, scattered, piled on a few points (ties everywhere) and stacked in height, with entries
// whose transform is gone, inactive units, units without a record and non-finite positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

namespace {

// What the search must give: the entries that improve on every entry before them, in list order.
std::vector<size_t> PlainScan(const std::vector<NPCs>& targets, const engine::Vector3& from) {
    std::vector<size_t> improvements;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < targets.size(); ++i) {
        const engine::Transform* t = targets[i].AITransform.Get();
        if (!t) continue;
        const engine::Vector3 v = t->position() - from;
        const float d = v.x * v.x + v.y * v.y + v.z * v.z;
        if (d < best) {
            best = d;
            improvements.push_back(i);
        }
    }
    return improvements;
}

enum class Layout { Ranks, Scattered, FewPoints, Stacked, Mixed };

struct Case {
    const char* name;
    Layout layout;
    int enemies;
    int searches;
};

engine::Vector3 Place(Layout layout, int i) {
    using engine::Random;
    switch (layout) {
        case Layout::Ranks:  // the battle command's line-up: ranks of 40, 2 apart, a little jitter
            return {(i % 40 - 19.5f) * 2.0f + Random::Range(-0.5f, 0.5f), 0.0f,
                    9.0f + (i / 40) * 2.0f + Random::Range(-0.5f, 0.5f)};
        case Layout::Scattered:
            return {Random::Range(-300.0f, 300.0f), Random::Range(0.0f, 30.0f),
                    Random::Range(-300.0f, 300.0f)};
        case Layout::FewPoints:  // integer points in a small cube: equal distances everywhere
            return {static_cast<float>(Random::Range(-2, 3)),
                    static_cast<float>(Random::Range(0, 2)),
                    static_cast<float>(Random::Range(-2, 3))};
        case Layout::Stacked:  // columns in the air over a few ground cells
            return {static_cast<float>(Random::Range(0, 3) * 3), Random::Range(0.0f, 200.0f),
                    static_cast<float>(Random::Range(0, 3) * 4)};
        case Layout::Mixed:
            return Place(static_cast<Layout>(Random::Range(0, 4)), i);
    }
    return {};
}

engine::Vector3 SearcherPosition(Layout layout) {
    using engine::Random;
    if (layout == Layout::FewPoints)
        return {static_cast<float>(Random::Range(-3, 4)), 0.0f,
                static_cast<float>(Random::Range(-3, 4))};
    return {Random::Range(-150.0f, 150.0f), Random::Range(0.0f, 10.0f),
            Random::Range(-150.0f, 300.0f)};
}

// An enemy that never activates: registered by hand, so the registry holds exactly what the case
// lays out (and no frame turns it into a fighting unit).
engine::GameObject* Enemy(NPCManager& m, const engine::Vector3& p, bool withRecord) {
    engine::GameObject* go = engine::GameObject::Create("Enemy");
    go->SetActive(false);
    go->transform()->SetPosition(p);
    NPCBehaviour* unit = withRecord ? go->AddComponent<NPCBehaviour>() : nullptr;
    m.AddToNPCList(NPCTeams::TeamB, unit, go->transform());
    return go;
}

NPCBehaviour* Searcher() {
    engine::GameObject* go = engine::GameObject::Create("Searcher");
    go->SetActive(false);
    return go->AddComponent<NPCBehaviour>();
}

// Runs the search and checks it against the plain scan: result, target fields and the
// improvements appended to the searcher's attacker list.
void ExpectSameAsPlainScan(NPCManager& m, NPCBehaviour* searcher, const engine::Vector3& from,
                           const std::string& where) {
    const std::vector<size_t> expected = PlainScan(m.TeamB_NPC, from);
    searcher->NPCAttackers.clear();
    searcher->CurrentAttackers = 0;
    searcher->TargetAI_T.Reset();
    searcher->TargetAI_B.Reset();
    engine::Transform* got = m.SearchForTargetNPC(m.TeamA_NPC, m.TeamB_NPC, from, searcher);
    ASSERT_EQ(searcher->NPCAttackers.size(), expected.size()) << where;
    EXPECT_EQ(searcher->CurrentAttackers, static_cast<int>(expected.size())) << where;
    for (size_t k = 0; k < expected.size(); ++k) {
        const NPCs& e = m.TeamB_NPC[expected[k]];
        EXPECT_EQ(searcher->NPCAttackers[k].AITransform.Get(), e.AITransform.Get())
            << where << " improvement " << k;
        EXPECT_EQ(searcher->NPCAttackers[k].AI.Get(), e.AI.Get()) << where << " improvement " << k;
    }
    if (expected.empty()) {
        EXPECT_EQ(got, nullptr) << where;
        EXPECT_EQ(searcher->TargetAI_T.Get(), nullptr) << where;
        return;
    }
    const NPCs& winner = m.TeamB_NPC[expected.back()];
    EXPECT_EQ(got, winner.AITransform.Get()) << where;
    EXPECT_EQ(searcher->TargetAI_T.Get(), winner.AITransform.Get()) << where;
    EXPECT_EQ(searcher->TargetAI_B.Get(), winner.AI.Get()) << where;
}

}  // namespace

TEST(TargetSearch, GivesThePlainScansImprovementsOnRandomArmies) {
    const Case cases[] = {
        {"one rank", Layout::Ranks, 17, 40},
        {"ranks", Layout::Ranks, 3000, 200},
        {"scattered", Layout::Scattered, 1500, 200},
        {"few points (ties)", Layout::FewPoints, 600, 200},
        {"stacked in height", Layout::Stacked, 700, 200},
        {"mixed", Layout::Mixed, 4097, 150},
        {"one box exactly", Layout::Scattered, 16, 50},
        {"one box and one", Layout::Scattered, 257, 50},
    };
    for (const Case& c : cases) {
        World world(false, 7);
        NPCManager& m = *world.Manager();
        NPCBehaviour* searcher = Searcher();
        std::vector<engine::GameObject*> enemies;
        for (int i = 0; i < c.enemies; ++i)
            enemies.push_back(Enemy(m, Place(c.layout, i), engine::Random::Range(0, 10) != 0));
        // Some inactive, some gone (their entries stay until a removal names them).
        for (int i = 0; i < c.enemies / 10; ++i) {
            engine::GameObject* go = enemies[engine::Random::Range(0, c.enemies)];
            if (engine::Random::Range(0, 2) == 0) engine::Destroy(go);
        }
        world.Frames(1);
        for (int s = 0; s < c.searches; ++s) {
            const std::string where = std::string(c.name) + " search " + std::to_string(s);
            // Now and then some enemies move between searches, as in a physics step.
            if (s % 25 == 24) {
                for (int k = 0; k < 20; ++k) {
                    engine::Transform* t =
                        m.TeamB_NPC[engine::Random::Range(0, c.enemies)].AITransform.Get();
                    if (t) t->SetPosition(Place(c.layout, k));
                }
            }
            ExpectSameAsPlainScan(m, searcher, SearcherPosition(c.layout), where);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(TargetSearch, SeesEnemiesMovedOnlyThroughWhatCarriesThem) {
    // Positions are cached between searches; these moves touch no enemy's own position.
    World world;
    NPCManager& m = *world.Manager();
    NPCBehaviour* searcher = Searcher();
    engine::GameObject* carrier = engine::GameObject::Create("Carrier");
    carrier->SetActive(false);
    engine::GameObject* far = Enemy(m, {40, 0, 0}, true);
    engine::GameObject* carried = Enemy(m, {0, 0, 0}, true);
    carried->transform()->SetParent(carrier->transform(), false);
    carried->transform()->SetLocalPosition({0, 0, 50});
    Enemy(m, {30, 0, 0}, true);
    world.Frames(1);
    ExpectSameAsPlainScan(m, searcher, {0, 0, 0}, "before");
    carrier->transform()->SetPosition({0, 0, -45});  // the carried enemy comes within 5
    ExpectSameAsPlainScan(m, searcher, {0, 0, 0}, "carrier moved");
    carrier->transform()->SetEulerAngles({0, 180, 0});  // turned: the enemy swings to z -95
    ExpectSameAsPlainScan(m, searcher, {0, 0, 0}, "carrier turned");
    far->transform()->SetParent(carrier->transform(), true);  // a new parent, same place
    carrier->transform()->SetPosition({0, 0, 0});
    ExpectSameAsPlainScan(m, searcher, {0, 0, 0}, "adopted and moved");
}

TEST(TargetSearch, EdgeCasesMatchThePlainScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Edge {
        const char* name;
        std::vector<engine::Vector3> enemies;
        engine::Vector3 from;
        std::vector<int> gone;  // entries whose object is destroyed
    };
    std::vector<Edge> edges = {
        {"empty registry", {}, {0, 0, 0}, {}},
        {"every entry gone", {{1, 0, 0}, {2, 0, 0}}, {0, 0, 0}, {0, 1}},
        {"equal distances: the first registered wins",
         {{3, 0, 0}, {0, 0, 3}, {-3, 0, 0}},
         {0, 0, 0},
         {}},
        {"distances 10, 8, 12, 5: three improvements",
         {{10, 0, 0}, {0, 0, 8}, {12, 0, 0}, {0, 0, -5}},
         {0, 0, 0},
         {}},
        {"height counts: 3 across and 4 up loses to 4.9 across",
         {{3, 4, 0}, {0, 0, 4.9f}},
         {0, 0, 0},
         {}},
        {"searcher on an enemy", {{5, 0, 5}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, {}},
        {"non-finite positions are never nearer",
         {{nan, 0, 0}, {inf, 0, 0}, {0, -inf, 0}, {40, 0, 0}, {nan, nan, nan}},
         {0, 0, 0},
         {}},
        {"only non-finite positions", {{nan, 0, 0}, {inf, inf, inf}}, {0, 0, 0}, {}},
        {"searcher at a non-finite position", {{1, 0, 0}, {2, 0, 0}}, {nan, 0, 0}, {}},
        {"far away: squares beyond float's range", {{3e19f, 0, 0}, {-3e19f, 0, 0}}, {0, 0, 0}, {}},
        {"a nearer entry gone", {{9, 0, 0}, {1, 0, 0}, {5, 0, 0}}, {0, 0, 0}, {1}},
    };
    // Ties across box borders: 40 enemies at the same distance, then a nearer one at the end.
    Edge ring{"a ring of equal distances over several boxes", {}, {0, 0, 0}, {3, 17}};
    for (int i = 0; i < 40; ++i) {
        const float a = static_cast<float>(i) * 0.15707963f;
        ring.enemies.push_back({10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)});
    }
    for (int i = 0; i < 40; ++i) ring.enemies.push_back({i % 2 ? 10.0f : -10.0f, 0.0f, 0.0f});
    ring.enemies.push_back({0, 0, 9.999f});
    edges.push_back(ring);

    for (const Edge& e : edges) {
        World world;
        NPCManager& m = *world.Manager();
        NPCBehaviour* searcher = Searcher();
        std::vector<engine::GameObject*> enemies;
        for (const engine::Vector3& p : e.enemies) enemies.push_back(Enemy(m, p, true));
        for (int i : e.gone) engine::Destroy(enemies[i]);
        world.Frames(1);
        ExpectSameAsPlainScan(m, searcher, e.from, e.name);
    }
}

TEST(TargetSearch, TheDocumentedCasesPickTheExpectedEnemy) {
    // The plain scan itself, checked by hand on the cases whose answer is known.
    {
        World world;
        NPCManager& m = *world.Manager();
        NPCBehaviour* searcher = Searcher();
        engine::GameObject* at10 = Enemy(m, {10, 0, 0}, true);
        engine::GameObject* at8 = Enemy(m, {0, 0, 8}, true);
        Enemy(m, {12, 0, 0}, true);
        engine::GameObject* at5 = Enemy(m, {0, 0, -5}, true);
        EXPECT_EQ(m.SearchForTargetNPC(m.TeamA_NPC, m.TeamB_NPC, {0, 0, 0}, searcher),
                  at5->transform());
        ASSERT_EQ(searcher->NPCAttackers.size(), 3u);
        EXPECT_EQ(searcher->NPCAttackers[0].AITransform.Get(), at10->transform());
        EXPECT_EQ(searcher->NPCAttackers[1].AITransform.Get(), at8->transform());
        EXPECT_EQ(searcher->NPCAttackers[2].AITransform.Get(), at5->transform());
    }
    {
        World world;
        NPCManager& m = *world.Manager();
        engine::GameObject* first = Enemy(m, {0, 0, 6}, true);
        Enemy(m, {6, 0, 0}, true);
        EXPECT_EQ(m.SearchForTargetNPC(m.TeamA_NPC, m.TeamB_NPC, {0, 0, 0}, Searcher()),
                  first->transform());
        engine::GameObject* air = Enemy(m, {3, 4, 0}, true);  // squared distance 25
        engine::GameObject* ground = Enemy(m, {4.9f, 0, 0}, true);
        EXPECT_EQ(m.SearchForTargetNPC(m.TeamA_NPC, m.TeamB_NPC, {0, 0, 0}, Searcher()),
                  ground->transform());
        EXPECT_NE(ground, air);
    }
}
