// Target choice, the attacker list, squared distances and the look-at step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

namespace {
// Enemies on the +x axis at the given squared distances, in registry order.
std::vector<NPCBehaviour*> EnemiesAt(World& world, const std::vector<float>& squared) {
    std::vector<NPCBehaviour*> out;
    // The square root puts each enemy at the x whose square is the wanted distance: 49 becomes x =
    // 7. Entry i of the result belongs to entry i of the input, so the tests can name an enemy by
    // its distance.
    for (float d : squared)
        out.push_back(world.Spawn("test_melee", NPCTeams::TeamB, {std::sqrt(d), 0, 0}));
    return out;
}
}  // namespace

TEST(Targeting, TheNearestEnemyWinsAndEveryImprovementIsRecorded) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // The search compares in this order: 25 is the first best, 9 beats it, 49 does not, and 4
    // beats 9. That leaves three records, for enemies 0, 1 and 3, and the last one recorded is the
    // target.
    const auto enemies = EnemiesAt(world, {25, 9, 49, 4});
    ASSERT_TRUE(me->LookForTarget());
    EXPECT_EQ(me->TargetAI_B.Get(), enemies[3]);
    EXPECT_EQ(me->TargetAI_T.Get(), enemies[3]->transform());
    ASSERT_EQ(me->NPCAttackers.size(), 3u);
    EXPECT_EQ(me->NPCAttackers[0].AI.Get(), enemies[0]);
    EXPECT_EQ(me->NPCAttackers[1].AI.Get(), enemies[1]);
    EXPECT_EQ(me->NPCAttackers[2].AI.Get(), enemies[3]);
    EXPECT_EQ(me->NPCAttackers[2].AITransform.Get(), enemies[3]->transform());
    EXPECT_EQ(me->CurrentAttackers, 3);
    // The distance stays squared: the enemy stands 2 units away and the result is 4.
    EXPECT_FLOAT_EQ(me->DistanceToTarget(), 4.0f);
}

TEST(Targeting, TheEarliestOfEqualDistancesWinsAndHeightCounts) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // Both enemies measure 25 and this one is spawned first. A later enemy has to be strictly
    // nearer to take its place, so a tie changes nothing.
    NPCBehaviour* first = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 5});
    world.Spawn("test_melee", NPCTeams::TeamB, {5, 0, 0});
    ASSERT_TRUE(me->LookForTarget());
    EXPECT_EQ(me->TargetAI_B.Get(), first);

    // An enemy 3 across and 4 up (25) loses to one 4.9 across on the ground (24.01).
    World air;
    NPCBehaviour* searcher = air.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // If height were left out, this enemy would measure 9 and win against 24.01.
    air.Spawn("test_melee", NPCTeams::TeamB, {3, 4, 0});
    NPCBehaviour* ground = air.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 4.9f});
    ASSERT_TRUE(searcher->LookForTarget());
    EXPECT_EQ(searcher->TargetAI_B.Get(), ground);
}

TEST(Targeting, EverySearchAppendsAndRemoveAttackerTakesThemAll) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* enemy = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 4});
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 9});
    // The enemy at squared distance 16 comes first and the one at 81 never improves on it, so each
    // search adds one more entry for the same enemy. Duplicates are not merged.
    for (int i = 0; i < 5; ++i) me->Search();
    ASSERT_EQ(me->NPCAttackers.size(), 5u);
    EXPECT_EQ(me->CurrentAttackers, 5);
    me->CurrentAttackers = 7;  // the count is bookkeeping of its own: removal lowers it per entry
    me->RemoveAttacker(enemy);
    EXPECT_TRUE(me->NPCAttackers.empty());
    // Five entries go, so the count falls from 7 to 2. It is not recomputed from the size of the
    // list, which would give 0.
    EXPECT_EQ(me->CurrentAttackers, 2);
    // With no entry left to match, a second removal must leave the count alone.
    me->RemoveAttacker(enemy);
    EXPECT_EQ(me->CurrentAttackers, 2);
}

