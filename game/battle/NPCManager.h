// NPCManager: the battle manager of a battle scene. It holds the two team registries (every
// living unit, in registration order, with its state machine in a parallel list), the live counts,
// the nearest-enemy search every unit uses to pick its target, and the per-physics-step driver that
// advances every registered unit's movement while the battle runs (NPCManager.cpp); and the
// battle's start and end: the grids and the enemy army on first activation, the fight button, the
// live counters, the outcome report, the result panels and the slow-motion last kill
// (NPCManagerBattleFlow.cpp).
//
// The end of a battle is decided again at every death (a later death refreshes the counters and
// the panels), but each outcome is reported to the game state at most once per battle, and a
// sandbox battle pays its gems once: repeated deaths cannot farm rewards.
//
// Invariants (checked by Validate() in debug builds): for each team, entry i of the NPCs list and
// entry i of the state-machine list are the same unit; both lists and the team's count have the
// same length.
//
// Cost: the search walks a packed copy of the enemy registry's positions under a tree of bounding
// boxes (PositionCache below), in list order, and skips every box that cannot hold a nearer unit
// than the best so far; it finds exactly what a plain scan would. Armies stand rank by rank, so
// most boxes are skipped; the worst case (an army spread so that no box can be ruled out) is
// still the whole list, O(n²) for a battle of n units where every unit searches once. With `debug`
// on the walk is a plain scan, so that every entry gets its diagnostic line. No allocation of its
// own besides the entries AssignAttacker appends and the cache growing with the registry.
// EntriesScanned counts the list lengths searched (a plain scan's work), not the entries the walk
// examined.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/battle/PlacementGrid.h"
#include "game/battle/PopUpInfo.h"
#include "game/units/NPCEnums.h"
#include "game/units/NPCs.h"
#include "game/units/UnitLinks.h"
#include "game/units/UnitRegistry.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class LineChart;
class Material;
class Text;
}  // namespace engine

namespace game {

class ActiveDeactiveBattleStarted;
class CameraMovement;
class NPCBehaviour;
class NPCStateManager;
class PlacementCamera;

// Living units per team at one moment of the battle (the result panels' chart).
struct BattleSample {
    float Seconds = 0.0f;  // game time since the battle started
    int TeamA = 0;
    int TeamB = 0;
};

class NPCManager : public engine::Behaviour, public UnitRegistry {
public:
    // The first manager created in the process; never cleared (ResetInstanceForTests aside).
    static NPCManager* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }
    // Builds the current level's enemy army when a level battle starts. The level layout
    // (game/placement/LevelManager.h) installs it on creation; without one no enemy is laid out.
    using EnemyArmyLayout = void (*)();
    static void InstallEnemyArmyLayout(EnemyArmyLayout layout) { enemyArmyLayout_ = layout; }
    // Lets go of the units' transforms the target search watches.
    void OnDestroy() override;

    std::vector<NPCs> TeamA_NPC;
    std::vector<NPCs> TeamB_NPC;
    std::vector<engine::Ref<NPCStateManager>> TeamA_NPCManager;
    std::vector<engine::Ref<NPCStateManager>> TeamB_NPCManager;
    int TeamACount = 0;
    int TeamBCount = 0;

    std::vector<AudioClipRef> MeleeClips;
    bool debug = false;  // diagnostic lines of the target search
    // Work of the target search so far (benchmarks compare it with a bare scan).
    long long SearchesMade = 0;
    long long EntriesScanned = 0;

    engine::Template offsetPoint;              // retreat marker placed by retreating units
    std::vector<engine::Template> BloodSplat;  // ground splats of survived hits

