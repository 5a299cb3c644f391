/*
 * Keeps agents and obstacles on a Detour navigation mesh and moves the agents once per fixed step.
 * Bake gathers triangles from the registered sources, builds mesh and crowd, and puts the
 * registered agents and obstacles into crowd slots or carves them. FixedStep brings outside
 * changes into the crowd and starts its update, inside the engine's fixed step as a job;
 * FinishFixedStep then writes poses back to the transforms and rebuilds carved tiles. While that
 * job runs the crowd belongs to it, so Clear and the destructor join it first. The counters epoch
 * and crowdEpoch tell outdated paths, memos and slots from current ones.
 */
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshImpl.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"

namespace engine {

using detail::F;
using detail::V;

namespace {
constexpr int kMaxTileRebuildsPerStep = 8;  // carving: about 1 ms each
constexpr float kHorizontalOnMesh = 0.5f;   // a destination this close to the mesh counts as on it
// How far ahead the write-back hints at an agent, and at its crowd record and transform.
constexpr size_t kAgentAhead = 6;
// Smaller than kAgentAhead because the addresses of record and transform are read from the agent
// itself, whose own hint should have taken effect by then.
constexpr size_t kPartsAhead = 3;

// The fields of an agent the fixed step reads: its object pointer near the start, its navigation
// state packed from updateRotation on, up to `lastField` (two or three lines).
void PrefetchAgent(const NavMeshAgent* a, const void* lastField) {
    // Steps by cache lines of 64 bytes. The object need not start on a line boundary, so the loop
    // can step over the line that holds the last field; the final hint covers it.
    const char* last = static_cast<const char*>(lastField);
    for (const char* p = reinterpret_cast<const char*>(a); p < last; p += 64) __builtin_prefetch(p);
    __builtin_prefetch(last);
}

// A transform's pose fields (position to version) span two lines at most; three hints cover them
// however the object falls.
void PrefetchPose(const Transform* t) {
    // The offsets follow the layout of Transform. If that changes, only speed suffers: a prefetch
    // changes no data and does not fault.
    const char* p = reinterpret_cast<const char*>(t);
    __builtin_prefetch(p + 32);
    __builtin_prefetch(p + 80);
    __builtin_prefetch(p + 120);
}

// Each mesh gets its own number, so a memo filled by a destroyed mesh can't match a later one,
// even at the same address. Relaxed order is enough because only uniqueness matters.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace detail {
int CrowdJobs::getWorkerCount() {
    return Parallel::Workers();
}

void CrowdJobs::run(const int count, void (*job)(void* data, int begin, int end, int worker),
                    void* data) {
    // A chunk's agents cost from a few hundred nanoseconds (integration) to tens of microseconds
    // (avoidance sampling); this many keep the hand-out cost small beside the cheap phases.
    constexpr size_t kAgentsPerChunk = 64;
    // count must not be negative, since the cast to size_t would turn it into a huge range. The
    // job gets a half-open range and the index of the worker that runs it.
    Parallel::For(static_cast<size_t>(count), kAgentsPerChunk, [&](size_t begin, size_t end) {
        job(data, static_cast<int>(begin), static_cast<int>(end), Parallel::WorkerIndex());
    });
}
}  // namespace detail

NavMesh::Impl::Impl() : id(NextMeshId()) {
    // Lets through polygons with at least one flag set, whichever it is. A polygon whose flags are
    // 0 is still refused, because Detour wants a shared bit with the include mask.
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
}

NavMesh::Impl::~Impl() {
    Free();
}

// Worker 0 uses the main query, so 4 workers need 3 extra ones. A Detour query holds the state of
// its search and can't serve two threads at once. Queries and scratch paths grow together, so one
// index fits both lists. Call it before the parallel work starts, as it changes lists that the
// workers read.
bool NavMesh::Impl::PrepareWorkerQueries(int workers) {
    if (!nav || !query) return false;
    while (static_cast<int>(workerQueries.size()) + 1 < workers) {
        dtNavMeshQuery* q = dtAllocNavMeshQuery();
        // 8192 is the size of the query's node pool, which bounds how far one search can spread.
        if (!q || dtStatusFailed(q->init(nav, 8192))) {
            dtFreeNavMeshQuery(q);
            return false;
        }
        workerQueries.push_back(q);
        workerScratchPaths.push_back(std::make_unique<NavMeshPath>());
    }
    return true;
}

// Worker k uses entry k - 1. A worker beyond the prepared number falls back to the shared
// scratchPath, so PrepareWorkerQueries must have covered the workers that plan at the same time.
NavMeshPath& NavMesh::Impl::ScratchFor(int worker) {
    const size_t k = static_cast<size_t>(worker - 1);
    return worker <= 0 || k >= workerScratchPaths.size() ? scratchPath : *workerScratchPaths[k];
}

// Returns null for a worker without a prepared query. The caller has to test for that, because
// FindNearest and ComputePath take null to mean the main query.
dtNavMeshQuery* NavMesh::Impl::QueryFor(int worker) const {
    if (worker <= 0) return query;
    const size_t k = static_cast<size_t>(worker - 1);
    return k < workerQueries.size() ? workerQueries[k] : nullptr;
}

// Finds the polygon nearest to p by trying growing boxes, or repeats the answer held in the memo.
// onPoly is written only when a polygon was found; onMesh tells whether p was close enough to
// count as being on it.
bool NavMesh::Impl::FindNearest(const Vector3& p, Reach reach, dtPolyRef& ref, Vector3& onPoly,
                                bool& onMesh, detail::NearestMemo* memo, dtNavMeshQuery* q) const {
    ref = 0;
    onMesh = false;
    if (!q) q = query;
    if (!q) return false;
    // Exact bits: a memo answers only the very same question.
    if (memo && memo->mesh == id && memo->epoch == epoch && memo->settings == settingsVersion &&
        memo->reach == static_cast<int>(reach) &&
        std::memcmp(&memo->point, &p, sizeof(Vector3)) == 0) {
        // A remembered miss has ref 0 and is answered without a search as well.
        ref = memo->ref;
        if (ref) onPoly = memo->onPoly;
    } else {
        // These are half sizes. An AgentHeight of 2 gives 4 up and down in the first box and 16 in
        // the second; lower agents still get 4.
        const float up = std::max(settings.AgentHeight * 2.0f, 4.0f);
        // Close searches first: most points are on the mesh and a small box touches few polygons.
        const float reaches[3][3] = {
            {1.0f, up, 1.0f}, {10.0f, up * 4.0f, 10.0f}, {100.0f, 200.0f, 100.0f}};
        // Placement gives up after the box reaching 10 to each side, so an agent is not pulled far
        // across the level. A destination may be up to 100 away on each horizontal axis.
        const int stages = reach == Reach::Placement ? 2 : 3;
        for (int i = 0; i < stages && !ref; ++i) {
            float pt[3];
            if (dtStatusFailed(q->findNearestPoly(F(p), reaches[i], &filter, &ref, pt))) ref = 0;
            if (ref) onPoly = V(pt);
        }
        // Stores misses too, so a point far from the mesh does not pay for all the boxes again at
        // the next call.
        if (memo) {
            memo->mesh = id;
            memo->epoch = epoch;
            memo->settings = settingsVersion;
            memo->point = p;
            memo->reach = static_cast<int>(reach);
            memo->ref = ref;
            if (ref) memo->onPoly = onPoly;
        }
    }
    if (!ref) return false;
    // Only the horizontal offset counts, height does not. With an AgentRadius of 0.5 the limit is
    // 1: offsets of 0.6 and 0.6 give 0.72 and pass, 0.8 and 0.8 give 1.28 and fail.
    const float dx = p.x - onPoly.x, dz = p.z - onPoly.z;
    onMesh = dx * dx + dz * dz <= (settings.AgentRadius + kHorizontalOnMesh) *
                                      (settings.AgentRadius + kHorizontalOnMesh);
    return true;
}

// Plans from startPos to target into path, reusing the corridor already there when it still fits.
// Returns false without a start polygon, a target polygon or a corridor; a path that ends short of
// the target returns true with PathPartial.
bool NavMesh::Impl::ComputePath(dtPolyRef startRef, const Vector3& startPos, const Vector3& target,
                                NavMeshPath& path, const NavMesh* owner, dtNavMeshQuery* q) {
    if (!q) q = query;
    dtPolyRef endRef = 0;
    Vector3 endPos(0.0f);
    bool onMesh = false;
    path.mesh_ = owner;
    path.cornersDirty_ = true;
    // The memo lives in the path, so planning again toward an unchanged target skips the polygon
    // search. It also means that two threads must not share one path.
    if (!startRef ||
        !FindNearest(target, Reach::Destination, endRef, endPos, onMesh, &path.endMemo_, q)) {
        path.status_ = NavMeshPathStatus::PathInvalid;
        path.polys_.clear();
        return false;
    }
    auto& polys = path.polys_;
    // Reserves the full length once, so the resize to kMaxPolys before each search does not
    // allocate again.
    if (polys.capacity() < NavMeshPath::kMaxPolys) polys.reserve(NavMeshPath::kMaxPolys);

    // The mover re-plans every step toward a target that rarely leaves its polygon: when the old
    // corridor still ends there and still holds our polygon near its start, cut the walked part
    // off.
    if (path.epoch_ == epoch && !polys.empty() && path.requestedEnd_ == endRef) {
        // Only the first 16 polygons are searched, as a mover normally advances a few at a time.
        // For a corridor A B C D and an agent now in C, A and B are erased and C D remains.
        const size_t look = std::min<size_t>(polys.size(), 16);
        for (size_t i = 0; i < look; ++i) {
            if (polys[i] != startRef) continue;
            polys.erase(polys.begin(), polys.begin() + static_cast<std::ptrdiff_t>(i));
            // The kept corridor may be a partial one: requestedEnd_ is the polygon asked for, not
            // always the one reached. In that case the end becomes the point of the last polygon
            // closest to the target.
            const bool reached = polys.back() == endRef;
            if (reached)
                path.end_ = endPos;
            else
                q->closestPointOnPoly(polys.back(), F(target), &path.end_.x, nullptr);
            path.start_ = startPos;
            path.endOnMesh_ = onMesh;
            path.status_ = reached && onMesh ? NavMeshPathStatus::PathComplete
                                             : NavMeshPathStatus::PathPartial;
            return true;
        }
    }

    // findPath writes straight into the buffer, so the vector needs its full size first and is cut
    // to the real length afterwards.
    polys.resize(NavMeshPath::kMaxPolys);
    int n = 0;
    const dtStatus st = q->findPath(startRef, endRef, F(startPos), F(endPos), &filter, polys.data(),
                                    &n, NavMeshPath::kMaxPolys);
    polys.resize(dtStatusFailed(st) ? 0 : static_cast<size_t>(n));
    // The reuse test above compares these two values at the next call; a changed epoch forces a
    // new search.
    path.epoch_ = epoch;
    path.requestedEnd_ = endRef;
    path.endOnMesh_ = onMesh;
    path.start_ = startPos;
    if (polys.empty()) {
        path.status_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    // A corridor cut off at kMaxPolys ends in some other polygon than endRef, so it counts as
    // partial like one whose goal can't be reached.
    const bool reached = polys.back() == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (reached)
        path.end_ = endPos;
    else
        q->closestPointOnPoly(polys.back(), F(target), &path.end_.x, nullptr);
    path.status_ =
        reached && onMesh ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// Translates the agent's own settings into crowd parameters. It reads braking_, so that flag must
// be up to date before the parameters are pushed.
dtCrowdAgentParams NavMesh::Impl::AgentParams(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    // Braking sets the speed limit to 0 instead of dropping the target: the agent slows down
    // within its acceleration and keeps its route.
    p.maxSpeed = a.braking_ ? 0.0f : a.speed_;
    // A radius of 0.5 looks 4 around for neighbours; small agents still look 1.5, as 0.1 * 8 would
    // be only 0.8.
    p.collisionQueryRange = std::max(a.radius_ * 8.0f, 1.5f);
    p.pathOptimizationRange = a.radius_ * 30.0f;
    p.separationWeight = 2.0f;
    // No visibility optimisation: it raycasts for every agent every step, and the paths the crowd
    // follows are funnelled A* corridors that the mover re-plans every step anyway.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (a.avoidance_ != ObstacleAvoidanceType::NoObstacleAvoidance) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // The crowd's avoidance index is one below the enum value, so enum value 1 picks index 0.
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance_) - 1);
    }
    p.layer = a.crowdLayer_;
    // Leads from the crowd record back to its agent, which must therefore stay at its address
    // while it holds a slot. Obstacles store null here.
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

int NavMesh::Impl::AddToCrowd(const Vector3& p, const dtCrowdAgentParams& params) {
    if (crowdSlotsEpoch != crowdEpoch) {  // a new crowd: every slot free
        crowdSlots.Reset();
        crowdSlotsEpoch = crowdEpoch;
    }
    return crowdSlots.Add(*crowd, F(p), params);
}

void NavMesh::Impl::RemoveFromCrowd(int slot) {
    crowdSlots.Remove(*crowd, slot);
}

// Gives an agent a slot if there is a crowd and mesh nearby; otherwise it leaves the agent
// unplaced with slot_ at -1. Both warnings share warned_, which is cleared only by a successful
// placement, so repeated tries do not flood the log.
void NavMesh::Impl::PlaceAgent(NavMeshAgent& a) {
    if (a.slot_ >= 0) return;
    const std::string name = a.gameObject()->name;
    if (!crowd) {
        if (!a.warned_) {
            a.warned_ = true;
            Debug::LogWarning(
                "NavMeshAgent on '" + name +
                "' was enabled before the navigation mesh was baked; it waits where it is. Call "
                "NavMesh::Bake() once the level is built.");
        }
        return;
    }
    Transform* t = a.transform();
    // The transform sits baseOffset_ above the feet: at height 1.5 with an offset of 1 the search
    // starts from 0.5. The offset is added back when the transform is set.
    const Vector3 feet = t->position() - Vector3(0.0f, a.baseOffset_, 0.0f);
    dtPolyRef ref = 0;
    Vector3 pt(0.0f);
    bool onMesh = false;
    if (!FindNearest(feet, Reach::Placement, ref, pt, onMesh)) {
        if (!a.warned_) {
            a.warned_ = true;
            Debug::LogWarning(
                "NavMeshAgent on '" + name +
                "' is not close enough to the navigation mesh; it stays where it is until warped "
                "onto the mesh.");
        }
        return;
    }
    const dtCrowdAgentParams p = AgentParams(a);
    const int slot = AddToCrowd(pt, p);
    if (slot < 0) {
        Debug::LogError("NavMeshAgent on '" + name + "' found the crowd full (" +
                        std::to_string(settings.MaxAgents) +
                        " slots); raise NavMeshSettings::MaxAgents.");
        return;
    }
    a.slot_ = slot;
    // Ties the slot to this crowd, so UnplaceAgent can tell it from a number handed out by an
    // earlier one.
    a.epoch_ = crowdEpoch;
    a.warned_ = false;
    t->SetPosition(pt + Vector3(0.0f, a.baseOffset_, 0.0f));
    // Must be read after SetPosition. With the older version the next FixedStep would take this
    // very move for an outside one and place the agent again.
    a.poseVersion_ = t->poseVersion();
    // A fresh slot has no target, so a recorded request has to be issued again here.
    if (a.hasRequest_) {
        a.requestedRef_ = 0;  // plan afresh on this mesh
        a.SetDestination(a.destination_);
    }
}

void NavMesh::Impl::UnplaceAgent(NavMeshAgent& a) {
    a.SettleStatus();  // while the crowd record is still there
    // A slot of an earlier crowd may belong to somebody else in the present one, so it is only
    // forgotten, not released.
    if (a.slot_ >= 0 && crowd && a.epoch_ == crowdEpoch) RemoveFromCrowd(a.slot_);
    a.slot_ = -1;
}

// A carving obstacle is cut out of the tile cache; any other one joins the crowd as a member that
// others steer around. Pose and epoch are recorded before the early returns, so SyncObstacle can
// tell whether the obstacle has moved since this try.
void NavMesh::Impl::PlaceObstacle(NavMeshObstacle& o) {
    const Transform* t = o.transform();
    const Vector3 c = t->TransformPoint(o.center);
    o.poseVersion_ = t->poseVersion();
    o.pinned_ = c;
    o.epoch_ = crowdEpoch;
    if (o.carving) {
        if (!tiles || o.carveRef_) return;
        dtObstacleRef ref = 0;
        dtStatus st;
        if (o.shape == NavMeshObstacleShape::Box) {
            // The tile cache takes half sizes: 2 x 1 x 4 at scale 1 becomes 1, 0.5 and 2. abs
            // guards against a mirrored, negative scale.
            const Vector3 half = glm::abs(o.size * t->lossyScale()) * 0.5f;
            const Vector3 fwd = t->forward();
            // Only the turn about the vertical axis is passed on: a forward of +Z gives 0, +X
            // gives a quarter turn.
            st = tiles->addBoxObstacle(F(c), F(half), std::atan2(fwd.x, fwd.z), &ref);
        } else {
            // A cylinder is given by the centre of its base, so a centre at height 2 with height 2
            // starts at 1.
            const float bottom = c.y - o.height * 0.5f;
            const Vector3 base(c.x, bottom, c.z);
            st = tiles->addObstacle(F(base), o.radius, o.height, &ref);
        }
        // A full request queue is retried next step.
        o.carveRef_ = dtStatusFailed(st) ? 0 : ref;
        // Makes FinishFixedStep work on the tiles; until it does, the mesh is unchanged.
        carvePending = true;
        return;
    }
    if (!crowd || o.slot_ >= 0) return;
    // A unit's own agent must not steer around the unit's own obstacle: while an agent on the same
    // object is enabled, the obstacle keeps out of the crowd (it comes back when the agent goes).
    if (const NavMeshAgent* own = o.GetComponent<NavMeshAgent>(); own && own->registered_) return;
    dtPolyRef ref = 0;
    Vector3 pt(0.0f);
    bool onMesh = false;
    // Nobody walks there anyway.
    if (!FindNearest(c, Reach::Placement, ref, pt, onMesh, &o.placeMemo_)) return;
    // Speed, acceleration and update flags stay 0, so this member never steers by itself and only
    // takes up room for others. Its radius is held to MaxAgentRadius.
    dtCrowdAgentParams p{};
    p.radius = std::min(o.AvoidanceRadius(), settings.MaxAgentRadius);
    p.height = std::max(o.height, 0.1f);
    p.collisionQueryRange = p.radius + 0.1f;
    p.pathOptimizationRange = p.radius;
    p.userData = nullptr;
    const int slot = AddToCrowd(pt, p);
    if (slot < 0) {
        Debug::LogError("NavMeshObstacle on '" + o.gameObject()->name + "' found the crowd full (" +
                        std::to_string(settings.MaxAgents) +
                        " slots); raise NavMeshSettings::MaxAgents.");
        return;
    }
    o.slot_ = slot;
    // Takes the position the crowd stored, which may differ from the centre c. FinishFixedStep
    // puts the obstacle back to exactly this point.
    o.pinned_ = V(crowd->getAgent(slot)->npos);
}

// Releases slot and carving only if they came from the present crowd, but clears both in any case,
// so the obstacle can be placed again. Removing a carving also needs tile rebuilds to close the
// hole.
void NavMesh::Impl::UnplaceObstacle(NavMeshObstacle& o) {
    if (o.slot_ >= 0 && crowd && o.epoch_ == crowdEpoch) RemoveFromCrowd(o.slot_);
    if (o.carveRef_ && tiles && o.epoch_ == crowdEpoch) {
        tiles->removeObstacle(o.carveRef_);
        carvePending = true;
    }
    o.slot_ = -1;
    o.carveRef_ = 0;
}

void NavMesh::Impl::SyncObstacle(NavMeshObstacle& o) {
    const Transform* t = o.transform();
    const uint64_t v = t->poseVersion();
    if (o.carving) {
        // No reference means that the obstacle was never carved or the request was refused, so
        // another try is made in each step, moved or not.
        if (!o.carveRef_) {
            PlaceObstacle(o);
            return;
        }
        if (v == o.poseVersion_) return;
        o.poseVersion_ = v;
        // pinned_ is the centre at the last carving, so small moves add up: with a threshold of
        // 0.1, moves of 0.04 in one direction carve anew at the third, at 0.12. This spares tile
        // rebuilds for tiny shifts.
        if (glm::distance(t->TransformPoint(o.center), o.pinned_) > o.carveMoveThreshold) {
            UnplaceObstacle(o);
            PlaceObstacle(o);
        }
        return;
    }
    if (o.slot_ < 0) {
        // Without a slot there is a new try only after the obstacle moved; standing still it would
        // most likely fail in the same way.
        if (v != o.poseVersion_) PlaceObstacle(o);
        return;
    }
    if (v == o.poseVersion_) return;
    o.poseVersion_ = v;
    dtPolyRef ref = 0;
    Vector3 pt(0.0f);
    bool onMesh = false;
    // A standing unit's obstacle mostly only turns: its centre, and so the polygon, stay.
    if (!FindNearest(t->TransformPoint(o.center), Reach::Placement, ref, pt, onMesh, &o.placeMemo_))
        return;
    // Moves the record in place and keeps the slot. Position and corridor have to change together,
    // because the corridor must start in the polygon under the position.
    dtCrowdAgent* ag = crowd->getEditableAgent(o.slot_);
    o.pinned_ = pt;
    dtVcopy(ag->npos, F(pt));
    ag->corridor.reset(ref, F(pt));
}

// Adds up the legs to the corners the crowd knows. It keeps only the next few, so when the last of
// them is not the end of the path, a straight line to the target stands for the rest and the
// result can be too short. Legs of 3 and 4 with the target 5 further on give 12; without corners
// it is the straight distance.
float NavMesh::Impl::RemainingDistance(const dtCrowdAgent& ag) const {
    float d = 0.0f;
    const float* prev = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        d += dtVdist(prev, &ag.cornerVerts[i * 3]);
        prev = &ag.cornerVerts[i * 3];
    }
    const bool endSeen = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endSeen) d += dtVdist(prev, ag.corridor.getTarget());
    return d;
}

