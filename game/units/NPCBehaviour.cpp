#include "game/units/NPCBehaviour.h"

#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/units/DamageIndicator.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStatHandOver.h"
#include "game/units/NPCStateManager.h"
#include "game/units/NPCWeapon.h"
#include "game/units/UnitBadge.h"
#include "game/units/UnitRegistry.h"

namespace game {

namespace {
// The upgrade id a model variant is named for, or nothing when its name is not a decimal number.
std::optional<int> VariantNumber(const engine::GameObject& variant) {
    const std::string& n = variant.name;
    int value = 0;
    const char* first = n.data();
    const char* last = n.data() + n.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}
}  // namespace

NPCBehaviourType* NPCBehaviour::GetBehaviouType() const {
    return NPC_BehaviourType.Get();
}
NPCStateManager* NPCBehaviour::GetStateMachine() const {
    return NPC_State.Get();
}
NPCAnimator* NPCBehaviour::GetAnimator() const {
    return NPC_Anim.Get();
}
NPCMovement* NPCBehaviour::GetNPCMovement() const {
    return NPC_Mover.Get();
}

std::string NPCBehaviour::TemplateName() const {
    return gameObject() ? gameObject()->name : std::string("(no object)");
}

void NPCBehaviour::SetState(NPCStates state) {
    if (NPCStateManager* machine = NPC_State.Get()) machine->ChangeNPCState(state);
}

void NPCBehaviour::InitializeNPCBehaviour() {
    engine::GameObject* go = gameObject();
    if (!go) return;

    // Model variants, first pass: hide every variant but the one of this upgrade level. A name
    // that is not a number is a template fault: that element is left as it is.
    std::vector<std::optional<int>> numbers(Levels.size());
    for (size_t i = 0; i < Levels.size(); ++i) {
        engine::GameObject* variant = Levels[i].Get();
        if (!variant) continue;
        numbers[i] = VariantNumber(*variant);
        if (!numbers[i]) {
            engine::Debug::LogError("Unit template \"" + TemplateName() + "\": model variant \"" +
                                    variant->name +
                                    "\" is not named by an upgrade number; it is kept.");
            continue;
        }
        if (*numbers[i] != UpgradeId) variant->SetActive(false);
    }

    // Companions, then their own initialisation.
    NPC_State = go->GetComponent<NPCStateManager>();
    NPC_Anim = go->GetComponent<NPCAnimator>();
    NPC_Mover = go->GetComponent<NPCMovement>();
    NPC_Weapon = go->GetComponent<NPCWeapon>();
    if (!NPC_State || !NPC_Anim || !NPC_Mover || !NPC_Weapon)
        engine::Debug::LogError("Unit template \"" + TemplateName() +
                                "\" lacks one of NPCStateManager, NPCAnimator, NPCMovement, "
                                "NPCWeapon on its root; the unit will not behave fully.");
    if (NPC_Weapon) NPC_Weapon->Init(this);
    if (NPC_Anim) NPC_Anim->Init();
    if (NPC_Mover) NPC_Mover->Init();

    ID = static_cast<int>(go->GetInstanceID());

    NPC_Events = go->GetComponent<NPCEvents>();
    NPC_BehaviourType = go->GetComponent<NPCBehaviourType>();
    if (!NPC_Events || !NPC_BehaviourType)
        engine::Debug::LogError("Unit template \"" + TemplateName() +
                                "\" lacks NPCEvents or NPCBehaviourType on its root.");

    // From here on the unit is in its team's registry and can be targeted, before any battle.
    ChangeLookAtTargetAccordingToObjectAndAssigning(*go);

    // Model variants, second pass: the hidden variants go for good.
    for (size_t i = 0; i < Levels.size(); ++i) {
        engine::GameObject* variant = Levels[i].Get();
        if (variant && numbers[i] && *numbers[i] != UpgradeId) engine::Destroy(variant);
    }

    // Facing: team A looks along +z, team B back along -z.
    if (Team == NPCTeams::TeamA)
        go->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    else if (Team == NPCTeams::TeamB)
        go->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});

    Source = FindAudioSource(*go);

    const float moveSpeed = NPC_Mover ? NPC_Mover->MoveSpeed : 0.0f;
    speed = moveSpeed;
    retreatdelay = AttackDelay + 2.0f;
    strafespeed = moveSpeed * 0.5f;

    engine::Vector3 size{0.0f};
    const bool needsRenderer = UpdateAttackRangeBaseOnRenderer || ShowBloodOnGround;
    const bool hasSize = needsRenderer && RendererWorldSize(Rend, size);
    if (needsRenderer && !hasSize)
        engine::Debug::LogError("Unit template \"" + TemplateName() +
                                "\" derives values from its renderer but has no Rend; the range "
                                "and blood size stay as set.");
    if (UpdateAttackRangeBaseOnRenderer && hasSize)
        AttackRange = (size.x * size.x + size.y * size.y + size.z * size.z) - Offset;

    AttackTime = AttackDelay;

    if (ShowBloodOnGround && hasSize) {
        const float m = engine::V3::Distance(size, engine::Vec3::zero) / 6.4f;
        ScaleNew = {m, 1.0f, m};
    }

    StartRoutine(StartShooting());

    if (DamageIndicator* indicator = go->GetComponentInChildren<DamageIndicator>())
        indicator->gameObject()->SetActive(false);
    else
        engine::Debug::LogError("Unit template \"" + TemplateName() +
                                "\" has no child with a DamageIndicator.");

    // Once per unit, after any renderer derivation: ranges are compared with squared distances.
    AttackRange = AttackRange * 0.5f;
}