    // --- battle start and end (configured in the scene) ---
    bool forMainMenu = false;                          // runs the main menu's background fight
    engine::Ref<engine::GameObject> GridA, GridB;      // cells of each side, walked by placement
    engine::Ref<engine::GameObject> ParentA, ParentB;  // receive the generated cells
    std::shared_ptr<engine::Material> TeamAM1, TeamAM2;
    float Rows = 0.0f;
    float Columns = 0.0f;
    float CellOffset = 2.0f;
    float CellOffsetZ = 2.0f;
    engine::Template Cell;
    // Cells are made inactive when the player places on one plane instead of per cell; the
    // placement controller sets this from its mode.
    bool DeactivateCells = false;
    engine::Ref<ActiveDeactiveBattleStarted> Reference;
    engine::Ref<engine::GameObject> BattleCompleted, BattleLoose;  // result panels
    engine::Ref<engine::GameObject> camm;                          // action camera rig
    engine::Ref<engine::GameObject> Pause;                         // pause button
    int TeamATotal = 0, TeamBTotal = 0;                            // counts when the battle started
    engine::Ref<engine::Text> CompleteGameTotalTeamA, CompleteGameKilledTeamA,
        CompleteGameDeadTeamA, CompleteGameTotalTeamB, CompleteGameKilledTeamB,
        CompleteGameDeadTeamB;
    engine::Ref<engine::Text> FailGameTotalTeamA, FailGameKilledTeamA, FailGameDeadTeamA,
        FailGameTotalTeamB, FailGameKilledTeamB, FailGameDeadTeamB;
    engine::Ref<engine::Text> TeamANameEnd, TeamBNameEnd, TeamANameEndFail, TeamBNameEndFail;
    engine::Ref<engine::Text> SandBoxWinText;
    // Living units per team over the battle's time, on each result panel.
    engine::Ref<engine::LineChart> CompleteGameChart, FailGameChart;
    engine::Ref<engine::AudioSource> NormalGameplay, FightGameplay;
    engine::Ref<engine::Text> CurrentTeamA, CurrentTeamB;
    PopUpInfo info;                             // shown when Fight is pressed with an empty army
    PopUpInfo SpecificationInOut;               // sliding unit specification panel
    PopUpInfo Locked;                           // shown for a locked epic character
    engine::Ref<engine::GameObject> HudSystem;  // placement interface
    engine::Ref<PlacementCamera> Cam;           // placement camera controller
    engine::Ref<CameraMovement> CamMove;        // battle camera controller

    // Living units per team, sampled while the battle runs and at every death.
    std::vector<BattleSample> History;
    static constexpr float kHistoryInterval = 0.5f;  // s of game time between samples

    // No duplicate check: registering a unit twice makes two entries.
    void AddToNPCList(NPCTeams team, NPCBehaviour* unit, engine::Transform* unitTransform) override;
    // Removes every entry of the unit's ID from its team's registry (the transform is not read).
    void RemoveFromNPCList(NPCTeams team, NPCBehaviour* unit,
                           engine::Transform* unitTransform) override;
    // Nearest registered unit of the other team, or nullptr. Sets the searcher's target on every
    // improvement during the scan and calls its AssignAttacker each time.
    engine::Transform* FindNearestNPC(NPCTeams team, engine::Transform* searcher, NPCBehaviour* npc,
                                      bool GetFromCurrentAttackers) override;
    engine::Transform* SearchForTargetNPC(const std::vector<NPCs>& Attackers,
                                          const std::vector<NPCs>& Targets_POI,
                                          const engine::Vector3& currentPosition,
                                          NPCBehaviour* npc);
    int GetAttackersCount(const NPCBehaviour* unit) const;
    // A uniformly chosen entry of MeleeClips; empty when there is none.
    AudioClipRef GetRandomClip() const;

    // A retreat marker from `offsetPoint` as a child of `parent` (a plain object named
    // "RetreatPoint" with a DestroyObject when the template is missing, logged once per manager).
    engine::GameObject* CreateRetreatMarker(engine::Transform* parent) override;
    const std::vector<engine::Template>& BloodSplats() const override { return BloodSplat; }

    GridSettings Settings() const { return {Rows, Columns, CellOffset, CellOffsetZ}; }
    int GenerateGrid(engine::GameObject* ParentObj, const std::shared_ptr<engine::Material>& M1,
                     const std::shared_ptr<engine::Material>& M2);

