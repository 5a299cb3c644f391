#include "content/UnitTemplates.h"

#include "content/UnitBadge.h"
#include "content/UnitNavigation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/battle/DamageIndicator.h"
#include "game/battle/DestroyObject.h"
#include "game/battle/NPCWeapon.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"

namespace game {

void BuildUnit(engine::GameObject& root, const UnitTemplateDesc& desc) {
    // Engine parts first: the unit's own components find them at initialisation.
    AddUnitNavigation(root, desc);
    auto* audio = root.AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    auto* body = root.AddComponent<engine::CapsuleCollider>();
    const bool rider = desc.Role == UnitRole::Rider;
    body->SetRadius(rider ? 0.6f : 0.4f);
    body->SetHeight(rider ? 2.6f : 2.0f);
    body->SetCenter({0.0f, rider ? 1.3f : 1.0f, 0.0f});

    auto* unit = root.AddComponent<game::NPCBehaviour>();
    auto* type = root.AddComponent<game::NPCBehaviourType>();
    root.AddComponent<game::NPCEvents>();
    root.AddComponent<game::NPCAnimator>();
    auto* mover = root.AddComponent<game::NPCMovement>();
    game::NPCWeapon* weapon =
        desc.MakeWeapon ? desc.MakeWeapon(root) : root.AddComponent<game::NPCWeapon>();
    root.AddComponent<game::NPCStateManager>();

    unit->Health = desc.Health;
    unit->Damage = desc.Damage;
    unit->AttackRange = desc.AttackRange;
    unit->AttackDelay = desc.AttackDelay;
    unit->AttackerAngle = desc.AttackerAngle;
    unit->lookAtSpeed = desc.lookAtSpeed;
    unit->DontShoot = desc.DontShoot;
    unit->MinDelay = desc.MinDelay;
    unit->MaxDelay = desc.MaxDelay;
    unit->ShowBloodOnGround = desc.ShowBloodOnGround;
    unit->HUDBGColor = desc.Look.Uniform;
    unit->HUDTextColor = desc.Look.Cap;
    mover->MoveSpeed = desc.MoveSpeed;
    weapon->Weapon = desc.Weapon;
    type->Type = desc.Type;
    type->DeadEffect = desc.Death;
    type->RetreatPointOffset = desc.RetreatPointOffset;

    // Model: a rider sits on its mount.
    const SoldierGear gear = desc.Role == UnitRole::Shooter ? SoldierGear::Gun
                             : desc.Role == UnitRole::Rider ? SoldierGear::Baton
                                                            : SoldierGear::Fists;
    if (rider) BuildPrimitiveMount(*root.transform(), desc.Look, desc.WheeledMount);
    SoldierModel model =
        BuildPrimitiveSoldier(*root.transform(), desc.Look, gear, rider ? 0.55f : 0.0f);
    unit->Rend = model.Uniform;
    // A rider is thrown off its mount when it dies.
    if (rider) type->ChildThrowing = model.Model;
    for (engine::GameObject* variant : model.Levels) unit->Levels.emplace_back(variant);
    engine::GameObject* hit = engine::GameObject::Create("HitPoint", root.transform());
    hit->transform()->SetLocalPosition({0.0f, rider ? 2.0f : 1.3f, 0.0f});
    type->HitPoint = hit->transform();
    type->EffectPoint = hit;

    engine::GameObject* numbers = engine::GameObject::Create("DamageNumbers", root.transform());
    numbers->transform()->SetLocalPosition({0.0f, 2.6f, 0.0f});
    numbers->AddComponent<game::DamageIndicator>();

    AddUnitBadge(*root.transform(), rider ? 3.2f : 2.35f);
}

engine::Template RegisterUnitTemplate(const UnitTemplateDesc& desc) {
    return engine::Templates::Register(desc.Name,
                                       [desc](engine::GameObject& root) { BuildUnit(root, desc); });
}

void RegisterDemoUnitTemplates() {
    struct Faction {
        const char* Prefix;
        FactionLook Look;
        bool Wheels;
    };
    for (const Faction& f :
         {Faction{"police_", PoliceLook(), false}, Faction{"mob_", MobLook(), true}}) {
        UnitTemplateDesc brawler;
        brawler.Name = std::string(f.Prefix) + "brawler";
        brawler.Look = f.Look;
        brawler.Role = UnitRole::Melee;
        brawler.Health = 120.0f;
        brawler.Damage = 6.0f;
        brawler.AttackRange = 8.0f;  // strikes within 2 units
        brawler.AttackDelay = 10.0f;
        brawler.MoveSpeed = 3.5f;
        RegisterUnitTemplate(brawler);

        UnitTemplateDesc gunner;
        gunner.Name = std::string(f.Prefix) + "handgunner";
        gunner.Look = f.Look;
        gunner.Role = UnitRole::Shooter;
        gunner.Type = game::NPCTypes::Ranged;
        gunner.Weapon = game::NPCWeapons::PROJECTILE;
        gunner.Health = 80.0f;
        gunner.Damage = 8.0f;
        gunner.AttackRange = 450.0f;  // shoots within 15 units
        gunner.AttackDelay = 20.0f;
        gunner.MoveSpeed = 3.0f;
        RegisterUnitTemplate(gunner);

        UnitTemplateDesc rider;
        rider.Name = std::string(f.Prefix) + "rider";
        rider.Look = f.Look;
        rider.Role = UnitRole::Rider;
        rider.WheeledMount = f.Wheels;
        rider.Type = game::NPCTypes::Cavalry;
        rider.Weapon = game::NPCWeapons::MELEE;
        rider.Death = game::DeadType::ByThrowingChild;
        rider.Health = 150.0f;
        rider.Damage = 15.0f;
        rider.AttackRange = 12.0f;  // strikes within about 2.4 units
        rider.AttackDelay = 8.0f;
        rider.MoveSpeed = 7.0f;
        rider.AgentRadius = 0.7f;
        RegisterUnitTemplate(rider);
    }
    engine::Templates::Register("retreat_marker", [](engine::GameObject& root) {
        root.AddComponent<game::DestroyObject>();
    });
}

}  // namespace game
