// Re-planning every physics step must not allocate once warm: the unit mover does it for every
// moving unit, 50 times a second. Counts global allocations made by this test binary.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/CountingAllocator.h"


namespace {

using namespace engine;

TEST(NavigationAllocation, MoverStyleReplanningAllocatesNothingOnceWarm) {
    // There is no fixture here, so the test resets the engine itself at both ends.
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    GameObject::Create("Ground")->AddComponent<NavMeshSource>()->mesh =
        PhysicsMesh::Plane(60, 60, 2, 2);
    for (int i = 0; i < 4; ++i) {
        GameObject* rock = GameObject::Create("Rock");
        rock->transform()->SetPosition({-15.0f + i * 10.0f, 1, 0});
        rock->AddComponent<BoxCollider>()->SetSize({4, 2, 2});
        rock->AddComponent<NavMeshSource>()->area = NavMeshArea::NotWalkable;
    }
    NavMesh& nav = NavMesh::Current();
    ASSERT_TRUE(nav.Bake());
    std::vector<NavMeshAgent*> agents;
    // One path per unit, kept for the whole test, so that each re-plan can reuse the storage of
    // the one before.
    std::vector<NavMeshPath> paths(40);
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("Unit");
        // Even units start at z = 20 and odd ones at -20, with the rocks between them, so chasing
        // the next unit means planning across the field.
        go->transform()->SetPosition({-20.0f + i, 0, i % 2 ? -20.0f : 20.0f});
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    auto step = [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            // Each unit chases one on the other side.
            const Vector3 target = agents[(i + 1) % agents.size()]->transform()->position();
            if (agents[i]->pathStatus() == NavMeshPathStatus::PathComplete &&
                agents[i]->CalculatePath(target, paths[i]))
                agents[i]->SetPath(paths[i]);
            else
                agents[i]->SetDestination(target);
        }
        // Steps navigation directly, without a whole engine frame, so allocations by other systems
        // stay out of the count.
        nav.FixedStep(0.02f);
    };
    // These 50 steps are not counted; they let buffers grow to the size they need.
    for (int i = 0; i < 50; ++i) step();
    const long long before = test_support::OperatorNewCalls();
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(test_support::OperatorNewCalls() - before, 0);
    int complete = 0;
    // Guards against an empty pass: zero allocations would prove nothing if few units had taken
    // the CalculatePath branch, the only one that fills these paths.
    for (const NavMeshPath& p : paths) complete += p.status() == NavMeshPathStatus::PathComplete;
    EXPECT_GT(complete, 30) << "the loop did re-plan";
    Engine::Reset();
}

}  // namespace