    // The fight button. With an empty army on either side it only shows the `info` pop-up;
    // otherwise it starts every registered state machine (team A, then team B), sets
    // BattleStarted, switches music, grids, panels and cameras, and takes the totals.
    void StartBattle();
    // The main menu's background fight: only the state machines start.
    void StartBattleForMainMenu();

    // Called by every death, after the unit left its registry: refreshes the counters and, when a
    // side is gone, reports the outcome (once per battle), plays the last kill in slow motion and
    // shows the result panel with its numbers.
    void EndBattle(NPCBehaviour* unit) override;

    void ActivateActionCam(engine::Transform* target);
    engine::Routine FadeActive(engine::GameObject* object, float seconds);
    void MoveOut() { info.MoveOut(); }
    void MoveIn() { info.MoveIn(); }
    void SpecificationMoveOut() { SpecificationInOut.MoveOut(); }
    void SpecificationMoveIn() { SpecificationInOut.MoveIn(); }

    // Asserts the registry invariants (debug builds).
    void Validate() const;

    void OnCreate() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void WriteCounters();
    void FillPanel(bool completed);
    void FillChart(engine::LineChart* chart) const;
    void Sample();
    void WriteFactionNames();
    void WriteWinnerLine();
    static bool HasLevelController();

    // Packed copy of one registry's positions for the target search: every unit searches every
    // frame, while positions change only in the physics steps (one frame in six at 300 frames per
    // second). Valid while no transform moved (Transform::PositionEpoch) and the list is the same;
    // it then gives exactly what reading every transform would, at a fraction of the memory
    // traffic. An entry whose transform is gone is marked absent.
    //
    // Over the packed positions sits a tree of bounding boxes of consecutive entries (kFanOut
    // entries per leaf box, kFanOut boxes per box above). The scan still visits the entries in
    // list order, but skips a box whose nearest possible squared distance is no better than the
    // best so far: no entry inside could be an improvement, so the improvements seen (and the
    // AssignAttacker calls they make) are exactly those of the plain scan. Armies register rank
    // by rank, so consecutive entries stand together and most boxes are skipped.
    struct Box {
        engine::Vector3 lo, hi;  // empty: lo = +inf, hi = -inf (never visited)
    };
    static constexpr size_t kFanOut = 16;
    struct PositionCache {
        uint64_t epoch = 0;
        uint64_t listVersion = 0;
        const NPCs* data = nullptr;
        size_t size = 0;
        std::vector<engine::Vector3> positions;
        std::vector<unsigned char> present;
        // levels[0]: a box per kFanOut entries; levels[k]: a box per kFanOut boxes of k - 1; the
        // last level has at most kFanOut boxes. Non-finite coordinates are left out of the
        // boxes: such an entry's squared distance is never below another's.
        std::vector<std::vector<Box>> levels;
        // The transform of each entry as last packed, watched by this cache (engine::Transform::
        // Watch), so that the watched-position epoch moves whenever a packed position may have.
        std::vector<engine::Ref<engine::Transform>> watched;
    };
    const PositionCache* CacheFor(const std::vector<NPCs>& list);
    static void BuildUpperBoxes(PositionCache& cache);  // levels 1.. from level 0

    static inline engine::Ref<NPCManager> instance_;
    static inline EnemyArmyLayout enemyArmyLayout_ = nullptr;
    bool warnedNoMarker_ = false;
    // Once-per-battle reports (see the top of this file).
    bool completeReported_ = false, looseReported_ = false;
    bool completedShown_ = false, looseShown_ = false;
    float battleStartTime_ = 0.0f, nextSample_ = 0.0f;
    uint64_t listVersion_ = 1;  // bumped by every registry change
    PositionCache cacheA_, cacheB_;
    // Per registry entry (team A's, then team B's): its mover steps on the main thread.
    std::vector<unsigned char> leftForMainThread_;
};

}  // namespace game
