/*
 * Puts a complete unit together on a bare root object from one description and registers that
 * recipe as a template. Components go onto the root first, then the description's values are
 * copied into them, and after that the model, hit point, damage numbers and badge are hung below.
 * The optional hooks fit into this order: MakeWeapon and BuildModel replace a standard step, while
 * Finish adds to the finished unit.
 */
#include "content/UnitTemplates.h"

#include "content/CombatSounds.h"

#include "content/UnitBadge.h"
#include "content/UnitNavigation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/units/DamageIndicator.h"
#include "game/units/DestroyObject.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "game/units/NPCWeapon.h"

namespace game {

void BuildUnit(engine::GameObject& root, const UnitTemplateDesc& desc) {
    // Engine parts first: the unit's own components find them at initialisation.
    AddUnitNavigation(root, desc);
    auto* audio = root.AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    MakeUnitSourceSpatial(*audio);
    auto* body = root.AddComponent<engine::CapsuleCollider>();
    const bool rider = desc.Role == UnitRole::Rider;
    // The centre lies at half the height (2.6 / 2 = 1.3 for a rider, 2.0 / 2 = 1.0 on foot), so
    // the capsule stands on the root's origin. Change height and centre together.
    body->SetRadius(rider ? 0.6f : 0.4f);
    body->SetHeight(rider ? 2.6f : 2.0f);
    body->SetCenter({0.0f, rider ? 1.3f : 1.0f, 0.0f});

    auto* unit = root.AddComponent<game::NPCBehaviour>();
    auto* type = root.AddComponent<game::NPCBehaviourType>();
    root.AddComponent<game::NPCEvents>();
    root.AddComponent<game::NPCAnimator>();
    auto* mover = root.AddComponent<game::NPCMovement>();
    // A MakeWeapon hook has to return a real component: the pointer is written through below
    // without a null check.
    game::NPCWeapon* weapon =
        desc.MakeWeapon ? desc.MakeWeapon(root) : root.AddComponent<game::NPCWeapon>();
    root.AddComponent<game::NPCStateManager>();

    if (desc.WriteStats) {
        unit->Health = desc.Health;
        unit->Damage = desc.Damage;
        unit->AttackRange = desc.AttackRange;
        unit->AttackDelay = desc.AttackDelay;
        mover->MoveSpeed = desc.MoveSpeed;
    }
    unit->AttackerAngle = desc.AttackerAngle;
    unit->lookAtSpeed = desc.lookAtSpeed;
    unit->DontShoot = desc.DontShoot;
    unit->MinDelay = desc.MinDelay;
    unit->MaxDelay = desc.MaxDelay;
    unit->ShowBloodOnGround = desc.ShowBloodOnGround;
    unit->HUDBGColor = desc.Look.Uniform;
    unit->HUDTextColor = desc.Look.Cap;
    // Written after the hook has run, so desc.Weapon replaces any kind that MakeWeapon set itself.
    weapon->Weapon = desc.Weapon;
    type->Type = desc.Type;
    type->DeadEffect = desc.Death;
    type->RetreatPointOffset = desc.RetreatPointOffset;
    type->retreatCoolDown = desc.RetreatCoolDown;

    // Model: a rider sits on its mount.
    const SoldierGear gear = !desc.DefaultGear                ? SoldierGear::Fists
                             : desc.Role == UnitRole::Shooter ? SoldierGear::Gun
                             : desc.Role == UnitRole::Rider   ? SoldierGear::Baton
                                                              : SoldierGear::Fists;
    // DefaultGear makes a difference only for shooters and riders, since melee units get Fists
    // either way. A BuildModel hook is not handed the gear and has to read the description itself.
    SoldierModel model;
    if (desc.BuildModel) {
        model = desc.BuildModel(root, desc);
    } else {
        // The mount goes under the root, not under the soldier, so it is no part of the model that
        // ChildThrowing points at.
        if (rider) BuildPrimitiveMount(*root.transform(), desc.Look, desc.WheeledMount);
        model = BuildPrimitiveSoldier(*root.transform(), desc.Look, gear, rider ? 0.55f : 0.0f);
    }
    unit->Rend = model.Uniform;
    // A rider is thrown off its mount when it dies.
    if (rider) type->ChildThrowing = model.Model;
    for (engine::GameObject* variant : model.Levels) unit->Levels.emplace_back(variant);
    engine::GameObject* hit = engine::GameObject::Create("HitPoint", root.transform());
    hit->transform()->SetLocalPosition({0.0f, rider ? 2.0f : 1.3f, 0.0f});
    // Both fields name the same point, one as a transform and the other as an object.
    type->HitPoint = hit->transform();
    type->EffectPoint = hit;

    engine::GameObject* numbers = engine::GameObject::Create("DamageNumbers", root.transform());
    numbers->transform()->SetLocalPosition({0.0f, 2.6f, 0.0f});
    numbers->AddComponent<game::DamageIndicator>();

    // Zero or a negative height selects the default, which clears the top of the capsule: 3.2 over
    // 2.6 for a rider, 2.35 over 2.0 on foot.
    AddUnitBadge(*root.transform(), desc.BadgeHeight > 0.0f ? desc.BadgeHeight
                                    : rider                 ? 3.2f
                                                            : 2.35f);

    if (desc.Finish) desc.Finish(root, desc);
    // Drawn as one: culled whole, posed only when seen up close, one instance when far away.
    root.AddComponent<engine::DrawGroup>();
}

engine::Template RegisterUnitTemplate(const UnitTemplateDesc& desc) {
    // The description is captured by copy, so the caller's own may go away or change without
    // affecting the template.
    return engine::Templates::Register(desc.Name,
                                       [desc](engine::GameObject& root) { BuildUnit(root, desc); });
}

}  // namespace game
