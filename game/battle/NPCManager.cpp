#include "game/battle/NPCManager.h"

#include <cassert>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/DebugOverlay.h"
#include "game/battle/DestroyObject.h"
#include "game/frontend/GameManager.h"
#include "game/units/DefaultFormat.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"

namespace game {

void NPCManager::OnCreate() {
    // Unit timers count ticks, so the battle's pace is the frame rate: ask for 300 without vsync.
    engine::Time::targetFrameRate = 300;
    engine::Time::vSyncCount = 0;
    if (!instance_) instance_ = this;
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

const NPCManager::PositionCache* NPCManager::CacheFor(const std::vector<NPCs>& list) {
    PositionCache* cache = &list == &TeamA_NPC   ? &cacheA_
                           : &list == &TeamB_NPC ? &cacheB_
                                                 : nullptr;
    if (!cache) return nullptr;  // a list of the caller's own: read it directly
    const uint64_t epoch = engine::Transform::PositionEpoch();
    if (cache->epoch == epoch && cache->listVersion == listVersion_ && cache->data == list.data() &&
        cache->size == list.size())
        return cache;
    cache->epoch = epoch;
    cache->listVersion = listVersion_;
    cache->data = list.data();
    cache->size = list.size();
    cache->positions.resize(list.size());
    cache->present.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::Transform* t = list[i].AITransform.Get();
        cache->present[i] = t != nullptr;
        cache->positions[i] = t ? t->position() : engine::Vector3(0.0f);
    }
    return cache;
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
    // Index loop: AssignAttacker appends to the searcher's own list, never to a registry, but a
    // range-for would still be the wrong promise if a hook ever registered a unit mid-scan.
    for (size_t i = 0; i < Targets_POI.size(); ++i) {
        engine::Vector3 p;
        if (cache && i < cache->size) {
            if (!cache->present[i]) continue;
            p = cache->positions[i];
        } else {
            const engine::Transform* t = Targets_POI[i].AITransform.Get();
            if (!t) continue;
            p = t->position();
        }
        const NPCs& entry = Targets_POI[i];
        const engine::Vector3 v = p - currentPosition;
        const float d = v.x * v.x + v.y * v.y + v.z * v.z;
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
        if (d < best) {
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
    if (!GameManager::Instance().BattleStarted) return;
    if (engine::Time::time >= nextSample_) Sample();
    // By count, as the registry reads it; an entry whose unit lost its mover (it is dying this
    // frame) is skipped.
    for (int i = 0; i < TeamACount && i < static_cast<int>(TeamA_NPC.size()); ++i) {
        NPCBehaviour* ai = TeamA_NPC[i].AI.Get();
        if (NPCMovement* mover = ai ? ai->NPC_Mover.Get() : nullptr) mover->FixedUpdateMe();
    }
    for (int i = 0; i < TeamBCount && i < static_cast<int>(TeamB_NPC.size()); ++i) {
        NPCBehaviour* ai = TeamB_NPC[i].AI.Get();
        if (NPCMovement* mover = ai ? ai->NPC_Mover.Get() : nullptr) mover->FixedUpdateMe();
    }
}

void NPCManager::Validate() const {
    assert(TeamA_NPC.size() == TeamA_NPCManager.size());       // lists edited without their twin
    assert(TeamB_NPC.size() == TeamB_NPCManager.size());       // lists edited without their twin
    assert(TeamACount == static_cast<int>(TeamA_NPC.size()));  // count changed outside Add/Remove
    assert(TeamBCount == static_cast<int>(TeamB_NPC.size()));  // count changed outside Add/Remove
}

}  // namespace game
