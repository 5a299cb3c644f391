#include "game/battle/NPCManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/ui/DebugOverlay.h"
#include "game/state/GameManager.h"
#include "game/units/DefaultFormat.h"
#include "game/units/DestroyObject.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"

namespace game {

void NPCManager::OnCreate() {
    // Unit timers count ticks, so the battle's pace is the frame rate: ask for 300 without vsync.
    engine::Time::targetFrameRate = 300;
    engine::Time::vSyncCount = 0;
    if (!instance_) instance_ = this;
    InstallLocator([]() -> UnitRegistry* { return Instance(); });
    // The F1 overlay shows the live units per team of whichever manager is current.
    engine::DebugOverlay::SetCounter("Units TeamA", [] {
        const NPCManager* m = Instance();
        return m ? static_cast<long long>(m->TeamACount) : 0LL;
    });
    engine::DebugOverlay::SetCounter("Units TeamB", [] {
        const NPCManager* m = Instance();
        return m ? static_cast<long long>(m->TeamBCount) : 0LL;
    });
}

void NPCManager::AddToNPCList(NPCTeams team, NPCBehaviour* unit, engine::Transform* unitTransform) {
    const bool a = IsPlayerNPC(team);
    auto& machines = a ? TeamA_NPCManager : TeamB_NPCManager;
    auto& entries = a ? TeamA_NPC : TeamB_NPC;
    int& count = a ? TeamACount : TeamBCount;
    machines.emplace_back(unit ? unit->GetComponent<NPCStateManager>() : nullptr);
    entries.push_back(NPCs{unit, unitTransform});
    ++count;
    ++listVersion_;
}

void NPCManager::RemoveFromNPCList(NPCTeams team, NPCBehaviour* unit,
                                   engine::Transform* /*unitTransform*/) {
    if (!unit) return;
    const bool a = IsPlayerNPC(team);
    auto& machines = a ? TeamA_NPCManager : TeamB_NPCManager;
    auto& entries = a ? TeamA_NPC : TeamB_NPC;
    int& count = a ? TeamACount : TeamBCount;
    // Removal shifts later entries down and the walk still moves on to i + 1, so the entry that
    // shifts into position i is not examined in this call (a unit registered twice in a row keeps
    // its second entry). Entries whose record is gone cannot be matched by ID and stay.
    for (size_t i = 0; i < entries.size(); ++i) {
        const NPCBehaviour* ai = entries[i].AI.Get();
        if (!ai || ai->ID != unit->ID) continue;
        machines.erase(machines.begin() + static_cast<std::ptrdiff_t>(i));
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        --count;
        ++listVersion_;
    }
    Validate();
}

engine::Transform* NPCManager::FindNearestNPC(NPCTeams team, engine::Transform* searcher,
                                              NPCBehaviour* npc, bool /*GetFromCurrentAttackers*/) {
    if (!searcher) return nullptr;
    const bool a = IsPlayerNPC(team);
    return SearchForTargetNPC(a ? TeamA_NPC : TeamB_NPC, a ? TeamB_NPC : TeamA_NPC,
                              searcher->position(), npc);
}

namespace {

// Squared distance of an offset, summed in one fixed order. The box bound below goes through the
// same function, so that its rounding can only make it smaller, never larger, than an entry's.
inline float SquaredLength(float x, float y, float z) {
    return x * x + y * y + z * z;
}

// Gap between `p` and the interval [lo, hi] along one axis (0 inside). For a point q of the
// interval, |q - p| >= the gap in float arithmetic too: subtracting p rounds monotonically.
inline float Gap(float lo, float hi, float p) {
    const float below = lo - p;
    if (below > 0.0f) return below;
    const float above = p - hi;
    return above > 0.0f ? above : 0.0f;
}

// A box is skipped when its bound, shrunk by a margin far wider than any rounding difference
// (in case a compiler fuses the two sums differently), is no better than the best so far.
constexpr float kBoundMargin = 1.0f - 1e-5f;

inline bool CannotImprove(const engine::Vector3& lo, const engine::Vector3& hi,
                          const engine::Vector3& p, float best) {
    const float bound =
        SquaredLength(Gap(lo.x, hi.x, p.x), Gap(lo.y, hi.y, p.y), Gap(lo.z, hi.z, p.z));
    return bound * kBoundMargin >= best;
}

}  // namespace

void NPCManager::OnDestroy() {
    for (PositionCache* cache : {&cacheA_, &cacheB_}) {
        for (const engine::Ref<engine::Transform>& r : cache->watched)
            if (engine::Transform* t = r.Get()) t->Unwatch();
        cache->watched.clear();
        cache->listVersion = 0;
        cache->data = nullptr;
    }
}

const NPCManager::PositionCache* NPCManager::CacheFor(const std::vector<NPCs>& list) {
    PositionCache* cache = &list == &TeamA_NPC   ? &cacheA_
                           : &list == &TeamB_NPC ? &cacheB_
                                                 : nullptr;
    if (!cache) return nullptr;  // a list of the caller's own: read it directly
    // Units turn and animate every frame, which moves the world positions of their parts but not
    // of their own transforms: only the watched transforms' epoch tells when a repack is due.
    if (cache->epoch == engine::Transform::WatchedPositionEpoch() &&
        cache->listVersion == listVersion_ && cache->data == list.data() &&
        cache->size == list.size())
        return cache;
    cache->listVersion = listVersion_;
    cache->data = list.data();
    cache->size = list.size();
    cache->positions.resize(list.size());
    cache->present.resize(list.size());
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Box empty{engine::Vector3(inf), engine::Vector3(-inf)};
    if (cache->levels.empty()) cache->levels.emplace_back();
    std::vector<Box>& leaves = cache->levels[0];
    leaves.assign((list.size() + kFanOut - 1) / kFanOut, empty);
    // One pass: positions and the leaf boxes. A non-finite coordinate is left out of its box by
    // the comparisons (a NaN compares false; an infinity only widens the box, which is safe): such
    // an entry's squared distance is never below another's, so no box needs to hold it.
    if (cache->watched.size() < list.size()) cache->watched.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        engine::Transform* t = list[i].AITransform.Get();
        engine::Transform* was = cache->watched[i].Get();
        if (was != t) {
            if (was) was->Unwatch();
            if (t) t->Watch();
            cache->watched[i] = t;
        }
        cache->present[i] = t != nullptr;
        if (!t) {
            cache->positions[i] = engine::Vector3(0.0f);
            continue;
        }
        const engine::Vector3 p = t->position();
        cache->positions[i] = p;
        Box& box = leaves[i / kFanOut];
        for (int k = 0; k < 3; ++k) {
            if (p[k] < box.lo[k]) box.lo[k] = p[k];
            if (p[k] > box.hi[k]) box.hi[k] = p[k];
        }
    }
    for (size_t i = list.size(); i < cache->watched.size(); ++i)
        if (engine::Transform* was = cache->watched[i].Get()) was->Unwatch();
    cache->watched.resize(list.size());
    BuildUpperBoxes(*cache);
    // Read last: the watches above move the epoch themselves.
    cache->epoch = engine::Transform::WatchedPositionEpoch();
    return cache;
}