// --- NavMesh ---

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

NavMesh::~NavMesh() {
    // The job in flight still uses the crowd, so it ends before anything is taken apart. The
    // components may outlive the mesh, so they lose their slots and their pointer to it.
    Parallel::JoinStepJobs();
    for (NavMeshAgent* a : impl_->agents) {
        a->SettleStatus();
        a->slot_ = -1, a->registered_ = false, a->mesh_ = nullptr;
    }
    for (NavMeshObstacle* o : impl_->obstacles)
        o->slot_ = -1, o->carveRef_ = 0, o->registered_ = false;
}

NavMesh& NavMesh::Current() {
    return Engine::Get().Service<NavMesh>();
}
NavMesh* NavMesh::Find() {
    return Engine::Get().FindService<NavMesh>();
}

const NavMeshSettings& NavMesh::settings() const {
    return impl_->settings;
}

void NavMesh::SetSettings(const NavMeshSettings& in) {
    NavMeshSettings s = in;
    const NavMeshSettings d;
    bool bad = false;
    auto fix = [&bad](float& v, float def, float lo, float hi) {
        // Written as a negation so that NaN, which fails both comparisons, also falls back to the
        // default.
        if (!(v >= lo && v <= hi)) v = def, bad = true;
    };
    fix(s.AgentRadius, d.AgentRadius, 0.01f, 100.0f);
    fix(s.AgentHeight, d.AgentHeight, 0.01f, 100.0f);
    fix(s.AgentMaxClimb, d.AgentMaxClimb, 0.0f, 100.0f);
    fix(s.AgentMaxSlope, d.AgentMaxSlope, 0.0f, 89.9f);
    fix(s.CellSize, d.CellSize, 0.01f, 10.0f);
    fix(s.CellHeight, d.CellHeight, 0.01f, 10.0f);
    fix(s.MaxAgentRadius, d.MaxAgentRadius, 0.01f, 100.0f);
    if (s.TileSize < 16 || s.TileSize > 255) s.TileSize = d.TileSize, bad = true;
    if (s.MaxAgents < 1 || s.MaxAgents > 65535) s.MaxAgents = d.MaxAgents, bad = true;
    if (s.MaxCarvingObstacles < 1) s.MaxCarvingObstacles = d.MaxCarvingObstacles, bad = true;
    if (bad)
        Debug::LogWarning(
            "NavMeshSettings had values out of range; those were set back to their defaults.");
    impl_->settings = s;
    // Search boxes and the on-mesh tolerance depend on the settings, so the new version makes
    // older memos miss.
    ++impl_->settingsVersion;
}

