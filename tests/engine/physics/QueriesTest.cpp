/*
 * Checks what raycasts, sphere overlaps, collider bounds and camera rays report about objects
 * placed with the fixture's helpers. Most tests query straight after changing a transform, a layer
 * or an enabled flag, with no step between, so the answers are right only if the query itself
 * picks up pending changes. The last two tests mix steps and queries, to cover changes made after
 * the world has already been brought up to date. Expected numbers come from the geometry: faces
 * lie half a size from the centre, and spheres reach one radius.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/physics/CapsuleCollider.h"

namespace phys_test {
namespace {

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitThatPassesTheMask) {
    // The near faces lie at z 4.5, 9.5 and 14.5, and the expected distances are to these faces,
    // not to the centres. "mid" and "far" share a layer, so a mask that drops "near" must still
    // pick the closer of the two.
    Box("near", {0, 0, 5}, {1, 1, 1}, Layers::kTeamA);
    Box("mid", {0, 0, 10}, {1, 1, 1}, Layers::kTeamB);
    Box("far", {0, 0, 15}, {1, 1, 1}, Layers::kTeamB);
    struct Case {
        uint32_t mask;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // The third row stops at 9.0, half a unit short of the face of "mid" at 9.5, so a hit there
    // would mean that the limit is ignored.
    const Case cases[] = {
        {LayerMask::kAll, INFINITY, "near", 4.5f},
        {LayerMask::Bit(Layers::kTeamB), INFINITY, "mid", 9.5f},
        {LayerMask::Bit(Layers::kTeamB), 9.0f, nullptr, 0},
        {LayerMask::Bit(Layers::kGround), 100.0f, nullptr, 0},
        {LayerMask::kAll, 0.0f, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a collider left over from an earlier hit cannot hide a miss
        // that fails to report null.
        RaycastHit hit;
        const bool any = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), c.maxDistance, c.mask, hit);
        if (!c.expected) {
            EXPECT_FALSE(any) << c.mask << " " << c.maxDistance;
            EXPECT_EQ(hit.HitCollider, nullptr);
            continue;
        }
        ASSERT_TRUE(any) << c.expected;
        EXPECT_EQ(hit.HitObject->name, c.expected);
        EXPECT_NEAR(hit.Distance, c.distance, 1e-3f);
        // The ray runs from the origin along +z with unit length, so the z of the hit point equals
        // the distance, and the normal of the struck face points back at -1.
        EXPECT_NEAR(hit.Point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hit.HitCollider, hit.HitObject->GetComponent<BoxCollider>());
    }
}

TEST_F(PhysicsTest, RaycastSkipsTriggersOnRequestAndFindsCollidersOfBodies) {
    GameObject* cell = Box("cell", {0, 0, 0}, {2, 0.1f, 2});
    // The cell lies above the hull on the ray's way down, so it is the first hit as long as
    // triggers count.
    cell->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* body = GameObject::Create("tank");
    body->transform()->SetPosition({0, -5, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* hull = Box("hull", {0, -5, 0}, {2, 1, 2});
    // The hull is placed in world space before it gets its parent. The expected hit at y -4.5, the
    // top of a box 1 high centred at -5, holds only if parenting keeps the world position; read as
    // a local offset, -5 would put it at -10.
    hull->transform()->SetParent(body->transform());
    RaycastHit hit;
    const Ray down({0, 10, 0}, Vec3::down);
    ASSERT_TRUE(Physics::Raycast(down, 100, LayerMask::kAll, hit));
    EXPECT_EQ(hit.HitObject, cell);
    // The added false leaves triggers out, so the same ray passes through the cell and goes on to
    // the hull.
    ASSERT_TRUE(Physics::Raycast(down, 100, LayerMask::kAll, hit, false));
    EXPECT_EQ(hit.HitObject, hull);
    // The hit names the object that carries the collider, while the body is the one found on its
    // parent.
    EXPECT_EQ(hit.HitBody, rb);
    EXPECT_NEAR(hit.Point.y, -4.5f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingAndInsideCollidersOfTheMaskedLayers) {
    Ground();
    GameObject* inside = Ball("inside", {0, 1, 0}, 0.2f, Layers::kTeamB);
    GameObject* touching = Box("touching", {3.4f, 1, 0}, {1, 1, 1}, Layers::kTeamB);  // face at 2.9
    // Its nearest face is at z 3.5, half a unit beyond the query radius of 3.
    Box("outside", {0, 1, 4}, {1, 1, 1}, Layers::kTeamB);
    // Well within the radius, so only the mask keeps it out of the result.
    Box("friend", {1, 1, 0}, {1, 1, 1}, Layers::kTeamA);
    GameObject* big =
        Box("big", {0, 1, 0}, {10, 10, 10}, Layers::kNoTeam);  // the sphere is inside it

    std::vector<Collider*> found;
    Physics::OverlapSphere({0, 1, 0}, 3.0f, LayerMask::Bit(Layers::kTeamB), found);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject()->name);
    // Compares order as well as content: "inside" was created before "touching", and the same goes
    // for the ground and the big box below.
    EXPECT_EQ(names, (std::vector<std::string>{"inside", "touching"}));

    auto span = Physics::OverlapSphere(
        {0, 1, 0}, 3.0f, LayerMask::Bit(Layers::kNoTeam) | LayerMask::Bit(Layers::kGround));
    ASSERT_EQ(span.size(), 2u);
    EXPECT_EQ(span[0]->gameObject()->name, "Ground");
    // The box reaches 5 units each way from the sphere's centre, so a sphere of radius 3 touches
    // none of its faces. It is found only because a box counts as solid.
    EXPECT_EQ(span[1]->gameObject(), big);

    // Off now, out now; moved now, found where it stands.
    inside->GetComponent<SphereCollider>()->SetEnabled(false);
    touching->transform()->SetPosition({20, 1, 0});
    // No step runs between the changes and this query: the ball is still in place but off, and the
    // box is on but has left.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 3.0f, LayerMask::Bit(Layers::kTeamB)).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({20, 1, 0}, 0.1f, LayerMask::Bit(Layers::kTeamB)).size(), 1u);
}

TEST_F(PhysicsTest, OverlapSphereWithBadRadiusFindsNothingAndSaysSo) {
    Ball("x", {0, 0, 0}, 1.0f);
    LogCapture log;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1.0f, LayerMask::kAll).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, NAN, LayerMask::kAll).size(), 0u);
    // Counted before the zero-radius query, so the two warnings belong to the negative and the NaN
    // radius, one each.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.0f, LayerMask::kAll).size(), 1u)
        << "a point inside counts";
}

TEST_F(PhysicsTest, ColliderBoundsFollowShapeScaleAndRotation) {
    GameObject* go = Box("b", {1, 2, 3}, {2, 4, 6});
    auto* box = go->GetComponent<BoxCollider>();
    // The offset is in the object's local space: the centre moves from y 2 to 3 here, and with the
    // scale of 2 set below it becomes 2 + 2 * 1 = 4.
    box->SetCenter({0, 1, 0});
    Bounds b = box->bounds();
    EXPECT_NEAR(b.Center.y, 3.0f, 1e-5f);
    EXPECT_NEAR(b.Size.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.Size.z, 6.0f, 1e-5f);
    go->transform()->SetRotation(Quat::Euler(0, 90, 0));
    go->transform()->SetLocalScale({2, 2, 2});
    b = box->bounds();
    // The quarter turn about y swaps the x and z extents and the scale doubles them: 6 * 2 = 12
    // along x and 2 * 2 = 4 along z.
    EXPECT_NEAR(b.Size.x, 12.0f, 1e-4f);
    EXPECT_NEAR(b.Size.z, 4.0f, 1e-4f);
    EXPECT_NEAR(b.Center.y, 4.0f, 1e-4f);
    auto* cap = GameObject::Create("c")->AddComponent<CapsuleCollider>();
    cap->SetHeight(4.0f);
    cap->SetRadius(0.5f);
    // The height includes the round caps; if they came on top of it, the result would be 4 + 2 *
    // 0.5 = 5.
    EXPECT_NEAR(cap->bounds().Size.y, 4.0f, 1e-5f);
    EXPECT_NEAR(cap->bounds().Size.x, 1.0f, 1e-5f);
    box->SetEnabled(false);
    // A disabled collider reports bounds of zero size, so code that needs its extent must read it
    // while the collider is on.
    EXPECT_EQ(box->bounds().Size, Vector3(0.0f));
}

TEST_F(PhysicsTest, ScreenPointToRayGoesThroughTheCameraView) {
    const Matrix4 view = glm::lookAt(Vector3(0, 10, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    const Matrix4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    // The pixel is the middle of a 1920 x 1080 screen, so the ray must follow the line from the
    // camera to the looked-at point.
    const Ray centre = ScreenPointToRay({960, 540}, {1920, 1080}, proj * view);
    const Vector3 dir = V3::Normalized(Vector3(0, -10, 10));
    EXPECT_NEAR(glm::dot(centre.Direction, dir), 1.0f, 1e-4f);
    // The ray starts on the near plane, 0.3 in front of the camera, and not at the camera itself.
    EXPECT_NEAR(glm::distance(centre.Origin, Vector3(0, 10, -10)), 0.3f, 1e-3f);
    // Ground placement: the centre ray hits a ground collider at the looked-at point.
    Ground();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(centre, INFINITY, LayerMask::Bit(Layers::kGround), hit));
    EXPECT_NEAR(glm::length(hit.Point), 0.0f, 1e-2f);
    // Bottom of the screen is nearer the camera.
    const Ray low = ScreenPointToRay({960, 0}, {1920, 1080}, proj * view);
    ASSERT_TRUE(Physics::Raycast(low, INFINITY, LayerMask::kAll, hit));
    EXPECT_LT(hit.Point.z, -1.0f);
}

// Queries between steps see every kind of change made since the last sync, also when the sync
// has just run for an earlier query: a turn alone, a part posed by a batch, a new layer.
TEST_F(PhysicsTest, QueriesBetweenStepsSeeTurnsPartPosesAndLayerChanges) {
    GameObject* beam = Box("beam", {0, 0, 0}, {4, 0.2f, 0.2f});
    // Brings the beam into the world first, so that the turn below changes a collider that is
    // already in place.
    Steps(1);
    RaycastHit hit;
    // Shoots straight down at (x, z) and leaves the result in the shared hit. The beam reaches 2
    // units each way, so a probe 1.5 out tells its two directions apart.
    const auto hitsAt = [&hit](float x, float z) {
        return Physics::Raycast(Ray({x, 5, z}, {0, -1, 0}), 10.0f, LayerMask::kAll, hit);
    };
    EXPECT_TRUE(hitsAt(1.5f, 0));
    EXPECT_FALSE(hitsAt(0, 1.5f));
    beam->transform()->SetRotation(Quat::Euler(0, 90, 0));  // a turn of a childless object
    EXPECT_FALSE(hitsAt(1.5f, 0));
    EXPECT_TRUE(hitsAt(0, 1.5f));

    // A part the animator poses (local pose written in a batch, then marked once).
    GameObject* body = GameObject::Create("body");
    GameObject* hand = Ball("hand", {0, 0, 0}, 0.3f);
    // With false the local values are kept; the body stands at the origin, so the local x of 10
    // set next is also the world x.
    hand->transform()->SetParent(body->transform(), false);
    hand->transform()->SetLocalPosition({10, 0, 0});
    EXPECT_TRUE(hitsAt(10, 0));
    EXPECT_EQ(hit.HitObject, hand);
    hand->transform()->SetLocalPartPose({-10, 0, 0}, Quat::Identity());
    // Comes after the poses it covers and before the first query that has to see them.
    Transform::MarkPositionsMoved();
    EXPECT_FALSE(hitsAt(10, 0));
    EXPECT_TRUE(hitsAt(-10, 0));
    EXPECT_EQ(hit.HitObject, hand);

    // A layer change with nothing moved: the query masks see it at once.
    std::vector<Collider*> found;
    // This overload returns the number found. The hand already stands here but is still on layer
    // 0, so the count of 0 is due to the mask alone.
    EXPECT_EQ(Physics::OverlapSphere({-10, 0, 0}, 0.5f, LayerMask::Bit(Layers::kTeamB), found), 0);
    hand->SetLayer(Layers::kTeamB);
    EXPECT_EQ(Physics::OverlapSphere({-10, 0, 0}, 0.5f, LayerMask::Bit(Layers::kTeamB), found), 1);
    EXPECT_EQ(Physics::OverlapSphere({-10, 0, 0}, 0.5f, LayerMask::Bit(0), found), 0);
}

}  // namespace
}  // namespace phys_test

namespace phys_test {
namespace {

// The sync runs a few records ahead of the one it updates; a crowd longer than that, with switched
// off, trigger and body-attached colliders in between, must land exactly where its transforms are.
TEST_F(PhysicsTest, CrowdUnderMovedParentsIsFoundAtItsNewPlaceByStepsAndQueries) {
    constexpr int kCount = 60;
    GameObject* squadA = GameObject::Create("squadA");
    GameObject* squadB = GameObject::Create("squadB");
    std::vector<GameObject*> members;
    for (int i = 0; i < kCount; ++i) {
        GameObject* m = Ball("m" + std::to_string(i), {0, 0, 0}, 0.2f, Layers::kTeamB);
        // Even members go to squad A and odd ones to squad B, so neighbours in the list move to
        // different places.
        m->transform()->SetParent((i % 2 ? squadB : squadA)->transform(), false);
        m->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        // The two patterns overlap once, at member 38, which is both a trigger and attached to a
        // body. The bodies are kinematic so that gravity leaves the members where their parents
        // put them.
        if (i % 7 == 3) m->GetComponent<SphereCollider>()->SetIsTrigger(true);
        if (i % 11 == 5) m->AddComponent<Rigidbody>()->SetIsKinematic(true);
        members.push_back(m);
    }
    // Counts triggers too, through the last argument. Members stand 1 unit apart with radius 0.2,
    // so a probe of 0.05 can meet only the one at its own x.
    const auto foundAt = [](const Vector3& p) {
        return Physics::OverlapSphere(p, 0.05f, LayerMask::Bit(Layers::kTeamB), true).size();
    };
    Steps(1);
    // Switches off members 0, 9, 18 and so on to 54 before the parents move, so these miss the
    // next step and must still end up in the right place when they come back on.
    for (int i = 0; i < kCount; i += 9)
        members[i]->GetComponent<SphereCollider>()->SetEnabled(false);
    squadA->transform()->SetPosition({0, 0, 20});
    squadB->transform()->SetPosition({0, 5, -20});
    Steps(1);
    for (int i = 0; i < kCount; ++i) {
        const Vector3 now(static_cast<float>(i), i % 2 ? 5.0f : 0.0f, i % 2 ? -20.0f : 20.0f);
        EXPECT_EQ(foundAt(now), i % 9 == 0 ? 0u : 1u) << "member " << i;
        // The row where the members started must be empty, or a collider has stayed at its old
        // place.
        EXPECT_EQ(foundAt({static_cast<float>(i), 0, 0}), 0u) << "member " << i << " left behind";
    }

    // Switched back on after its parent moved again: found at the latest place, also by a step's
    // contacts (a trigger sweeping the row meets every member that is on).
    squadA->transform()->SetPosition({0, 0, 30});
    for (int i = 0; i < kCount; i += 9)
        members[i]->GetComponent<SphereCollider>()->SetEnabled(true);
    for (int i = 0; i < kCount; i += 2) {
        EXPECT_EQ(foundAt({static_cast<float>(i), 0, 30}), 1u) << "member " << i;
    }
    // Centred at x 30 and 62 wide, it spans -1 to 61 and so covers the whole row. It is created
    // only after the probes above, since it shares their layer and they count triggers.
    GameObject* sweep = Box("sweep", {kCount / 2.0f, 0, 30}, {kCount + 2.0f, 1, 1}, Layers::kTeamB);
    sweep->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = sweep->AddComponent<ContactLog>();
    // The sweep has no body and only two of the even members have one, yet a contact is expected
    // with each of them, including those that are triggers themselves.
    Steps(1);
    std::vector<std::string> expected;
    for (int i = 0; i < kCount; i += 2) expected.push_back("m" + std::to_string(i));
    std::vector<std::string> met = log->triggers;
    std::sort(met.begin(), met.end());
    // The order of contacts is not under test, so both lists are sorted. The sort is by text, with
    // "m10" before "m2", so the expected names need it as well. A member reported twice would
    // still fail the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(met, expected);
}

}  // namespace
}  // namespace phys_test
