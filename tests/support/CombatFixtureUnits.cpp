/*
 * Builds the roster of combat units that the test fixtures spawn and registers each one as a
 * template for both teams. A small factory per unit fills in a description and, where needed, a
 * callback for weapon and death set-up. RegisterCombatTemplates copies both into a builder, which
 * runs the shared BuildUnit first and the callback last, because the callback works on components
 * and children that must already be there. Tests then fetch a unit by bare name and team through
 * CombatUnitTemplate, which derives the same prefixed template name that registration used.
 */
#include "tests/support/CombatFixtureUnits.h"

#include <functional>

#include "content/CombatSounds.h"
#include "content/Effects.h"
#include "content/PrimitiveSoldier.h"
#include "content/UnitParts.h"
#include "content/UnitTemplates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCWeapon.h"
#include "game/units/ProjectileWeapon.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/vehicles/CarrierHandOver.h"

namespace game {

using engine::GameObject;

namespace {

// What a demo unit adds to the shared unit build: its weapon set-up and its death extras.
struct CombatUnit {
    // Bare name without team, such as "sword". It is both what CombatUnitNames reports and the
    // stem that TemplateName prefixes, so it has to be unique in the roster.
    std::string Name;
    // Shared by both teams. Name, Look and WheeledMount are overwritten on a per-team copy at
    // registration, so setting them in a factory has no lasting effect.
    UnitTemplateDesc Desc;
    // Runs on the freshly built root after BuildUnit. It may be empty, as for the sword and most
    // vehicles, so the caller tests it before calling.
    std::function<void(GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour& unit,
                       game::NPCBehaviourType& kind)>
        Extras;
};

// Sets up a single-muzzle gun through the plain projectile fields of the weapon. The template
// lookups happen when a unit is built, not when its factory runs, because the factories call this
// only from inside Extras.
void ProjectileGun(game::NPCWeapon& weapon, GameObject& root, const char* bullet, float speed,
                   float originOffset) {
    weapon.BulletTemplate = engine::Templates::Find(bullet);
    weapon.spark = engine::Templates::Find(kMuzzleFlashTemplate);
    weapon.ProjectileSpeed = speed;
    weapon.OriginOffset = originOffset;
    // One transform serves as both projectile and spark origin, so the flash appears where the
    // shot starts. Moving this point moves it for every unit that uses this helper.
    engine::Transform* muzzle = Muzzle(root, "Muzzle", {0.38f, 1.35f, 0.7f});
    weapon.ProjectileOrigin.emplace_back(muzzle);
    weapon.SparkOrigin.emplace_back(muzzle);
    root.AddComponent<game::ProjectileWeapon>();
}

CombatUnit Sword() {
    CombatUnit u{"sword", {}, {}};
    u.Desc.Role = UnitRole::Melee;
    u.Desc.Health = 300.0f;
    u.Desc.Damage = 10.0f;
    // AttackRange is not a plain distance: the distances noted in this file all fit a value of
    // twice the distance squared. Here 2 * 2 * 2 = 8, and the rifleman's 20 units give 2 * 20 * 20
    // = 800. Doubling the reach therefore means four times the value.
    u.Desc.AttackRange = 8.0f;  // strikes within 2 units
    u.Desc.AttackDelay = 10.0f;
    u.Desc.MoveSpeed = 3.5f;
    // The death type and the set-up in Extras go together: the ByRagdoll units call AddRagdoll,
    // the replacing ones call AddReplacement, and the throwing one sets ChildThrowing. This type
    // needs none of these, so the sword has no Extras.
    u.Desc.Death = game::DeadType::ByAnimation;
    return u;
}

CombatUnit Rifleman() {
    CombatUnit u{"rifleman", {}, {}};
    u.Desc.Role = UnitRole::Shooter;
    u.Desc.Type = game::NPCTypes::Ranged;
    u.Desc.Weapon = game::NPCWeapons::PROJECTILE;
    u.Desc.Health = 200.0f;
    u.Desc.Damage = 40.0f;
    u.Desc.AttackRange = 800.0f;  // shoots within 20 units
    u.Desc.AttackDelay = 30.0f;
    u.Desc.MoveSpeed = 3.0f;
    u.Desc.Death = game::DeadType::ByRagdoll;
    u.Extras = [](GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour&,
                  game::NPCBehaviourType& kind) {
        ProjectileGun(weapon, root, kBulletTemplate, 40.0f, 0.0f);
        AddRagdoll(root, kind);
    };
    return u;
}

CombatUnit Smg() {
    CombatUnit u{"smg", {}, {}};
    u.Desc.Role = UnitRole::Shooter;
    u.Desc.Type = game::NPCTypes::Ranged;
    // This weapon kind goes with the Sequencial fields filled in below, which are separate from
    // the ones ProjectileGun sets. That is why this unit does its own set-up instead of calling
    // the helper.
    u.Desc.Weapon = game::NPCWeapons::SEQUENCIAL;
    u.Desc.Health = 220.0f;
    u.Desc.Damage = 4.0f;
    u.Desc.AttackRange = 450.0f;  // 15 units
    u.Desc.AttackDelay = 20.0f;
    u.Desc.MoveSpeed = 3.2f;
    u.Desc.DontShoot = false;  // also bursts on its own while it has a target
    u.Desc.MinDelay = 0.6f;
    u.Desc.MaxDelay = 1.6f;
    u.Desc.Death = game::DeadType::ByAnimation;
    u.Extras = [](GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour&,
                  game::NPCBehaviourType&) {
        weapon.SequencialBulletTemplate = engine::Templates::Find(kSmgBulletTemplate);
        weapon.Sequencialspark = engine::Templates::Find(kMuzzleFlashTemplate);
        weapon.SequencialShootingDelay = 0.12f;
        weapon.ProjectileSpeed = 35.0f;
        for (int i = 0; i < 3; ++i) {
            // Three muzzles side by side at x = 0.30, 0.38 and 0.46; the middle one matches the
            // single muzzle of ProjectileGun.
            const float x = 0.30f + 0.08f * static_cast<float>(i);
            engine::Transform* muzzle = Muzzle(root, "Muzzle", {x, 1.35f, 0.7f});
            // Both lists grow together, so the same index means the same muzzle in each.
            weapon.SequencialProjectileOrigin.emplace_back(muzzle);
            weapon.SequencialSparkOrigin.emplace_back(muzzle);
        }
        root.AddComponent<game::ProjectileWeapon>();
    };
    return u;
}

CombatUnit Rocket() {
    CombatUnit u{"rocket", {}, {}};
    u.Desc.Role = UnitRole::Shooter;
    u.Desc.Type = game::NPCTypes::Ranged;
    u.Desc.Weapon = game::NPCWeapons::PROJECTILE;
    u.Desc.Health = 200.0f;
    u.Desc.Damage = 40.0f;
    u.Desc.AttackRange = 900.0f;  // about 21 units
    u.Desc.AttackDelay = 60.0f;
    u.Desc.MoveSpeed = 2.8f;
    u.Desc.Death = game::DeadType::ByRagdoll;
    u.Extras = [](GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour&,
                  game::NPCBehaviourType& kind) {
        // A soft push out of the tube; the rocket's own motor does the rest.
        ProjectileGun(weapon, root, kRocketTemplate, 3.0f, 0.05f);
        AddRagdoll(root, kind);
    };
    return u;
}

CombatUnit Grenadier() {
    CombatUnit u{"grenadier", {}, {}};
    u.Desc.Role = UnitRole::Shooter;
    u.Desc.Type = game::NPCTypes::Ranged;
    u.Desc.Weapon = game::NPCWeapons::PROJECTILE;
    u.Desc.Health = 220.0f;
    u.Desc.Damage = 14.0f;
    u.Desc.AttackRange = 450.0f;  // 15 units
    u.Desc.AttackDelay = 30.0f;
    u.Desc.MoveSpeed = 3.0f;
    u.Desc.Death = game::DeadType::ByAnimation;
    u.Extras = [](GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour& unit,
                  game::NPCBehaviourType&) {
        ProjectileGun(weapon, root, kBulletTemplate, 40.0f, 0.0f);
        // Bomb throwing is split over two components: the permission sits on the behaviour, while
        // the bomb template, origin and force sit on the weapon.
        unit.canthrowBomb = true;
        weapon.bomb = engine::Templates::Find(kBombTemplate);
        // The throwing hand is at x = -0.38, mirrored from the gun muzzle at x = 0.38.
        weapon.BombOrigin = Muzzle(root, "BombHand", {-0.38f, 1.6f, 0.3f});
        weapon.bombForce = 12.0f;
        weapon.bombOriginOffset = 10.0f;
    };
    return u;
}

CombatUnit Laser() {
    CombatUnit u{"laser", {}, {}};
    u.Desc.Role = UnitRole::Shooter;
    u.Desc.Type = game::NPCTypes::Ranged;
    u.Desc.Weapon = game::NPCWeapons::PROJECTILE;
    u.Desc.Health = 240.0f;
    u.Desc.Damage = 5.0f;
    u.Desc.AttackRange = 600.0f;  // about 17 units
    u.Desc.AttackDelay = 8.0f;
    u.Desc.MoveSpeed = 3.0f;
    u.Desc.Death = game::DeadType::ByAnimationAndReplacingChild;
    u.Extras = [](GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour&,
                  game::NPCBehaviourType& kind) {
        // With a speed of zero the weapon gives the beam no launch velocity.
        ProjectileGun(weapon, root, kBeamTemplate, 0.0f, 0.0f);
        // The beam leaves from the emitter on the gun.
        GameObject* emitter = GameObject::Create("Emitter", root.transform());
        emitter->transform()->SetLocalPosition({0.38f, 1.35f, 0.75f});
        // The emitter is a child of its own, 0.05 ahead of the muzzle at z = 0.7, and is the child
        // handed to the death set-up. The weapon's origin lists keep the muzzle from
        // ProjectileGun.
        kind.ChildThrowing = emitter;
        AddReplacement(root, kind, false);
    };
    return u;
}

CombatUnit Rider() {
    CombatUnit u{"rider", {}, {}};
    u.Desc.Role = UnitRole::Rider;
    u.Desc.Type = game::NPCTypes::Cavalry;
    u.Desc.Weapon = game::NPCWeapons::MELEE;
    u.Desc.Health = 400.0f;
    u.Desc.Damage = 25.0f;
    u.Desc.AttackRange = 12.0f;  // about 2.4 units
    u.Desc.AttackDelay = 12.0f;
    u.Desc.MoveSpeed = 7.0f;
    u.Desc.AgentRadius = 0.7f;
    u.Desc.Death = game::DeadType::ByThrowingChild;
    u.Extras = [](GameObject& root, game::NPCWeapon&, game::NPCBehaviour&,
                  game::NPCBehaviourType& kind) {
        // A lance ahead of the mount: contact damage to the first enemy it touches, armed
        // again on every attack tick.
        GameObject* lance = GameObject::Create("Lance", root.transform());
        lance->transform()->SetLocalPosition({0.3f, 1.6f, 1.4f});
        auto* tip = lance->AddComponent<engine::BoxCollider>();
        tip->SetSize({0.3f, 0.3f, 1.2f});
        tip->SetIsTrigger(true);
        auto* contact = lance->AddComponent<game::NPCMeleeWeaponAttack>();
        // Separate from the 25 damage in the description, so changing one leaves the other as it
        // was.
        contact->Damage = 10.0f;
        // The listener keeps a Ref instead of a raw pointer and checks it on each call, so an
        // attack after the lance's collider is gone does nothing.
        engine::Ref<engine::Collider> tipRef = tip;
        if (auto* events = root.GetComponent<game::NPCEvents>()) {
            events->OnStartAttacking.AddListener([tipRef] {
                if (engine::Collider* c = tipRef.Get()) c->SetEnabled(true);
            });
        }
        // Relies on BuildUnit having made a child called "Model"; the whole model is what this
        // death type gets as its child.
        kind.ChildThrowing = FindBelow(root, "Model");
    };
    return u;
}

CombatUnit Giant() {
    CombatUnit u{"giant", {}, {}};
    u.Desc.Role = UnitRole::Melee;
    u.Desc.Type = game::NPCTypes::Melee;
    u.Desc.Health = 1500.0f;
    u.Desc.Damage = 60.0f;
    u.Desc.AttackRange = 18.0f;  // 3 units
    u.Desc.AttackDelay = 30.0f;
    u.Desc.MoveSpeed = 2.2f;
    u.Desc.AgentRadius = 0.8f;
    u.Desc.Death = game::DeadType::ByRagdoll;
    u.Extras = [](GameObject& root, game::NPCWeapon&, game::NPCBehaviour&,
                  game::NPCBehaviourType& kind) {
        // The weapon lives on the root: the root carries the name that makes it shake.
        root.name = "Giant";
        kind.Era = game::NPCEra::Giant;
        if (GameObject* model = FindBelow(root, "Model"))
            model->transform()->SetLocalScale({1.7f, 1.7f, 1.7f});
        // The scale above applies to the model only, so the capsule on the root is sized by hand.
        // Its centre is half its height, 3.4 / 2 = 1.7, which puts the bottom at y = 0, level with
        // the root. Change height and centre together.
        if (auto* capsule = root.GetComponent<engine::CapsuleCollider>()) {
            capsule->SetRadius(0.7f);
            capsule->SetHeight(3.4f);
            capsule->SetCenter({0.0f, 1.7f, 0.0f});
        }
        AddRagdoll(root, kind);
    };
    return u;
}

CombatUnit Kamikaze() {
    CombatUnit u{"kamikaze", {}, {}};
    u.Desc.Role = UnitRole::Shooter;
    u.Desc.Type = game::NPCTypes::Ranged;
    u.Desc.Weapon = game::NPCWeapons::PROJECTILE;
    u.Desc.Health = 150.0f;
    u.Desc.Damage = 120.0f;
    u.Desc.AttackRange = 200.0f;  // 10 units
    u.Desc.AttackDelay = 2.0f;
    u.Desc.MoveSpeed = 4.0f;
    u.Desc.Death = game::DeadType::ByReplacingObject;
    u.Extras = [](GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour&,
                  game::NPCBehaviourType& kind) {
        kind.Era = game::NPCEra::Kamikaze;
        ProjectileGun(weapon, root, kShellTemplate, 25.0f, 0.0f);
        AddReplacement(root, kind, true);
    };
    return u;
}

// A fixture truck's drones: the stats of the catalogue's Patrol Drone at the time the fixture
// was written, set on the template.
void GiveDronesFixtureStats(GameObject& root) {
    root.VisitHierarchy(true, [](const GameObject& seen) {
        // The visitor hands out const references, but the hierarchy belongs to the non-const root
        // passed in, and the stats have to be written.
        auto& go = const_cast<GameObject&>(seen);
        auto* carried = go.GetComponent<game::CarrierHandOver>();
        auto* unit = go.GetComponent<game::NPCBehaviour>();
        // Both components are required. The truck's own root has an NPCBehaviour too, so testing
        // for that alone could not tell truck from drone and would cut its health from 2200 to
        // 160.
        if (!carried || !unit) return true;
        carried->StatsFromCatalogue = false;
        unit->Health = 160.0f;
        unit->Damage = 18.0f;
        unit->AttackRange = 200.0f;  // 10 units, height included
        unit->AttackDelay = 8.0f;
        if (auto* mover = go.GetComponent<game::NPCMovement>()) mover->MoveSpeed = 6.0f;
        return true;
    });
}

// The vehicles: their model, wheels, turret, flight and pads come with their description; the
// stats are the fixture's. The truck's drones keep the fixture's drone stats: a fixture truck is
// no catalogue character to take them from.
CombatUnit Vehicle(VehicleKind kind) {
    // PoliceLook only fills the parameter here; registration replaces Desc.Look for each team.
    CombatUnit u{VehicleName(kind), VehicleDesc(kind, PoliceLook()), {}};
    UnitTemplateDesc& d = u.Desc;
    // Overrides just these five stats; everything else stays as VehicleDesc returned it.
    switch (kind) {
        case VehicleKind::PatrolCar:
            d.Health = 700.0f;
            d.Damage = 30.0f;
            d.AttackRange = 300.0f;  // about 12 units
            d.AttackDelay = 12.0f;
            d.MoveSpeed = 6.5f;
            break;
        case VehicleKind::ArmoredVan:
            d.Health = 1600.0f;
            d.Damage = 35.0f;
            d.AttackRange = 400.0f;  // about 14 units
            d.AttackDelay = 18.0f;
            d.MoveSpeed = 4.0f;
            break;
        case VehicleKind::Gunship:
            d.Health = 1400.0f;
            d.Damage = 6.0f;
            d.AttackRange = 900.0f;  // about 21 units, height included
            d.AttackDelay = 10.0f;
            d.MoveSpeed = 5.0f;
            break;
        case VehicleKind::CommandTruck:
            d.Health = 2200.0f;
            d.Damage = 30.0f;
            d.AttackRange = 500.0f;  // about 16 units
            d.AttackDelay = 20.0f;
            d.MoveSpeed = 3.0f;
            u.Extras = [](GameObject& root, game::NPCWeapon&, game::NPCBehaviour&,
                          game::NPCBehaviourType&) { GiveDronesFixtureStats(root); };
            break;
        // Keeps the stats from VehicleDesc. CombatUnits does not list this kind, so no drone
        // template of its own is registered here.
        case VehicleKind::PatrolDrone:
            break;
    }
    return u;
}

// Builds the whole roster anew on each call: nine soldiers, then four vehicles. This order is also
// the order of CombatUnitNames.
std::vector<CombatUnit> CombatUnits() {
    std::vector<CombatUnit> units = {Sword(), Rifleman(), Smg(),   Rocket(),  Grenadier(),
                                     Laser(), Rider(),    Giant(), Kamikaze()};
    for (VehicleKind kind : {VehicleKind::PatrolCar, VehicleKind::ArmoredVan, VehicleKind::Gunship,
                             VehicleKind::CommandTruck})
        units.push_back(Vehicle(kind));
    return units;
}

// The fixtures carry a "test_" prefix: the catalogue's own characters use the plain faction names.
std::string TemplateName(const std::string& unitName, game::NPCTeams team) {
    // Any team other than TeamA gets the mob prefix. For example, "sword" becomes
    // "test_police_sword" or "test_mob_sword".
    return (team == game::NPCTeams::TeamA ? "test_police_" : "test_mob_") + unitName;
}

}  // namespace

const std::vector<std::string>& CombatUnitNames() {
    // Built once on first use and kept for the rest of the program, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const CombatUnit& u : CombatUnits()) out.push_back(u.Name);
        return out;
    }();
    return names;
}