// Rebuilds mesh and crowd from the active sources. Agents and obstacles stay registered throughout
// and are placed again at the end, which may snap agents to the new surface. Returns false if
// there is nothing to walk on or the build fails.
bool NavMesh::Bake() {
    Impl& w = *impl_;
    // Slots and carvings belong to the present crowd and tiles, so they are given back before
    // those are replaced.
    for (NavMeshAgent* a : w.agents) w.UnplaceAgent(*a);
    for (NavMeshObstacle* o : w.obstacles) w.UnplaceObstacle(*o);
    std::vector<Vector3> tris;
    std::vector<unsigned char> walkable;
    for (NavMeshSource* s : w.sources) {
        if (!s->isActiveAndEnabled()) continue;
        const size_t before = tris.size();
        s->AppendTriangles(tris);
        // One flag per triangle, and three points make a triangle: 12 new points add 4 flags.
        // Sources that are not walkable are passed on too, marked 0.
        walkable.insert(walkable.end(), (tris.size() - before) / 3,
                        s->area == NavMeshArea::Walkable ? 1 : 0);
    }
    if (std::find(walkable.begin(), walkable.end(), 1) == walkable.end()) {
        Debug::LogWarning(
            "NavMesh::Bake found no walkable NavMeshSource; there is no navigation mesh.");
        w.Free();
        return false;
    }
    if (!w.Build(tris, walkable)) return false;
    for (NavMeshAgent* a : w.agents)
        if (a->registered_) w.PlaceAgent(*a);
    for (NavMeshObstacle* o : w.obstacles)
        if (o->registered_) w.PlaceObstacle(*o);
    return true;
}