void NPCBehaviour::ChangeLookAtTargetAccordingToObjectAndAssigning(engine::GameObject& self) {
    Self = self.transform();
    UnitRegistry* manager = UnitRegistry::Current();
    if (!manager) {
        engine::Debug::LogError("Unit \"" + TemplateName() +
                                "\" initialised without a battle manager in the scene; it is not "
                                "registered and cannot be targeted.");
        return;
    }
    manager->AddToNPCList(Team, this, Self.Get());
}

void NPCBehaviour::OnStart() {
    // The badge shows the upgrade id the hand-over brings, so the hand-over comes first here too
    // (it acts once, whichever of this record and the state machine starts first).
    if (engine::GameObject* go = gameObject()) {
        std::vector<NPCStatHandOver*> handOvers;
        go->GetComponents<NPCStatHandOver>(handOvers);
        for (NPCStatHandOver* h : handOvers) h->ApplyHandOver();
    }
    SetUpBadge();
}

void NPCBehaviour::SetUpBadge() {
    engine::GameObject* go = gameObject();
    HUD = go ? go->GetComponentInChildren<UnitBadge>() : nullptr;
    UnitBadge* badge = HUD.Get();
    if (!badge) return;
    badge->UpgradeNumberFromBehaviour = UpgradeId;
    badge->BGfromSprite = HUDBG;
    badge->SetBackgroundColour(HUDBGColor);
    badge->SetNumberColour(HUDTextColor);
    badge->UpdateInfo();
}

engine::Routine NPCBehaviour::StartShooting() {
    if (DontShoot) {
        co_await engine::NextFrame();
        co_return;
    }
    // Ends with the record: the engine drops a behaviour's routines when it is destroyed.
    for (;;) {
        if (TargetAI_T && NPC_Weapon) NPC_Weapon->FireProjectileWeaponSequencial();
        co_await engine::WaitForSeconds(engine::Random::Range(MinDelay, MaxDelay));
    }
}

void NPCBehaviour::PlayStrikeClip(bool randomVolume) {
    if (!Clip) return;
    PlayClipOnce(Source, Clip, randomVolume ? engine::Random::Range(0.3f, 0.8f) : -1.0f);
}

}  // namespace game
