// Bullet's step passes as the physics world runs them (see the header for why each is replaced).
#include "engine/physics/BulletStepOverrides.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "engine/physics/Broadphase.h"

// These passes were checked against this release; a new one means checking them again
// (DynamicsWorldTest) before raising the number.
static_assert(BT_BULLET_VERSION == 324, "the physics world's step passes follow Bullet 3.24");

namespace engine {

namespace {
// How many places ahead the body walks fetch a body and its broadphase proxy.
constexpr int kBodyAhead = 8;
constexpr int kProxyAhead = 4;
}  // namespace

void detail::DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Bullet's pass walks every collision object (thousands of unit colliders and triggers) to
    // find the kinematic bodies. Our bodies are never static, so every one of them, kinematic or
    // not, is in the non-static list; each saves its own state, so the order does not matter.
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

namespace {
// The body passes ask for the body kBodyAhead places on (a hint only).
inline void PrefetchBody(btRigidBody* const* bodies, int i, int n) {
    if (i + kBodyAhead < n) detail::PrefetchRange(bodies[i + kBodyAhead], sizeof(btRigidBody));
}
}  // namespace

void detail::DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // Bullet's loop: velocities are not integrated here, the solver does that.
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        PrefetchBody(&m_nonStaticRigidBodies[0], i, n);
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        body->applyDamping(timeStep);
        // The predicted pose only widens the bounds of a body in the trees (updateAabbs): a body
        // outside them (a shot, which only carries its triggers) would compute it for nothing.
        // Nothing else reads it before the integration overwrites it with the pose it reaches;
        // the swept-contact and integration passes predict for themselves.
        if (!detail::SplitBroadphase::IsOutside(body->getBroadphaseHandle()))
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void detail::DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        PrefetchBody(&m_nonStaticRigidBodies[0], i, n);
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // Without a sweep threshold Bullet's pass only resets the hit fraction: its predicted
        // pose is compared with a zero threshold, which never asks for a sweep.
        if (body->getCcdSquareMotionThreshold() != 0.0f)
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
        else
            body->setHitFraction(1.0f);
    }
}

void detail::DynamicsWorld::updateAabbs() {
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        // Every body is looked at and most are shots outside the trees: fetch ahead (hints only).
        if (i + kBodyAhead < n)
            detail::PrefetchRange(m_nonStaticRigidBodies[i + kBodyAhead],
                                  sizeof(btCollisionObject));
        if (i + kProxyAhead < n)
            if (const btBroadphaseProxy* p =
                    m_nonStaticRigidBodies[i + kProxyAhead]->getBroadphaseHandle())
                __builtin_prefetch(p);
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->isStaticOrKinematicObject() || !b->isActive()) continue;
        if (detail::SplitBroadphase::IsOutside(b->getBroadphaseHandle()))
            continue;  // touches nothing
        updateSingleAabb(b);
    }
}

namespace {
int IslandOf(const btTypedConstraint* c) {
    const btCollisionObject& a = c->getRigidBodyA();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : c->getRigidBodyB().getIslandTag();
}

// What Bullet's solver does to a body of an island without contacts or joints (nearly always a
// shot in flight): its velocities take the step's forces and the gyroscopic impulse, then the
// solver writes them back with its transform unchanged. The same operations in the same order, so
// the results are bit for bit the solver's, without its per-body copies and batch passes.
void SolveFree(btCollisionObject* o, const btContactSolverInfo& info) {
    btRigidBody* body = btRigidBody::upcast(o);
    // The solver maps anything else to its fixed body, which it never writes back.
    if (!body || (body->getInvMass() == 0.0f && !body->isKinematicObject())) return;
    const btScalar dt = info.m_timeStep;
    const btVector3 force = body->getTotalForce() * body->getInvMass() * dt;
    btVector3 torque = body->getTotalTorque() * body->getInvInertiaTensorWorld() * dt;
    if (body->getInvMass() != 0.0f) {
        const int flags = body->getFlags();
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
            torque -= body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) *
                      body->getInvInertiaTensorWorld() * dt;
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
            torque += body->computeGyroscopicImpulseImplicit_World(dt);
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            torque += body->computeGyroscopicImpulseImplicit_Body(dt);
    }
    // The solver adds its (zero) velocity changes before it adds the forces: that turns a -0 into
    // +0, so it is kept.
    btVector3 linear = body->getLinearVelocity();
    btVector3 angular = body->getAngularVelocity();
    linear += btVector3(0, 0, 0);
    angular += btVector3(0, 0, 0);
    body->setLinearVelocity(linear + force);
    body->setAngularVelocity(angular + torque);
    if (info.m_splitImpulse) body->setWorldTransform(btTransform(body->getWorldTransform()));
    body->setCompanionId(-1);
}