TEST(Targeting, PruningDropsDestroyedEntriesAndClearsTheTarget) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // The farther enemy is spawned first so that both get recorded: 81 is the first best, then 16
    // beats it. Destroying this one then leaves a live entry beside the dead one.
    NPCBehaviour* a = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 9});
    NPCBehaviour* b = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 4});
    ASSERT_TRUE(me->LookForTarget());
    ASSERT_EQ(me->CurrentAttackers, 2);
    engine::Destroy(a);
    // Destruction is finished during the frame; after it, the entry for this enemy holds an empty
    // reference, which is what the refresh looks for.
    world.Frames(1);
    me->CurrentAttackers = 0;  // never below 0
    me->RefreshAttackersList();
    ASSERT_EQ(me->NPCAttackers.size(), 1u);
    EXPECT_EQ(me->NPCAttackers[0].AI.Get(), b);
    EXPECT_EQ(me->CurrentAttackers, 0);
    // The target goes even though it was b, which is alive and still listed. After a refresh the
    // unit needs a new search before it has a target again.
    EXPECT_FALSE(me->TargetAI_T);
    EXPECT_FALSE(me->TargetAI_B);
}

TEST(Targeting, DistanceWithoutATargetIsZeroAndKeepsTheLastValue) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 3, 4});
    ASSERT_TRUE(me->LookForTarget());
    EXPECT_FLOAT_EQ(me->DistanceToTarget(), 25.0f);
    // The refresh serves here as a way to lose the target while the enemy lives on.
    me->RefreshAttackersList();
    EXPECT_FLOAT_EQ(me->DistanceToTarget(), 0.0f);
    // The call returned 0 without writing it to the field, so code that reads the field directly
    // still sees the distance of the last real target.
    EXPECT_FLOAT_EQ(me->distanceToTarget, 25.0f);
}

TEST(Targeting, LookAtTurnsAlongTheShorterArcAndReturnsTheCosine) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* enemy = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 10});
    ASSERT_TRUE(me->LookForTarget());
    me->lookAtSpeed = 100.0f;
    engine::Time::deltaTime = 0.005f;  // t = 0.5
    // Start yaw, target yaw, yaw after one half step: across 0/360 both ways, and plain arcs.
    struct Case {
        float From, To, Expected;
    };
    // For 350 to 10 the shorter arc is +20, so half a step ends at 360, which is 0. For 0 to 270
    // it is -90, which ends at -45, or 315.
    for (const Case& c : {Case{350, 10, 0}, Case{10, 350, 0}, Case{0, 270, 315}, Case{0, 90, 45},
                          Case{200, 100, 150}}) {
        // Yaw 0 looks along +z, so sine goes to x and cosine to z to place the enemy 10 units away
        // at the wanted bearing.
        enemy->transform()->SetPosition({10.0f * std::sin(c.To * engine::Mathf::Deg2Rad), 0,
                                         10.0f * std::cos(c.To * engine::Mathf::Deg2Rad)});
        me->transform()->SetEulerAngles({0, c.From, 0});
        const float cosine = me->LookAtTarget();
        // Comparing through the angle difference lets 359.999 count as equal to 0.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(me->transform()->eulerAngles().y, c.Expected), 0.0f,
                    1e-2f)
            << c.From << " -> " << c.To;
        // The returned cosine belongs to the facing after the step. For 0 to 90 the unit ends at
        // 45 with 45 left, so about 0.707 is expected, not the 0 it started from.
        const float left = engine::Mathf::DeltaAngle(c.Expected, c.To);
        EXPECT_NEAR(cosine, std::cos(left * engine::Mathf::Deg2Rad), 1e-3f);
    }
    enemy->transform()->SetPosition({10.0f * std::sin(10.0f * engine::Mathf::Deg2Rad), 0,
                                     10.0f * std::cos(10.0f * engine::Mathf::Deg2Rad)});

    // t clamps to 1: a snap to face the target, cosine 1.
    engine::Time::deltaTime = 1.0f / 60.0f;
    // The product is 200 / 60, about 3.33. Without the clamp the unit would turn more than three
    // times the angle it needs.
    me->lookAtSpeed = 200.0f;
    EXPECT_NEAR(me->LookAtTarget(), 1.0f, 1e-4f);
    EXPECT_NEAR(me->transform()->eulerAngles().y, 10.0f, 1e-2f);

    // A target exactly at the pivot gives 0.
    enemy->transform()->SetPosition(me->transform()->position());
    // The direction to the target has zero length here, so there is nothing to take a cosine of;
    // the result must still be a plain number.
    EXPECT_FLOAT_EQ(me->LookAtTarget(), 0.0f);
}

