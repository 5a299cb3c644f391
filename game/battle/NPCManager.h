// NPCManager: the battle manager of a battle scene. This half holds the two team registries (every
// living unit, in registration order, with its state machine in a parallel list), the live counts,
// the nearest-enemy search every unit uses to pick its target, and the per-physics-step driver that
// advances every registered unit's movement while the battle runs.
//
// Invariants (checked by Validate() in debug builds): for each team, entry i of the NPCs list and
// entry i of the state-machine list are the same unit; both lists and the team's count have the
// same length.
//
// Cost: the search is a linear scan of the enemy registry with squared distances, no allocation
// of its own (only the entries AssignAttacker appends, and the diagnostic texts with `debug` on).
// A battle of n units costs O(n²) distance evaluations when every unit searches once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"
#include "game/units/NPCs.h"
#include "game/units/UnitLinks.h"

namespace game {

class NPCBehaviour;
class NPCStateManager;

class NPCManager : public engine::Behaviour {
public:
    // The first manager created in the process; never cleared (ResetInstanceForTests aside).
    static NPCManager* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }

    std::vector<NPCs> TeamA_NPC;
    std::vector<NPCs> TeamB_NPC;
    std::vector<engine::Ref<NPCStateManager>> TeamA_NPCManager;
    std::vector<engine::Ref<NPCStateManager>> TeamB_NPCManager;
    int TeamACount = 0;
    int TeamBCount = 0;

    std::vector<AudioClipRef> MeleeClips;
    bool debug = false;  // diagnostic lines of the target search

    engine::Template offsetPoint;              // retreat marker placed by retreating units
    std::vector<engine::Template> BloodSplat;  // ground splats of survived hits

    static bool IsPlayerNPC(NPCTeams team) { return team == NPCTeams::TeamA; }

    // No duplicate check: registering a unit twice makes two entries.
    void AddToNPCList(NPCTeams team, NPCBehaviour* unit, engine::Transform* unitTransform);
    // Removes every entry of the unit's ID from its team's registry (the transform is not read).
    void RemoveFromNPCList(NPCTeams team, NPCBehaviour* unit, engine::Transform* unitTransform);
    // Nearest registered unit of the other team, or nullptr. Sets the searcher's target on every
    // improvement during the scan and calls its AssignAttacker each time.
    engine::Transform* FindNearestNPC(NPCTeams team, engine::Transform* searcher, NPCBehaviour* npc,
                                      bool GetFromCurrentAttackers);
    engine::Transform* SearchForTargetNPC(const std::vector<NPCs>& Attackers,
                                          const std::vector<NPCs>& Targets_POI,
                                          const engine::Vector3& currentPosition,
                                          NPCBehaviour* npc);
    int GetAttackersCount(const NPCBehaviour* unit) const;
    // A uniformly chosen entry of MeleeClips; empty when there is none.
    AudioClipRef GetRandomClip() const;

    // A retreat marker from `offsetPoint` as a child of `parent` (a plain object named
    // "RetreatPoint" with a DestroyObject when the template is missing, logged once per manager).
    engine::GameObject* CreateRetreatMarker(engine::Transform* parent);

    // Starts every registered state machine (team A, then team B) and sets BattleStarted.
    // The rest of the battle start (counters, music, panels, cameras) comes with the battle flow.
    void StartBattle();

    // Called by every death, after the unit left its registry. The battle's end (counters,
    // outcome report, result panels) comes with the battle flow; until then a death ends nothing
    // and the outcome is read from TeamACount / TeamBCount.
    void EndBattle(NPCBehaviour* unit);

    // Asserts the registry invariants (debug builds).
    void Validate() const;

    void OnCreate() override;
    void OnFixedUpdate() override;

private:
    // Packed copy of one registry's positions for the target search: every unit searches every
    // frame, while positions change only in the physics steps (one frame in six at 300 frames per
    // second). Valid while no transform moved (Transform::PositionEpoch) and the list is the same;
    // it then gives exactly what reading every transform would, at a fraction of the memory
    // traffic. An entry whose transform is gone is marked absent.
    struct PositionCache {
        uint64_t epoch = 0;
        uint64_t listVersion = 0;
        const NPCs* data = nullptr;
        size_t size = 0;
        std::vector<engine::Vector3> positions;
        std::vector<unsigned char> present;
    };
    const PositionCache* CacheFor(const std::vector<NPCs>& list);

    static inline engine::Ref<NPCManager> instance_;
    bool warnedNoMarker_ = false;
    uint64_t listVersion_ = 1;  // bumped by every registry change
    PositionCache cacheA_, cacheB_;
};

}  // namespace game