// Islands go to the solver in batches of at least the solver info's minimum size, each with its
// bodies, contact manifolds and joints. Islands with neither contacts nor joints are only listed
// and solved at the end, body by body (SolveFree), fetching ahead.
struct IslandBatches final : btSimulationIslandManager::IslandCallback {
    btContactSolverInfo* info = nullptr;
    btConstraintSolver* solver = nullptr;
    btTypedConstraint** sorted = nullptr;  // every joint, sorted by island
    int count = 0;
    btIDebugDraw* draw = nullptr;
    btDispatcher* dispatcher = nullptr;
    btAlignedObjectArray<btCollisionObject*> bodies;
    btAlignedObjectArray<btPersistentManifold*> manifolds;
    btAlignedObjectArray<btTypedConstraint*> joints;
    btAlignedObjectArray<btCollisionObject*> free;

    void processIsland(btCollisionObject** islandBodies, int numBodies,
                       btPersistentManifold** islandManifolds, int numManifolds,
                       int island) override {
        if (island < 0) {  // islands not split: everything at once
            solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, sorted,
                               count, *info, draw, dispatcher);
            return;
        }
        btTypedConstraint** end = sorted + count;
        btTypedConstraint** first =
            std::lower_bound(sorted, end, island,
                             [](const btTypedConstraint* c, int id) { return IslandOf(c) < id; });
        btTypedConstraint** last =
            std::upper_bound(first, end, island,
                             [](int id, const btTypedConstraint* c) { return id < IslandOf(c); });
        const int numJoints = static_cast<int>(last - first);
        if (numManifolds == 0 && numJoints == 0) {
            for (int i = 0; i < numBodies; ++i) free.push_back(islandBodies[i]);
            return;
        }
        if (info->m_minimumSolverBatchSize <= 1) {
            solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds,
                               numJoints ? first : nullptr, numJoints, *info, draw, dispatcher);
            return;
        }
        for (int i = 0; i < numBodies; ++i) bodies.push_back(islandBodies[i]);
        for (int i = 0; i < numManifolds; ++i) manifolds.push_back(islandManifolds[i]);
        for (int i = 0; i < numJoints; ++i) joints.push_back(first[i]);
        if (joints.size() + manifolds.size() > info->m_minimumSolverBatchSize) Flush();
    }
    void SolveFreeBodies() {
        const int n = free.size();
        for (int i = 0; i < n; ++i) {
            if (i + kBodyAhead < n)
                detail::PrefetchRange(free[i + kBodyAhead], sizeof(btRigidBody));
            SolveFree(free[i], *info);
        }
        free.resize(0);
    }
    void Flush() {
        if (bodies.size() == 0 && manifolds.size() == 0 && joints.size() == 0) return;
        solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                           manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(),
                           joints.size() ? &joints[0] : nullptr, joints.size(), *info, draw,
                           dispatcher);
        bodies.resize(0);
        manifolds.resize(0);
        joints.resize(0);
    }
};
}  // namespace

void detail::DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort([](const btTypedConstraint* a, const btTypedConstraint* b) {
        return IslandOf(a) < IslandOf(b);
    });
    static thread_local IslandBatches batches;  // keeps its arrays' room between steps
    batches.info = &solverInfo;
    batches.solver = m_constraintSolver;
    batches.sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    batches.count = m_sortedConstraints.size();
    batches.draw = getDebugDrawer();
    batches.dispatcher = getDispatcher();
    batches.bodies.resize(0);
    batches.manifolds.resize(0);
    batches.joints.resize(0);
    batches.free.resize(0);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &batches);
    batches.Flush();
    batches.SolveFreeBodies();
    m_constraintSolver->allSolved(solverInfo, getDebugDrawer());
}

void detail::DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    if (m_nonStaticRigidBodies.size() != before) body->setUserIndex2(before);
}

void detail::DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (m_nonStaticRigidBodies.size() != before) body->setUserIndex2(before);
}

void detail::DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int i = body->getUserIndex2();
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (i >= 0 && i <= last && m_nonStaticRigidBodies[i] == body) {
        m_nonStaticRigidBodies.swap(i, last);
        m_nonStaticRigidBodies.pop_back();
        if (i < last) m_nonStaticRigidBodies[i]->setUserIndex2(i);
    } else {
        m_nonStaticRigidBodies.remove(body);  // added before the index was kept, or static
    }
    body->setUserIndex2(-1);
    btCollisionWorld::removeCollisionObject(body);
}

}  // namespace engine