bool NavMesh::IsBaked() const {
    return impl_->crowd != nullptr;
}

// Components remain registered without a slot, so a later Bake places them again.
void NavMesh::Clear() {
    Parallel::JoinStepJobs();  // a crowd update in flight finishes before the crowd goes
    for (NavMeshAgent* a : impl_->agents) impl_->UnplaceAgent(*a);
    for (NavMeshObstacle* o : impl_->obstacles) impl_->UnplaceObstacle(*o);
    impl_->Free();
}

void NavMesh::OnSceneUnloaded() {
    Clear();
}

// The distance is measured in three dimensions, height included. The search itself ends 100 away
// on each horizontal axis, so a larger maxDistance finds nothing further out. onMesh is untouched
// on failure.
bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) const {
    dtPolyRef ref = 0;
    Vector3 pt(0.0f);
    bool on = false;
    if (!impl_->FindNearest(point, Impl::Reach::Destination, ref, pt, on)) return false;
    if (glm::distance(pt, point) > maxDistance) return false;
    onMesh = pt;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    Impl& w = *impl_;
    if (!w.query) {
        Debug::LogWarning(
            "CalculatePath called before the navigation mesh was baked; call NavMesh::Bake() once "
            "the "
            "level is built.");
        path.status_ = NavMeshPathStatus::PathInvalid;
        path.polys_.clear();
        path.cornersDirty_ = true;
        return false;
    }
    dtPolyRef startRef = 0;
    Vector3 start(0.0f);
    bool on = false;
    // A start polygon of 0 makes ComputePath mark the path invalid and empty it, so that case
    // needs no handling here. The start is searched less far than the target.
    if (!w.FindNearest(from, Impl::Reach::Placement, startRef, start, on)) startRef = 0;
    return w.ComputePath(startRef, start, to, path, this);
}

