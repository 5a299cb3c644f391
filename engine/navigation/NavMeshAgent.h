// NavMeshAgent: moves its object over the navigation mesh along a path, with local avoidance of
// other agents and obstacles, turning it to face where it goes. Backed by a DetourCrowd agent,
// moved in the fixed step (see NavMesh.h).
//
// Enabling places it on the nearest mesh point (its transform snaps there, `baseOffset` above);
// disabling stops it where it stands. An agent enabled off the mesh, or before the mesh is baked,
// logs one warning, stays where it is and is placed when the mesh is baked or it is warped.
// A destination off the mesh or in a closed area gives a partial path to the nearest reachable
// point. Setters apply at once; path requests made from the fixed step take effect in the same
// step.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMesh;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,
    LowQuality,
    MedQuality,
    GoodQuality,
    HighQuality
};

class NavMeshAgent final : public Behaviour {
public:
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void SetSpeed(float s);  // units/s [>= 0]
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float a);  // units/s^2 [>= 0]
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond);  // [>= 0]
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float d);  // stop this far from the destination [>= 0]
    float radius() const { return radius_; }
    void SetRadius(float r);  // units (0, NavMeshSettings::MaxAgentRadius]
    float height() const { return height_; }
    void SetHeight(float h);  // units [> 0]
    float baseOffset() const { return baseOffset_; }
    void SetBaseOffset(float y);  // height of the object above the mesh (air units fly)
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType t);
    // Agents steer around, keep apart from and push only the agents of their own crowd layer:
    // 0, the ground, for walkers, drivers and every NavMeshObstacle; aircraft fly on a layer of
    // their own, over the crowd below them.
    int crowdLayer() const { return crowdLayer_; }
    void SetCrowdLayer(int layer);  // [0, 255]
    bool updateRotation = true;     // turn the object to face its motion

    // Plans to `target` (nearest mesh point). False, with one warning per agent, when the agent is
    // not on a baked mesh.
    bool SetDestination(const Vector3& target);
    // Path from the agent's position to `target` into `path`; true when a path (complete or
    // partial) was found. Reuses the polygons already in `path` when they still lead there.
    bool CalculatePath(const Vector3& target, NavMeshPath& path);
    // Follow `path` (from CalculatePath). False for an invalid path or an agent off the mesh.
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    // Moves the agent to the nearest mesh point to `position`; false when there is none.
    bool Warp(const Vector3& position);
    // On a baked mesh, in its crowd. Only such an agent may be steered from a parallel loop: after
    // NavMesh::PrepareParallelPaths, SetSpeed, SetDestination, CalculatePath and SetPath read the
    // mesh and write only this agent, its crowd record and the path given, so a loop may steer
    // different agents on every worker at once. (A path request waits in the agent's own record
    // until the crowd's step serves the requests in agent order.) Everything else, and any agent
    // not placed (it logs), is for the main thread.
    bool Placed() const;

    NavMeshPathStatus pathStatus() const;
    bool pathPending() const;
    bool hasPath() const;
    bool isOnNavMesh() const { return slot_ >= 0; }
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    Vector3 velocity() const;  // units/s
    Vector3 destination() const { return destination_; }
    // Distance along the path still to go; infinity while unknown (pending, no path).
    float remainingDistance() const;
    Vector3 nextPosition() const;  // where the agent stands on the mesh

    // Hints for a loop that drives many agents, one after another (a mover per unit): the crowd
    // records lie apart from the agents, so a caller that knows which agent comes a few turns
    // later asks for its record (PrefetchState) and, a turn after that, for the ends of its
    // corridor (PrefetchCorridor, which reads the record). They change nothing.
    void PrefetchState() const;
    void PrefetchCorridor() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMesh;
    void PushParams();
    // Brings lastStatus_ up to the crowd update that marked it stale (see statusStale_).
    void SettleStatus();

    // What the fixed step reads for every agent (sync, write-back) and the mover's calls test
    // first, kept together right after updateRotation.
    int slot_ = -1;
    float baseOffset_ = 0.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float acceleration_ = 8.0f;
    bool isStopped_ = false;
    bool braking_ = false;
    // The crowd's last update left a status that lastStatus_ does not hold yet. Reading it needs
    // the corridor's last polygon, a cold line of its own for every agent, and the mover reads the
    // live status before it re-plans anyway; so the write-back only marks it, and the first change
    // of this agent's crowd record (or the next crowd update) reads it from the record, which has
    // not changed since. Every change of the record settles first.
    bool statusStale_ = false;
    bool registered_ = false;
    uint64_t poseVersion_ = 0;
    NavMesh* mesh_ = nullptr;
    uint64_t epoch_ = 0;
    bool hasRequest_ = false;
    bool requestedOnMesh_ = false;
    bool warned_ = false;
    NavMeshPathStatus lastStatus_ = NavMeshPathStatus::PathInvalid;
    uint32_t requestedRef_ = 0;  // polygon nearest the destination
    float speed_ = 3.5f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::LowQuality;
    uint8_t crowdLayer_ = 0;
    Vector3 destination_{0.0f};
    uint64_t pathEpoch_ = 0;  // mesh version of the path being walked
    size_t index_ = 0;
    detail::NearestMemo destinationMemo_;  // the destination's polygon (SetDestination)
};

}  // namespace engine