void NPCManager::BuildUpperBoxes(PositionCache& cache) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Box empty{engine::Vector3(inf), engine::Vector3(-inf)};
    size_t level = 1;
    for (size_t count = cache.levels[0].size(); count > kFanOut; ++level) {
        if (cache.levels.size() <= level) cache.levels.emplace_back();
        std::vector<Box>& boxes = cache.levels[level];
        const std::vector<Box>& children = cache.levels[level - 1];
        boxes.assign((count + kFanOut - 1) / kFanOut, empty);
        for (size_t i = 0; i < count; ++i) {
            Box& box = boxes[i / kFanOut];
            box.lo = glm::min(box.lo, children[i].lo);
            box.hi = glm::max(box.hi, children[i].hi);
        }
        count = boxes.size();
    }
    cache.levels.resize(level);
}

engine::Transform* NPCManager::SearchForTargetNPC(const std::vector<NPCs>& /*Attackers*/,
                                                  const std::vector<NPCs>& Targets_POI,
                                                  const engine::Vector3& currentPosition,
                                                  NPCBehaviour* npc) {
    float best = std::numeric_limits<float>::infinity();
    engine::Transform* result = nullptr;
    const std::string searcherId = debug && npc && npc->gameObject()
                                       ? std::to_string(npc->gameObject()->GetInstanceID())
                                       : std::string();
    const PositionCache* cache = CacheFor(Targets_POI);
    ++SearchesMade;
    EntriesScanned += static_cast<long long>(Targets_POI.size());

    // Entry i (at p) examined in list order: logged with `debug` on, and taken when strictly
    // nearer than every entry before it (the first of equal distances wins).
    auto examine = [&](size_t i, const engine::Vector3& p) {
        const NPCs& entry = Targets_POI[i];
        const engine::Vector3 v = p - currentPosition;
        const float d = SquaredLength(v.x, v.y, v.z);
        if (debug) {
            const NPCBehaviour* candidate = entry.AI.Get();
            if (!candidate) {
                engine::Debug::Log("False");
            } else {
                engine::Debug::Log("True " + FormatNumber(d) + " Dsqr " + FormatNumber(best) +
                                   " Closet distance " +
                                   std::to_string(candidate->CurrentAttackers) +
                                   " Attacker count " + std::to_string(0) + " cycle " + searcherId);
            }
        }
        if (!(d < best)) return;
        best = d;
        // Only improvements need the unit itself: one handle lookup per entry otherwise.
        engine::Transform* t = entry.AITransform.Get();
        result = t;
        if (npc) {
            if (debug) engine::Debug::Log("Assigning Target " + searcherId);
            NPCBehaviour* candidate = entry.AI.Get();
            npc->TargetAI_B = candidate;
            npc->TargetAI_T = t;
            npc->AssignAttacker(t, candidate);
        }
    };

    size_t done = 0;
    // The box walk skips entries, so it cannot write the per-entry diagnostic lines.
    if (cache && !debug && !cache->levels.empty()) {
        const size_t n = std::min(cache->size, Targets_POI.size());
        auto visit = [&](auto& self, size_t level, size_t box) -> void {
            const Box& b = cache->levels[level][box];
            if (CannotImprove(b.lo, b.hi, currentPosition, best)) return;
            const size_t first = box * kFanOut;
            if (level == 0) {
                const size_t last = std::min(first + kFanOut, n);
                for (size_t i = first; i < last; ++i)
                    if (cache->present[i]) examine(i, cache->positions[i]);
            } else {
                const size_t last = std::min(first + kFanOut, cache->levels[level - 1].size());
                for (size_t c = first; c < last; ++c) self(self, level - 1, c);
            }
        };
        const size_t top = cache->levels.size() - 1;
        for (size_t b = 0; b < cache->levels[top].size(); ++b) visit(visit, top, b);
        done = n;
    }
    // Index loop: AssignAttacker appends to the searcher's own list, never to a registry, but a
    // range-for would still be the wrong promise if a hook ever registered a unit mid-scan.
    for (size_t i = done; i < Targets_POI.size(); ++i) {
        if (cache && i < cache->size) {
            if (cache->present[i]) examine(i, cache->positions[i]);
        } else if (const engine::Transform* t = Targets_POI[i].AITransform.Get()) {
            examine(i, t->position());
        }
    }
    return result;
}