bool NavMesh::PrepareParallelPaths() {
    return impl_->PrepareWorkerQueries(Parallel::Workers());
}

// Counts agents that hold a slot; registered ones still waiting for a mesh are left out.
int NavMesh::AgentCount() const {
    return static_cast<int>(std::count_if(impl_->agents.begin(), impl_->agents.end(),
                                          [](const NavMeshAgent* a) { return a->slot_ >= 0; }));
}

int NavMesh::ObstacleCount() const {
    return static_cast<int>(
        std::count_if(impl_->obstacles.begin(), impl_->obstacles.end(),
                      [](const NavMeshObstacle* o) { return o->slot_ >= 0 || o->carveRef_; }));
}

int NavMesh::TileCount() const {
    return impl_->tileCount;
}
uint64_t NavMesh::Epoch() const {
    return impl_->epoch;
}

// Prepares the crowd for one step: obstacles first, then warps and braking for each placed agent,
// then the update. Does nothing without a crowd or when dt is not positive.
void NavMesh::FixedStep(float dt) {
    Impl& w = *impl_;
    if (!w.crowd || dt <= 0.0f) return;

    // Sync.
    for (NavMeshObstacle* o : w.obstacles) w.SyncObstacle(*o);
    // Agents, their transforms and crowd records lie all over memory, as in the write-back.
    const std::vector<NavMeshAgent*>& agents = w.agents;
    for (size_t i = 0; i < agents.size(); ++i) {
        if (i + kAgentAhead < agents.size()) {
            const NavMeshAgent* ahead = agents[i + kAgentAhead];
            // epoch_ is the last field this loop needs, so the hint depends on the member order of
            // NavMeshAgent. The write-back needs less and stops at poseVersion_.
            PrefetchAgent(ahead, &ahead->epoch_);
        }
        if (i + kPartsAhead < agents.size()) {
            const NavMeshAgent* next = agents[i + kPartsAhead];
            if (next->slot_ >= 0) {
                const dtCrowdAgent* ag = w.crowd->getAgent(next->slot_);
                __builtin_prefetch(ag->corridor.getTarget());
                __builtin_prefetch(ag->npos);
                __builtin_prefetch(ag->vel + 2);
                __builtin_prefetch(ag->cornerVerts + 6);
                __builtin_prefetch(&ag->targetState);
                PrefetchPose(next->transform());
            }
        }
        NavMeshAgent* a = agents[i];
        if (a->slot_ < 0) continue;
        a->SettleStatus();  // the update below changes the record
        Transform* t = a->transform();
        // The write-back stores the version it produced, so any other number means that something
        // else has set the pose since.
        if (t->poseVersion() != a->poseVersion_) {
            // Moved by someone else: take the new place as a warp.
            w.UnplaceAgent(*a);
            w.PlaceAgent(*a);
            // The new place may be off the mesh, which leaves the agent without a slot or record
            // to work on. The record is fetched only after this, as the slot may have changed.
            if (a->slot_ < 0) continue;
        }
        const dtCrowdAgent* ag = w.crowd->getAgent(a->slot_);
        bool arrived = false;
        if (a->stoppingDistance_ > 0.0f && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // Start braking early enough to come to rest at the stopping distance; let go only when
            // the destination has moved clearly away.
            const float left = w.RemainingDistance(*ag);
            // Stopping from speed v takes v² / 2a: speed 4 with acceleration 8 needs 1. With a
            // stopping distance of 2, braking begins when 3 are left.
            const float v2 = dtVlenSqr(ag->vel);
            const float brakeDistance =
                a->acceleration_ > 0.0f ? v2 / (2.0f * a->acceleration_) : 0.0f;
            // Once braking, the agent is released only when more than the stopping distance plus
            // 0.5 is left. Without that gap it would switch back and forth, since the braking
            // distance shrinks as it slows down.
            arrived = a->braking_ ? left <= a->stoppingDistance_ + 0.5f
                                  : left - brakeDistance <= a->stoppingDistance_;
        }
        const bool brake = a->isStopped_ || arrived;
        // Parameters are pushed only on a change, and the flag is set first because AgentParams
        // reads it.
        if (brake != a->braking_) {
            a->braking_ = brake;
            a->PushParams();
        }
    }

    // Crowd update. It touches nothing but the crowd, so it runs on a worker beside the physics
    // step that follows (which reads the units where this step found them) and its results are
    // applied once that step's solver is done (or at the end of the fixed step), in the same
    // order whatever the number of workers.
    // Called by hand (tests, tools), outside the engine's fixed steps, the step is done at once.
    if (!Time::inFixedTimeStep) {
        w.crowd->update(dt, nullptr);
        FinishFixedStep(dt);
        return;
    }
    dtCrowd* crowd = w.crowd;
    // The job touches only the crowd. Agents, transforms and tiles wait for the second function,
    // which runs when the job's results are applied.
    Parallel::StartStepJob([crowd, dt] { crowd->update(dt, nullptr); },
                           [this, dt] { FinishFixedStep(dt); });
}

