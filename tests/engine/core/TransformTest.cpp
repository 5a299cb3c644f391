/*
 * Checks transforms: euler angles and directions, parenting, moves in own and world space, and the
 * two counters that tell whether world positions may have changed. Most tests set a pose and
 * compare the result with values worked out by hand. The epoch tests instead run a list of actions
 * on one shared scene and compare the counter before and after each, so their cases depend on the
 * order they are listed in. Random numbers are seeded, which keeps each run the same.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace engine;

namespace {

// Compares each component on its own, so eps bounds the error per axis and not the distance
// between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(TransformTest, YawInterpolatesByRawAngle) {
    Transform* t = GameObject::Create("u")->transform();
    t->SetEulerAngles({0, 350, 0});
    EXPECT_NEAR(t->eulerAngles().y, 350.0f, 1e-3f);
    // The lerp works on plain numbers: halfway from 350 to 10 is 180, the long way round, where a
    // shortest-arc turn would give 0.
    float yaw = Mathf::Lerp(t->eulerAngles().y, 10.0f, 0.5f);
    t->SetEulerAngles({0, yaw, 0});
    EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NEAR(Mathf::Lerp(0, 10, 7.0f), 10.0f, 1e-6f);  // factor clamped
}

TEST_F(TransformTest, EulerRoundTripAndAxes) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  {{0, 180, 0}, {0, 0, -1}},
        {{0, 270, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}},  // pitch down
    };
    // Positive yaw turns +z towards +x, and positive pitch turns it towards -y. Each case gets a
    // new transform, so no rotation carries over.
    for (const Case& c : cases) {
        Transform* t = GameObject::Create("u")->transform();
        t->SetEulerAngles(c.euler);
        ExpectNear(t->forward(), c.forward);
    }
    Quaternion q = Quat::Euler(30, 200, 45);
    Vector3 e = Quat::ToEuler(q);
    ExpectNear(e, {30, 200, 45}, 1e-2f);
    Transform* t = GameObject::Create("u")->transform();
    // LookAt takes a point, not a direction; seen from the origin, (0,0,-5) gives a forward of
    // (0,0,-1).
    t->LookAt(Vector3(0, 0, -5));
    ExpectNear(t->forward(), {0, 0, -1});
}

// Turning code reads only the yaw; it must be the yaw ToEuler gives to the bit, including at the
// poles (gimbal lock) and for headings straight along each axis, where the wrap to [0, 360) acts.
TEST(QuatYaw, IsToEulerYawExactly) {
    std::vector<Quaternion> cases = {Quat::Identity(),
                                     Quat::Euler(0, 180, 0),
                                     Quat::Euler(0, 270, 0),
                                     Quat::Euler(90, 30, 0),
                                     Quat::Euler(-90, 200, 10),
                                     Quat::Euler(30, 200, 45),
                                     Quat::LookRotation({0, 0, -1}),
                                     Quat::LookRotation({-1, 0, 0}),
                                     Quat::LookRotation({0, 1, 0})};
    // The fixed seed makes the 2000 random rotations the same on every run, so a mismatch can be
    // repeated. Pitch and yaw go beyond the ranges that ToEuler needs to describe a rotation.
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i)
        cases.push_back(Quat::Euler(Random::Range(-180.0f, 180.0f), Random::Range(-360.0f, 360.0f),
                                    Random::Range(-180.0f, 180.0f)));
    for (const Quaternion& q : cases) {
        const float yaw = Quat::Yaw(q);
        const float expected = Quat::ToEuler(q).y;
        // Comparing the bytes is stricter than ==, which would accept 0.0 against -0.0.
        EXPECT_EQ(std::memcmp(&yaw, &expected, sizeof yaw), 0) << yaw << " vs " << expected;
    }
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnlessAsked) {
    Transform* parent = GameObject::Create("p")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("c")->transform();
    child->SetPosition({10, 0, 5});
    child->SetEulerAngles({0, 45, 0});
    child->SetParent(parent, true);
    ExpectNear(child->position(), {10, 0, 5});
    EXPECT_NEAR(child->eulerAngles().y, 45.0f, 1e-3f);
    // The world scale stays 1 under a parent scaled by 2, so the child's local scale has to become
    // 0.5.
    ExpectNear(child->lossyScale(), {1, 1, 1});
    // Under a parent turned 90 degrees and scaled 2, local (0,0,2.5) is world (+5, 0, 0) away.
    ExpectNear(child->localPosition(), {-2.5f, 0, 0});

    Transform* other = GameObject::Create("o")->transform();
    other->SetLocalPosition({0, 0, 1});
    // With false the local values are kept and the world pose changes: local (0,0,1) is doubled to
    // 2, turned onto +x and added to the parent's 10, giving 12.
    other->SetParent(parent, false);
    ExpectNear(other->position(), {12, 0, 0});
    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(other->GetSiblingIndex(), 1);

    // Detaching with true keeps the world position, so the object stays at x = 12 and does not
    // fall back to its local (0,0,1).
    other->SetParent(nullptr, true);
    ExpectNear(other->position(), {12, 0, 0});
    parent->SetParent(child);  // would make a cycle: refused
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(TransformTest, TranslateAndRotateInOwnAndWorldFrames) {
    Transform* t = GameObject::Create("u")->transform();
    t->SetEulerAngles({0, 90, 0});
    // After a yaw of 90 the object's own forward is world +x, so this step moves along x; the same
    // vector in world space below moves along z.
    t->Translate({0, 0, 1}, Space::Self);
    ExpectNear(t->position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 1});
    t->Rotate(Vec3::up, 90, Space::World);
    ExpectNear(t->forward(), {0, 0, -1});
    t->SetRotation(Quat::Identity());
    t->Rotate({90, 0, 0}, Space::Self);
    // The order and the space both matter. The roll about its own forward takes up to -x, and the
    // earlier pitch about x leaves that unchanged. Rolling about the world's z instead would leave
    // up at (0,0,1).
    t->Rotate(Vec3::forward, 90, Space::Self);
    ExpectNear(t->up(), {-1, 0, 0}, 1e-4f);
}

TEST_F(TransformTest, RandomIsRepeatableAndInRange) {
    Random::InitState(7);
    int a = Random::Range(0, 10);
    float f = Random::Range(1.0f, 2.0f);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 10), a);
    // The draws must be repeated in the same order after reseeding, as each one advances the
    // generator.
    EXPECT_EQ(Random::Range(1.0f, 2.0f), f);
    for (int i = 0; i < 1000; ++i) {
        // The integer range leaves out its upper bound, so 3 to 5 yields only 3 or 4.
        int v = Random::Range(3, 5);
        EXPECT_TRUE(v == 3 || v == 4);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
    }
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace

namespace {

// Compares the counter for inequality only, so an action may raise it by any amount. Turning or
// scaling an object without children moves no position, its own included, and must leave the
// counter alone. Turning a parent counts even here, where the child was given no offset: the
// counter reports that a position may have changed, not that it did.
TEST(PositionEpoch, ChangesExactlyWhenSomeWorldPositionMayHaveChanged) {
    Engine::Reset();
    Transform* lone = GameObject::Create("lone")->transform();
    Transform* parent = GameObject::Create("parent")->transform();
    GameObject::Create("child", parent);
    struct Case {
        const char* what;
        std::function<void()> act;
        bool moves;
    } cases[] = {
        {"turn a lone object",
         [&] {
             lone->SetEulerAngles({0, 30, 0});
         },
         false},
        {"scale a lone object",
         [&] {
             lone->SetLocalScale({2, 2, 2});
         },
         false},
        {"move a lone object",
         [&] {
             lone->SetPosition({1, 0, 0});
         },
         true},
        {"translate",
         [&] {
             lone->Translate({0, 0, 1});
         },
         true},
        {"turn a parent", [&] { parent->Rotate(Vec3::up, 10); }, true},
        {"reparent", [&] { lone->SetParent(parent); }, true},
        {"destroy",
         [&] {
             Destroy(parent->gameObject());
             // Destroy only requests the removal; the frame carries it out, so it has to run
             // before the counter is read again.
             Engine::Get().Frame(0.01f);
         },
         true},
    };
    for (const Case& c : cases) {
        uint64_t before = Transform::PositionEpoch();
        c.act();
        EXPECT_EQ(Transform::PositionEpoch() != before, c.moves) << c.what;
    }
    Engine::Reset();
}

TEST(WatchedPositionEpoch, ChangesExactlyWhenAWatchedWorldPositionMayHaveChanged) {
    Engine::Reset();
    // base > unit (watched) > arm; base also holds a bystander; a rig bone above a rider.
    Transform* base = GameObject::Create("base")->transform();
    Transform* unit = GameObject::Create("unit", base)->transform();
    Transform* arm = GameObject::Create("arm", unit)->transform();
    Transform* bystander = GameObject::Create("bystander", base)->transform();
    Transform* other = GameObject::Create("other")->transform();
    Transform* bone = GameObject::Create("bone")->transform();
    Transform* rider = GameObject::Create("rider", bone)->transform();
    Transform* scout = GameObject::Create("scout", base)->transform();
    // A watched transform's position depends on itself and on the transforms above it. Base and
    // bone therefore matter to the counter, while arm, bystander and other do not.
    unit->Watch();
    rider->Watch();
    scout->Watch();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool moves;
    } cases[] = {
        {"turn the watched unit",
         [&] {
             unit->SetEulerAngles({0, 40, 0});
         },
         false},
        {"move its arm",
         [&] {
             arm->SetLocalPosition({0, 1, 0});
         },
         false},
        {"move a bystander",
         [&] {
             bystander->SetPosition({3, 0, 0});
         },
         false},
        {"move an unrelated object",
         [&] {
             other->Translate({1, 0, 0});
         },
         false},
        {"move the unit",
         [&] {
             unit->SetPosition({1, 0, 2});
         },
         true},
        {"put the unit where it is", [&] { unit->SetPosition(unit->position()); }, false},
        {"turn its parent", [&] { base->Rotate(Vec3::up, 15); }, true},
        {"scale its parent",
         [&] {
             base->SetLocalScale({2, 2, 2});
         },
         true},
        {"pose a part above a watched one",
         [&] {
             bone->SetLocalPartPose({0, 2, 0}, Quat::Identity());
             // Posing a part is followed by this call to announce the move. The call alone does
             // not change the watched counter: the same pair on the arm, which has nothing watched
             // below it, leaves it as it was.
             Transform::MarkPositionsMoved();
         },
         true},
        {"pose a part of the unit",
         [&] {
             arm->SetLocalPartPose({0, 3, 0}, Quat::Identity());
             Transform::MarkPositionsMoved();
         },
         false},
        {"destroy a watched child",
         [&] {
             // Losing a watched transform counts as a change. Scout must also be gone before the
             // unit is reparented, or base would still carry a watched child and the later turn of
             // the old parent would change the counter.
             Destroy(scout->gameObject());
             Engine::Get().Frame(0.01f);
         },
         true},
        {"reparent the unit", [&] { unit->SetParent(other); }, true},
        // The old parent no longer carries a watched transform; the new one does.
        {"turn the old parent", [&] { base->Rotate(Vec3::up, 15); }, false},
        {"turn the new parent", [&] { other->Rotate(Vec3::up, 15); }, true},
        {"unwatch the rider", [&] { rider->Unwatch(); }, true},
        {"pose the rider's bone once unwatched",
         [&] {
             // Unwatching the rider was itself a change, but from then on nothing below the bone
             // is watched, so posing it no longer counts.
             bone->SetLocalPartPose({0, 4, 0}, Quat::Identity());
             Transform::MarkPositionsMoved();
         },
         false},
        {"destroy the unit's parent",
         [&] {
             // The unit was moved under this object earlier, so it is destroyed along with its
             // parent, and the frame makes that happen.
             Destroy(other->gameObject());
             Engine::Get().Frame(0.01f);
         },
         true},
        {"turn the base once the watched unit is gone", [&] { base->Rotate(Vec3::up, 5); }, false},
    };
    // The cases build on each other's scene, so adding, removing or moving one can change what a
    // later one should expect.
    for (const Case& c : cases) {
        const uint64_t before = Transform::WatchedPositionEpoch();
        c.act();
        EXPECT_EQ(Transform::WatchedPositionEpoch() != before, c.moves) << c.what;
    }
    Engine::Reset();
}

}  // namespace