int NPCManager::GetAttackersCount(const NPCBehaviour* unit) const {
    return unit ? unit->CurrentAttackers : 0;
}

AudioClipRef NPCManager::GetRandomClip() const {
    if (MeleeClips.empty()) return nullptr;
    return MeleeClips[engine::Random::Range(0, static_cast<int>(MeleeClips.size()))];
}

engine::GameObject* NPCManager::CreateRetreatMarker(engine::Transform* parent) {
    if (offsetPoint) {
        if (engine::GameObject* marker = engine::Instantiate(offsetPoint, parent)) return marker;
    }
    if (!warnedNoMarker_) {
        warnedNoMarker_ = true;
        engine::Debug::LogError("Battle manager \"" + (gameObject() ? gameObject()->name : "") +
                                "\" has no retreat marker template (offsetPoint); retreating units "
                                "use a plain marker.");
    }
    engine::GameObject* marker = engine::GameObject::Create("RetreatPoint", parent);
    marker->AddComponent<DestroyObject>();
    return marker;
}

void NPCManager::OnFixedUpdate() {
    // The main menu's fight never sets the flag; its units move all the same, or its armies
    // would stand where they were placed and the fists of the front ranks never meet.
    if (!GameManager::Instance().BattleStarted && !forMainMenu) return;
    if (GameManager::Instance().BattleStarted && engine::Time::time >= nextSample_) Sample();
    // By count, as the registry reads it; an entry whose unit lost its mover (it is dying this
    // frame) is skipped.
    // Units and their movers lie all over the heap: the record a few entries ahead is fetched,
    // and the mover of one a little nearer (its handle sits in that record); nearer still, the
    // navigation state its agent reads, in two steps (the corridor's address is in the state).
    constexpr int kRecordAhead = 8, kMoverAhead = 4, kStateAhead = 2, kCorridorAhead = 1;
    auto agentOf = [](const std::vector<NPCs>& list, int i) -> const engine::NavMeshAgent* {
        const NPCBehaviour* ai = list[i].AI.Get();
        const NPCMovement* m = ai ? ai->NPC_Mover.Get() : nullptr;
        return m && m->CanMove ? m->agent.Get() : nullptr;
    };
    auto step = [&agentOf](const std::vector<NPCs>& list, int count) {
        const int n = std::min(count, static_cast<int>(list.size()));
        for (int i = 0; i < n; ++i) {
            if (i + kRecordAhead < n)
                if (const NPCBehaviour* ahead = list[i + kRecordAhead].AI.Get())
                    __builtin_prefetch(&ahead->NPC_Mover);
            if (i + kMoverAhead < n)
                if (const NPCBehaviour* ahead = list[i + kMoverAhead].AI.Get())
                    if (const NPCMovement* m = ahead->NPC_Mover.Get()) {
                        // The fields the step reads, not the object's first line (its header).
                        __builtin_prefetch(&m->MoveSpeed);
                        __builtin_prefetch(&m->target);
                    }
            if (i + kStateAhead < n)
                if (const engine::NavMeshAgent* a = agentOf(list, i + kStateAhead))
                    a->PrefetchState();
            if (i + kCorridorAhead < n)
                if (const engine::NavMeshAgent* a = agentOf(list, i + kCorridorAhead))
                    a->PrefetchCorridor();
            NPCBehaviour* ai = list[i].AI.Get();
            if (NPCMovement* mover = ai ? ai->NPC_Mover.Get() : nullptr) mover->FixedUpdateMe();
        }
    };
    // Steps on the workers: every mover that may (NPCMovement.h says why the order does not
    // matter); the others then step in registry order on this thread.
    if (engine::Parallel::Workers() > 1 && engine::NavMesh::Current().PrepareParallelPaths()) {
        const size_t countA = std::min(static_cast<size_t>(TeamACount), TeamA_NPC.size());
        const size_t countB = std::min(static_cast<size_t>(TeamBCount), TeamB_NPC.size());
        auto moverAt = [&](size_t i) -> NPCMovement* {
            const NPCs& entry = i < countA ? TeamA_NPC[i] : TeamB_NPC[i - countA];
            const NPCBehaviour* ai = entry.AI.Get();
            return ai ? ai->NPC_Mover.Get() : nullptr;
        };
        leftForMainThread_.assign(countA + countB, 0);
        // A step costs from a flag test (a standing unit) to a path search (tens of
        // microseconds); chunks of this many keep the hand-out cost small.
        constexpr size_t kUnitsPerChunk = 64;
        engine::Parallel::For(countA + countB, kUnitsPerChunk, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                if (NPCMovement* mover = moverAt(i)) {
                    if (mover->MayStepOnWorker())
                        mover->FixedUpdateMe();
                    else
                        leftForMainThread_[i] = 1;
                }
        });
        for (size_t i = 0; i < leftForMainThread_.size(); ++i)
            if (leftForMainThread_[i])
                if (NPCMovement* mover = moverAt(i)) mover->FixedUpdateMe();
        return;
    }
    step(TeamA_NPC, TeamACount);
    step(TeamB_NPC, TeamBCount);
}

void NPCManager::Validate() const {
    assert(TeamA_NPC.size() == TeamA_NPCManager.size());       // lists edited without their twin
    assert(TeamB_NPC.size() == TeamB_NPCManager.size());       // lists edited without their twin
    assert(TeamACount == static_cast<int>(TeamA_NPC.size()));  // count changed outside Add/Remove
    assert(TeamBCount == static_cast<int>(TeamB_NPC.size()));  // count changed outside Add/Remove
}

}  // namespace game