void NavMesh::FinishFixedStep(float dt) {
    Impl& w = *impl_;
    if (!w.crowd) return;
    // Obstacles stay where they stand.
    for (NavMeshObstacle* o : w.obstacles) {
        if (o->slot_ < 0) continue;
        dtCrowdAgent* ag = w.crowd->getEditableAgent(o->slot_);
        // The update can push obstacles aside like any crowd member, so position and velocities
        // are reset; neighbours then meet a standing obstacle in the next step.
        dtVcopy(ag->npos, F(o->pinned_));
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }

    // Write back: one pass over the agents in registry order, each moved agent's pose set once.
    // The hints (the agent a few turns ahead, its record and transform, whose addresses need the
    // agent, a little later) change nothing.
    const std::vector<NavMeshAgent*>& agents = w.agents;
    for (size_t i = 0; i < agents.size(); ++i) {
        if (i + kAgentAhead < agents.size()) {
            const NavMeshAgent* ahead = agents[i + kAgentAhead];
            PrefetchAgent(ahead, &ahead->poseVersion_);
        }
        if (i + kPartsAhead < agents.size()) {
            const NavMeshAgent* next = agents[i + kPartsAhead];
            if (next->slot_ >= 0) {
                const dtCrowdAgent* ag = w.crowd->getAgent(next->slot_);
                __builtin_prefetch(ag->npos);
                __builtin_prefetch(ag->vel + 2);  // the two may straddle a line
                PrefetchPose(next->transform());
            }
        }
        NavMeshAgent* a = agents[i];
        if (a->slot_ < 0) continue;
        const dtCrowdAgent* ag = w.crowd->getAgent(a->slot_);
        Transform* t = a->transform();
        const Vector3 pos = V(ag->npos) + Vector3(0.0f, a->baseOffset_, 0.0f);
        Quaternion rot = t->rotation();
        // Dropping the vertical part keeps units upright on slopes.
        const Vector3 vel(ag->vel[0], 0.0f, ag->vel[2]);
        // The limit is on the squared speed, so below 0.01 the agent keeps its facing, as so small
        // a velocity gives no steady direction. An angularSpeed_ of 120 with dt 0.02 allows a turn
        // of 2.4 in one step.
        if (a->updateRotation && glm::dot(vel, vel) > 1e-4f)
            rot = Quat::RotateTowards(rot, Quat::LookRotation(vel), a->angularSpeed_ * dt);
        t->SetPositionAndRotation(pos, rot);
        // Read after the pose is set, so the next FixedStep does not mistake this write for a
        // warp.
        a->poseVersion_ = t->poseVersion();
        a->statusStale_ = true;
    }

    // Carving.
    if (w.tiles && w.carvePending) {
        bool upToDate = false;
        for (int i = 0; i < kMaxTileRebuildsPerStep && !upToDate; ++i)
            w.tiles->update(dt, w.nav, &upToDate);
        ++w.epoch;  // tiles changed: cached paths must not be trusted
        w.carvePending = !upToDate;
    }
}

