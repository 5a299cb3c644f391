#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/navigation/NavMeshImpl.h"

namespace engine {

using detail::F;
using detail::V;

namespace {
float NonNegative(float v, float keep) {
    return (v >= 0.0f && std::isfinite(v)) ? v : keep;
}
bool Pending(unsigned char s) {
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    if (registered_)
        if (NavMesh* m = NavMesh::Find()) m->RemoveAgent(this);
}

// A slot number alone proves nothing: Free() raises crowdEpoch when it drops the crowd, and the
// same slot in the next crowd may hold another agent's record. After true, callers use the crowd
// pointer and slot_ without further checks.
bool NavMeshAgent::Placed() const {
    // mesh_ is set while registered (the mesh clears registered_ when it goes), so no service
    // lookup.
    return slot_ >= 0 && registered_ && mesh_ && mesh_->impl().crowd &&
           mesh_->impl().crowdEpoch == epoch_;
}

// Reads the status through pathStatus(), which compares the corridor with requestedRef_, so it has
// to run before either is overwritten. A pending target is not recorded: lastStatus_ then keeps
// the last settled answer, which pathStatus() reports while waiting.
void NavMeshAgent::SettleStatus() {
    if (!statusStale_) return;
    statusStale_ = false;
    if (!Placed()) return;
    const unsigned char state = mesh_->impl().crowd->getAgent(slot_)->targetState;
    if (state == DT_CROWDAGENT_TARGET_VALID || state == DT_CROWDAGENT_TARGET_FAILED)
        lastStatus_ = pathStatus();
}

void NavMeshAgent::PushParams() {
    if (!Placed()) return;
    NavMesh::Impl& w = mesh_->impl();
    const dtCrowdAgentParams p = w.AgentParams(*this);
    w.crowd->updateAgentParameters(slot_, &p);
}

void NavMeshAgent::SetSpeed(float s) {
    speed_ = NonNegative(s, speed_);
    PushParams();
}
void NavMeshAgent::SetAcceleration(float a) {
    acceleration_ = NonNegative(a, acceleration_);
    PushParams();
}
// Not pushed to the crowd, and neither is the stopping distance: the fixed step reads both from
// the agent.
void NavMeshAgent::SetAngularSpeed(float d) {
    angularSpeed_ = NonNegative(d, angularSpeed_);
}
void NavMeshAgent::SetStoppingDistance(float d) {
    stoppingDistance_ = NonNegative(d, stoppingDistance_);
}

void NavMeshAgent::SetRadius(float r) {
    NavMesh* m = NavMesh::Find();
    const float maxR = m ? m->settings().MaxAgentRadius : NavMeshSettings{}.MaxAgentRadius;
    // Written as !(r > 0) so that NaN is refused too. The crowd is initialised for radii up to
    // MaxAgentRadius, so a larger one is turned down, not clamped: with a limit of 3, 3 is taken
    // and 3.5 leaves the old radius.
    if (!(r > 0.0f) || !std::isfinite(r) || r > maxR) {
        Debug::LogWarning("NavMeshAgent radius must be above 0 and at most " +
                          std::to_string(maxR) + " (got " + std::to_string(r) + "); keeping " +
                          std::to_string(radius_) + ".");
        return;
    }
    radius_ = r;
    PushParams();
}

void NavMeshAgent::SetHeight(float h) {
    if (h > 0.0f && std::isfinite(h)) height_ = h;
    PushParams();
}

void NavMeshAgent::SetBaseOffset(float y) {
    if (!std::isfinite(y)) return;
    baseOffset_ = y;
    // The object moves to the new height at the next step; the mesh position stays.
    poseVersion_ = 0;
    if (Placed()) {
        const dtCrowdAgent* ag = mesh_->impl().crowd->getAgent(slot_);
        // npos is the point on the mesh: at height 1 with an offset of 5 the object goes to height
        // 6. The pose version is read after the move, so the stored one already counts it.
        transform()->SetPosition(V(ag->npos) + Vector3(0.0f, baseOffset_, 0.0f));
        poseVersion_ = transform()->poseVersion();
    }
}

void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType t) {
    avoidance_ = t;
    PushParams();
}

void NavMeshAgent::SetCrowdLayer(int layer) {
    if (layer < 0 || layer > 255) {
        Debug::LogWarning("NavMeshAgent crowd layer must be from 0 to 255 (got " +
                          std::to_string(layer) + "); keeping " + std::to_string(crowdLayer_) +
                          ".");
        return;
    }
    crowdLayer_ = static_cast<uint8_t>(layer);
    PushParams();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    isStopped_ = stopped;
    braking_ = stopped;
    PushParams();
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    SettleStatus();
    destination_ = target;
    hasRequest_ = true;
    if (!Placed()) {
        if (!warned_) {
            warned_ = true;
            Debug::LogWarning(
                "SetDestination on '" + gameObject()->name +
                "': the agent is not on a navigation mesh (not baked yet, or placed off it).");
        }
        lastStatus_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    NavMesh::Impl& w = mesh_->impl();
    const int worker = Parallel::WorkerIndex();
    dtNavMeshQuery* q = w.QueryFor(worker);
    assert(q);  // NavMesh::PrepareParallelPaths() before steering agents in a parallel loop
    dtPolyRef ref = 0;
    Vector3 pt(0.0f);
    bool onMesh = false;
    if (!w.FindNearest(target, NavMesh::Impl::Reach::Destination, ref, pt, onMesh,
                       &destinationMemo_, q)) {
        lastStatus_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    dtCrowdAgent* ag = w.crowd->getEditableAgent(slot_);
    if (ref == requestedRef_ && pathEpoch_ == w.epoch &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        // Same end polygon as the path being walked (the mover asks every step): slide the end
        // instead of planning again. A partial path stays as it is; the crowd re-plans it now and
        // then.
        if (ag->corridor.getLastPoly() == ref) {
            ag->corridor.moveTargetPosition(F(pt), q, &w.filter);
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
        }
        requestedOnMesh_ = onMesh;
        return true;
    }
    if (ref == requestedRef_ && Pending(ag->targetState)) {
        dtVcopy(ag->targetPos, F(pt));
        requestedOnMesh_ = onMesh;
        return true;
    }
    // A new end polygon: plan now rather than through the crowd's request queue, which serves only
    // a handful of agents per step (a thousand units ordered to attack at once would stand for
    // seconds). One A* per new destination; the path is then followed like SetPath's.
    NavMeshPath& scratch = w.ScratchFor(worker);
    scratch.epoch_ = 0;
    scratch.endMemo_ = destinationMemo_;  // the same destination: ComputePath need not ask again
    if (w.ComputePath(ag->corridor.getFirstPoly(), V(ag->npos), target, scratch, mesh_, q) &&
        SetPath(scratch)) {
        destination_ = target;
        return true;
    }
    requestedRef_ = ref;
    requestedOnMesh_ = onMesh;
    return w.crowd->requestMoveTarget(slot_, ref, F(pt));
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) {
    NavMesh* m = mesh_;
    if (!Placed()) {
        if (!warned_) {
            warned_ = true;
            Debug::LogWarning(
                "CalculatePath on '" + gameObject()->name +
                "': the agent is not on a navigation mesh (not baked yet, or placed off it).");
        }
        path.status_ = NavMeshPathStatus::PathInvalid;
        path.polys_.clear();
        path.cornersDirty_ = true;
        return false;
    }
    NavMesh::Impl& w = m->impl();
    const dtCrowdAgent* ag = w.crowd->getAgent(slot_);
    dtNavMeshQuery* q = w.QueryFor(Parallel::WorkerIndex());
    assert(q);  // NavMesh::PrepareParallelPaths() before steering agents in a parallel loop
    return w.ComputePath(ag->corridor.getFirstPoly(), V(ag->npos), target, path, m, q);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    SettleStatus();
    if (!Placed()) return false;
    NavMesh::Impl& w = mesh_->impl();
    if (path.status_ == NavMeshPathStatus::PathInvalid || path.polys_.empty() ||
        path.epoch_ != w.epoch)
        return false;
    dtCrowdAgent* ag = w.crowd->getEditableAgent(slot_);
    hasRequest_ = true;
    destination_ = path.end_;
    requestedRef_ = path.requestedEnd_;
    requestedOnMesh_ = path.endOnMesh_;
    const dtPolyRef first = ag->corridor.getFirstPoly();
    size_t offset = path.polys_.size();
    for (size_t i = 0; i < std::min<size_t>(path.polys_.size(), 16); ++i)
        if (path.polys_[i] == first) {
            offset = i;
            break;
        }
    if (offset == path.polys_.size()) {
        // The agent has left the path's start since it was computed: plan to its end instead.
        return w.crowd->requestMoveTarget(slot_, path.polys_.back(), F(path.end_));
    }
    // The mover hands over a fresh path every step, mostly the corridor the agent already walks:
    // then only the end moves. The local wall boundary stays valid either way (it depends on where
    // the agent stands, not on the path), so it is not reset.
    const int n = static_cast<int>(path.polys_.size() - offset);
    const bool same = ag->corridor.getPathCount() == n &&
                      std::equal(path.polys_.begin() + static_cast<std::ptrdiff_t>(offset),
                                 path.polys_.end(), ag->corridor.getPath());
    if (!same)
        ag->corridor.setCorridor(F(path.end_), path.polys_.data() + offset, n);
    else
        ag->corridor.moveTargetPosition(F(path.end_), w.QueryFor(Parallel::WorkerIndex()),
                                        &w.filter);
    ag->partial = path.status_ == NavMeshPathStatus::PathPartial;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetRef = path.polys_.back();
    dtVcopy(ag->targetPos, F(path.end_));
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    lastStatus_ = path.status_;
    pathEpoch_ = w.epoch;
    return true;
}

void NavMeshAgent::ResetPath() {
    statusStale_ = false;  // overwritten below
    hasRequest_ = false;
    requestedRef_ = 0;
    lastStatus_ = NavMeshPathStatus::PathInvalid;
    if (Placed()) mesh_->impl().crowd->resetMoveTarget(slot_);
}

// The order counts: the old slot is given up, the transform moved, and only then is the agent
// placed again. Clearing warned_ allows a new warning if it ends up off the mesh.
bool NavMeshAgent::Warp(const Vector3& position) {
    NavMesh& m = NavMesh::Current();
    m.impl().UnplaceAgent(*this);
    transform()->SetPosition(position);
    warned_ = false;
    if (registered_) m.impl().PlaceAgent(*this);
    return slot_ >= 0;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!Placed() || !hasRequest_) return NavMeshPathStatus::PathInvalid;
    const dtCrowdAgent* ag = mesh_->impl().crowd->getAgent(slot_);
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID: {
            // Three things make a path partial: the crowd's flag, a corridor that ends in another
            // polygon than the one asked for, or a target that was not on the mesh.
            const bool complete =
                !ag->partial && ag->corridor.getLastPoly() == requestedRef_ && requestedOnMesh_;
            return complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
        }
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return lastStatus_;
        default:
            return NavMeshPathStatus::PathInvalid;
    }
}

bool NavMeshAgent::pathPending() const {
    return Placed() && Pending(mesh_->impl().crowd->getAgent(slot_)->targetState);
}

bool NavMeshAgent::hasPath() const {
    if (!Placed()) return false;
    const dtCrowdAgent* ag = mesh_->impl().crowd->getAgent(slot_);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

Vector3 NavMeshAgent::velocity() const {
    if (!Placed()) return Vector3(0.0f);
    return V(mesh_->impl().crowd->getAgent(slot_)->vel);
}

float NavMeshAgent::remainingDistance() const {
    // Infinity makes a test such as remainingDistance() <= stoppingDistance() false while there is
    // no path.
    if (!hasPath()) return INFINITY;
    const NavMesh::Impl& w = mesh_->impl();
    return w.RemainingDistance(*w.crowd->getAgent(slot_));
}

Vector3 NavMeshAgent::nextPosition() const {
    if (!Placed()) return transform()->position() - Vector3(0.0f, baseOffset_, 0.0f);
    return V(mesh_->impl().crowd->getAgent(slot_)->npos);
}

void NavMeshAgent::PrefetchState() const {
    if (!Placed()) return;
    const dtCrowdAgent* ag = mesh_->impl().crowd->getAgent(slot_);
    // What the status, a re-plan and a path hand-over read: the corridor, the position, the target.
    __builtin_prefetch(ag);
    __builtin_prefetch(ag->npos);
    __builtin_prefetch(&ag->targetState);
    __builtin_prefetch(ag->targetPos + 2);
}

void NavMeshAgent::PrefetchCorridor() const {
    if (!Placed()) return;
    const dtPathCorridor& c = mesh_->impl().crowd->getAgent(slot_)->corridor;
    const int n = c.getPathCount();
    // An empty corridor has no last entry; n - 1 would point before the array.
    if (n <= 0) return;
    __builtin_prefetch(c.getPath());
    __builtin_prefetch(c.getPath() + n - 1);
}

void NavMeshAgent::OnEnable() {
    NavMesh::Current().AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    if (NavMesh* m = NavMesh::Find()) m->RemoveAgent(this);
}

void NavMeshAgent::OnDestroy() {
    if (NavMesh* m = NavMesh::Find()) m->RemoveAgent(this);
}

}  // namespace engine