// Checks the name against the roster first, so an unknown name yields an empty Template without a
// lookup. A known name still needs RegisterCombatTemplates to have run.
engine::Template CombatUnitTemplate(const std::string& unitName, game::NPCTeams team) {
    for (const std::string& name : CombatUnitNames())
        if (name == unitName) return engine::Templates::Find(TemplateName(unitName, team));
    return {};
}

// Registers 13 units for two teams, 26 templates in all, after the effect templates. A unit added
// to CombatUnits is picked up here and in CombatUnitNames without further changes.
void RegisterCombatTemplates() {
    RegisterCombatEffectTemplates();
    for (const CombatUnit& unit : CombatUnits()) {
        for (game::NPCTeams team : {game::NPCTeams::TeamA, game::NPCTeams::TeamB}) {
            UnitTemplateDesc desc = unit.Desc;
            desc.Name = TemplateName(unit.Name, team);
            desc.Look = team == game::NPCTeams::TeamA ? PoliceLook() : MobLook();
            // Set for every TeamB unit, not just the rider.
            desc.WheeledMount = team == game::NPCTeams::TeamB;
            auto extras = unit.Extras;
            // Captures copies, because the builder can run long after this function returns, when
            // the roster it loops over no longer exists.
            engine::Templates::Register(desc.Name, [desc, extras](GameObject& root) {
                BuildUnit(root, desc);
                auto* weapon = root.GetComponent<game::NPCWeapon>();
                auto* record = root.GetComponent<game::NPCBehaviour>();
                auto* kind = root.GetComponent<game::NPCBehaviourType>();
                // A root lacking any of the three components stays as BuildUnit left it, without
                // effects or extras. Past this point Extras can take them by reference.
                if (!weapon || !record || !kind) return;
                record->DamageTemplate = engine::Templates::Find(kDamageNumberTemplate);
                kind->BloodEffect = engine::Templates::Find(kHitEffectTemplate);
                kind->Particle = engine::Templates::Find(kDeathPuffTemplate);
                // Runs last, so a unit's own set-up can override the shared effects assigned
                // above.
                if (extras) extras(root, *weapon, *record, *kind);
            });
        }
    }
}

}  // namespace game