// The turn remembers its last conversions; whatever moves in between (the target, the unit, a
// facing set from outside, a stand-still of many ticks), every step must leave exactly the bits the
// plain conversions give.
TEST(Targeting, RepeatedTurnsGiveTheBitsOfAFreshTurn) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* enemy = world.Spawn("test_melee", NPCTeams::TeamB, {3, 0, 10});
    ASSERT_TRUE(me->LookForTarget());
    me->lookAtSpeed = 20.0f;
    engine::Time::deltaTime = 1.0f / 300.0f;
    engine::Transform* self = me->transform();
    engine::Transform* target = enemy->transform();
    for (int step = 0; step < 400; ++step) {
        // The three changes fall on different steps (17, 67 and so on; 45, 135; 100, 230, 360),
        // with unchanged stretches between them, so remembered values get both reused and
        // outdated.
        if (step % 50 == 17) target->SetPosition({-4.0f + 0.1f * step, 0, 6.0f - 0.03f * step});
        if (step % 90 == 45) self->SetPosition({0.02f * step, 0, 0});
        if (step % 130 == 100) self->SetEulerAngles({0, 300.0f, 0});
        const engine::Vector3 to = target->position() - self->position();
        const float want = engine::Quat::ToEuler(engine::Quat::LookRotation(to)).y;
        // The facing must be read before LookAtTarget turns the unit, because the expected
        // rotation starts from it.
        const engine::Vector3 e = self->eulerAngles();
        const float t = engine::Mathf::Clamp01(engine::Time::deltaTime * me->lookAtSpeed);
        // A root keeps the normalised rotation it is given.
        const engine::Quaternion expected = glm::normalize(
            engine::Quat::Euler({e.x, e.y + engine::Mathf::DeltaAngle(e.y, want) * t, e.z}));
        const float cosine = me->LookAtTarget();
        const engine::Quaternion got = self->rotation();
        const float expectedCosine =
            glm::dot(engine::V3::Normalized(to), expected * engine::Vec3::forward);
        // Comparing bytes is stricter than a tolerance or ==, which would let a last-bit
        // difference or a zero of the other sign pass.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "step " << step;
        ASSERT_EQ(std::memcmp(&cosine, &expectedCosine, sizeof cosine), 0) << "step " << step;
    }
}

TEST(Targeting, DiagnosticLinesOfTheSearch) {
    World world;
    world.Manager()->debug = true;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 3});
    NPCBehaviour* near = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 2});
    // This candidate has a count of 4, yet both search lines must print an attacker count of 0.
    near->CurrentAttackers = 4;
    const std::string id = std::to_string(me->gameObject()->GetInstanceID());
    engine::LogCapture log;
    ASSERT_TRUE(me->LookForTarget());
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) lines.push_back(l.Text);
    // The candidate's squared distance comes first and the best so far follows Dsqr: infinity
    // before anything is found, then 9.
    const std::vector<std::string> expected = {
        "True 9 Dsqr Infinity Closet distance 0 Attacker count 0 cycle " + id,
        "Assigning Target " + id,
        "True 4 Dsqr 9 Closet distance 4 Attacker count 0 cycle " + id,
        "Assigning Target " + id,
    };
    EXPECT_EQ(lines, expected);
}