void NavMesh::AddAgent(NavMeshAgent* a) {
    Impl& w = *impl_;
    // Adding twice is harmless: the list entry is made once, and a second call only tries the
    // placement again. index_ remembers the position in the list for quick removal.
    if (!a->registered_) {
        a->registered_ = true;
        a->mesh_ = this;
        a->index_ = w.agents.size();
        w.agents.push_back(a);
    }
    // The unit's own obstacle leaves the crowd before the agent enters, so the agent does not
    // avoid itself. A carving obstacle holds no slot and stays carved.
    if (auto* own = a->GetComponent<NavMeshObstacle>(); own && own->slot_ >= 0)
        w.UnplaceObstacle(*own);
    w.PlaceAgent(*a);
}

void NavMesh::RemoveAgent(NavMeshAgent* a) {
    if (!a->registered_) return;
    impl_->UnplaceAgent(*a);
    a->registered_ = false;
    a->mesh_ = nullptr;
    auto& list = impl_->agents;
    const size_t i = a->index_;
    // Fills the gap with the last entry instead of shifting the list: removing A from A B C leaves
    // C B, with C now at index 0. The order of agents therefore changes on removal.
    if (i < list.size() && list[i] == a) {
        list[i] = list.back();
        list[i]->index_ = i;
        list.pop_back();
    }
    // Comes after registered_ was cleared, because PlaceObstacle refuses while an agent on the
    // same object is registered.
    if (auto* own = a->GetComponent<NavMeshObstacle>(); own && own->registered_ && !own->carving)
        impl_->PlaceObstacle(*own);
}

void NavMesh::AddObstacle(NavMeshObstacle* o) {
    Impl& w = *impl_;
    if (!o->registered_) {
        o->registered_ = true;
        o->index_ = w.obstacles.size();
        w.obstacles.push_back(o);
    }
    w.PlaceObstacle(*o);
}

// Gives back slot or carving first, then closes the gap with the last entry as RemoveAgent does,
// so index_ of the moved obstacle must be updated.
void NavMesh::RemoveObstacle(NavMeshObstacle* o) {
    if (!o->registered_) return;
    impl_->UnplaceObstacle(*o);
    o->registered_ = false;
    auto& list = impl_->obstacles;
    const size_t i = o->index_;
    if (i < list.size() && list[i] == o) {
        list[i] = list.back();
        list[i]->index_ = i;
        list.pop_back();
    }
}

// A source is listed once however often it is added. Sources are read only by Bake, so adding or
// removing one leaves the present mesh as it is.
void NavMesh::AddSource(NavMeshSource* s) {
    auto& v = impl_->sources;
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

void NavMesh::RemoveSource(NavMeshSource* s) {
    auto& v = impl_->sources;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

}  // namespace engine
