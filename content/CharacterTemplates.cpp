#include "content/CharacterTemplates.h"

#include <mutex>

#include "content/CombatSounds.h"
#include "content/Effects.h"

#include "content/PrimitiveSoldier.h"
#include "content/ShotsAndEffects.h"
#include "content/UnitParts.h"
#include "content/UnitTemplates.h"
#include "content/VehicleTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/AttributesSetter.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCWeapon.h"
#include "game/units/ProjectileWeapon.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

// --- the table ------------------------------------------------------------------------------

const std::vector<CharacterDesc>& CharacterTable() {
    // Kept once read: the templates look their rows up by id for as long as the process runs.
    static std::vector<CharacterDesc> table;
    static std::mutex reading;
    const std::lock_guard<std::mutex> lock(reading);
    if (table.empty()) {
        CharacterLooksLoad load = LoadCharacterLooks();
        for (const std::string& p : load.Problems) engine::Debug::LogError(p);
        if (!load.Problems.empty())
            engine::Debug::LogError(std::string("assets/") + kCharacterLooksResource +
                                    ".json is refused; no character template is made");
        table = std::move(load.Rows);
    }
    return table;
}

const CharacterDesc* FindCharacterDesc(int id) {
    for (const CharacterDesc& d : CharacterTable())
        if (d.Id == id) return &d;
    return nullptr;
}

std::string CharacterTemplateName(const CharacterDesc& desc, TeamType faction) {
    return (faction == TeamType::USPolice ? "police_" : "mob_") + desc.Role;
}
std::string CharacterIconName(const CharacterDesc& desc, TeamType faction) {
    return "icon_" + CharacterTemplateName(desc, faction);
}
std::string CharacterMaterialName(const CharacterDesc& desc, TeamType faction) {
    return "mat_" + CharacterTemplateName(desc, faction);
}

namespace {

std::vector<std::function<void(GameObject&)>>& Hooks() {
    static std::vector<std::function<void(GameObject&)>> hooks;
    return hooks;
}

// --- animation: one controller per weapon class ---------------------------------------------

// Shooters hold their gun up and kick with each shot; throwers hurl on their second attack;
// riders sit their mount and lunge. Melee units use the engine's soldier controller.
std::shared_ptr<const engine::AnimatorController> ControllerFor(const CharacterDesc& d) {
    using engine::PoseKind;
    auto make = [](const char* name, PoseKind idle, PoseKind run, PoseKind walk, PoseKind attack,
                   PoseKind attack2) {
        if (auto found = engine::AnimatorControllers::Find(name)) return found;
        engine::AnimatorController c;
        c.Name = name;
        c.States = {
            {"Idle", idle, 2.0f, true, ""},
            {"Chase", run, 0.6f, true, ""},
            {"Walk", walk, 1.0f, true, ""},
            {"Attack", attack, 0.4f, false, "Idle"},
            {"Attack2", attack2, 0.5f, false, "Idle"},
            {"Damage", PoseKind::Flinch, 0.3f, false, "Idle"},
            {"Death", PoseKind::Fall, 0.8f, false, ""},
        };
        c.Triggers = {"Damage", "Death"};
        c.Transitions = {
            {"", "Damage", "Damage", {"Death"}, true},
            {"", "Death", "Death", {"Death"}, false},
        };
        return engine::AnimatorControllers::Register(std::move(c));
    };
    if (d.Mount != MountKind::None)
        return make("Rider", PoseKind::Ride, PoseKind::Ride, PoseKind::Ride, PoseKind::Thrust,
                    PoseKind::Strike);
    if (d.Type != NPCTypes::Ranged) return engine::AnimatorControllers::Soldier();
    if (d.ThrowsBombs || d.Era == NPCEra::Kamikaze)
        return make("Thrower", PoseKind::Aim, PoseKind::Run, PoseKind::Walk, PoseKind::Recoil,
                    PoseKind::Throw);
    return make("Shooter", PoseKind::Aim, PoseKind::Run, PoseKind::Walk, PoseKind::Recoil,
                PoseKind::Recoil);
}

// --- what they hold and wear ----------------------------------------------------------------

const Color kWood{0.55f, 0.38f, 0.20f, 1.0f};
const Color kSteel{0.70f, 0.72f, 0.75f, 1.0f};
const Color kOlive{0.30f, 0.36f, 0.22f, 1.0f};
const Color kWhite{0.97f, 0.97f, 0.97f, 1.0f};
const Color kDynamite{0.80f, 0.15f, 0.10f, 1.0f};
const Color kGold{0.95f, 0.78f, 0.20f, 1.0f};

// Held items ride the right arm and lie along it past the hand (the hand is 0.66 below the
// shoulder), so a gun points at the target in the aiming pose and a club follows the swing.
void AddHeldItem(Transform& arm, const CharacterDesc& d, const FactionLook& look) {
    const float hand = -0.66f;
    switch (d.Held) {
        case HeldItem::Fists:
            break;
        case HeldItem::Bat:
            Shape(arm, "Bat", PrimitiveType::Cylinder, {0.0f, hand - 0.4f, 0.05f},
                  {0.1f, 0.42f, 0.1f}, kWood);
            break;
        case HeldItem::Knife:
            Shape(arm, "Knife", PrimitiveType::Cube, {0.0f, hand - 0.18f, 0.04f},
                  {0.03f, 0.3f, 0.07f}, kSteel);
            break;
        case HeldItem::Baton:
            Shape(arm, "Baton", PrimitiveType::Cylinder, {0.0f, hand - 0.28f, 0.04f},
                  {0.06f, 0.3f, 0.06f}, look.Metal);
            break;
        case HeldItem::Hammer:
            Shape(arm, "Handle", PrimitiveType::Cylinder, {0.0f, hand - 0.45f, 0.0f},
                  {0.08f, 0.5f, 0.08f}, d.Marks & kMarkGold ? kGold : kWood);
            Shape(arm, "HammerHead", PrimitiveType::Cube, {0.0f, hand - 0.95f, 0.0f},
                  {0.26f, 0.22f, 0.42f}, look.Metal);
            break;
        case HeldItem::Handgun:
            Shape(arm, "Handgun", PrimitiveType::Cube, {0.0f, hand - 0.12f, 0.05f},
                  {0.07f, 0.24f, 0.1f}, look.Metal);
            break;
        case HeldItem::Rifle:
            Shape(arm, "Rifle", PrimitiveType::Cube, {0.0f, hand - 0.3f, 0.06f},
                  {0.07f, 1.0f, 0.1f}, look.Metal);
            Shape(arm, "Stock", PrimitiveType::Cube, {0.0f, hand + 0.18f, 0.06f},
                  {0.08f, 0.3f, 0.14f}, kWood);
            break;
        case HeldItem::Shotgun:
            Shape(arm, "Shotgun", PrimitiveType::Cube, {0.0f, hand - 0.25f, 0.06f},
                  {0.11f, 0.8f, 0.12f}, look.Metal);
            Shape(arm, "Pump", PrimitiveType::Cube, {0.0f, hand - 0.35f, 0.12f},
                  {0.12f, 0.2f, 0.1f}, kWood);
            break;
        case HeldItem::Smg: {
            ShapeBatch gun;  // one colour: one object
            gun.Add("Smg", PrimitiveType::Cube, {0.0f, hand - 0.15f, 0.06f}, {0.09f, 0.45f, 0.12f},
                    look.Metal);
            gun.Add("Magazine", PrimitiveType::Cube, {0.0f, hand - 0.1f, 0.16f},
                    {0.06f, 0.08f, 0.2f}, look.Metal);
            gun.Emit(arm);
            break;
        }
        case HeldItem::Taser:
            Shape(arm, "Taser", PrimitiveType::Cube, {0.0f, hand - 0.12f, 0.05f},
                  {0.08f, 0.26f, 0.11f}, Color{0.95f, 0.85f, 0.15f, 1.0f});
            Shape(arm, "Prongs", PrimitiveType::Cube, {0.0f, hand - 0.26f, 0.05f},
                  {0.09f, 0.03f, 0.09f}, Color{0.4f, 0.9f, 1.0f, 1.0f});
            break;
        case HeldItem::Launcher:
            Shape(arm, "Launcher", PrimitiveType::Cylinder, {0.0f, hand - 0.25f, 0.07f},
                  {0.18f, 0.3f, 0.18f}, kOlive);
            break;
        case HeldItem::Dynamite: {
            ShapeBatch bundle;
            for (float x : {-0.06f, 0.0f, 0.06f})
                bundle.Add("Stick", PrimitiveType::Cylinder, {x, hand - 0.1f, 0.08f},
                           {0.06f, 0.14f, 0.06f}, kDynamite);
            bundle.Emit(arm);
            break;
        }
        case HeldItem::Lance:
            // Couched: it lies forward from the hand whatever the arm does.
            Shape(arm, "Lance", PrimitiveType::Cylinder, {0.0f, hand, 0.9f}, {0.06f, 1.1f, 0.06f},
                  kWood)
                ->transform()
                ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            Shape(arm, "LanceTip", PrimitiveType::Cone, {0.0f, hand, 2.05f}, {0.12f, 0.25f, 0.12f},
                  kSteel)
                ->transform()
                ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            break;
    }
}

void AddMarks(GameObject& model, const CharacterDesc& d, const FactionLook& look, bool police) {
    GameObject* body = FindBelow(model, "Body");
    GameObject* armL = FindBelow(model, "ArmL");
    if (!body || !armL) return;
    Transform& chest = *body->transform();
    if (d.Marks & kMarkShield) {
        // A tall shield held out on the left: clear blue for the police, a steel sheet for the
        // mob, both with a stripe in the faction's accent.
        const Color face =
            police ? Color{0.55f, 0.75f, 0.95f, 0.75f} : Color{0.3f, 0.3f, 0.32f, 1.0f};
        Shape(*armL->transform(), "Shield", PrimitiveType::Cube, {-0.05f, -0.45f, 0.3f},
              {0.75f, 1.25f, 0.05f}, face);
        Shape(*armL->transform(), "ShieldStripe", PrimitiveType::Cube, {-0.05f, -0.2f, 0.33f},
              {0.76f, 0.1f, 0.02f}, police ? kWhite : look.Accent);
    }
    if (d.Marks & kMarkCross) {
        ShapeBatch crosses;  // front and back: one object
        for (float z : {0.2f, -0.2f}) {
            crosses.Add("Cross", PrimitiveType::Cube, {0.0f, 0.45f, z}, {0.1f, 0.34f, 0.03f},
                        kWhite);
            crosses.Add("Cross", PrimitiveType::Cube, {0.0f, 0.47f, z}, {0.3f, 0.1f, 0.03f},
                        kWhite);
        }
        crosses.Emit(chest);
    }
    if (d.Marks & kMarkBandolier) {
        Shape(chest, "Bandolier", PrimitiveType::Cube, {0.0f, 0.45f, 0.2f}, {0.1f, 0.85f, 0.04f},
              Color{0.35f, 0.25f, 0.15f, 1.0f})
            ->transform()
            ->SetLocalEulerAngles({0.0f, 0.0f, 38.0f});
        ShapeBatch grenades;  // the four on the strap: one object
        for (int i = 0; i < 4; ++i) {
            const float t = -0.27f + 0.18f * static_cast<float>(i);
            grenades.Add("Grenade", PrimitiveType::Sphere, {-t * 0.62f, 0.45f + t * 0.79f, 0.24f},
                         {0.11f, 0.11f, 0.11f}, kOlive);
        }
        grenades.Emit(chest);
    }
    if (d.Marks & kMarkRocketTube) {
        Shape(chest, "RocketTube", PrimitiveType::Cylinder, {0.3f, 0.8f, 0.15f},
              {0.22f, 0.75f, 0.22f}, kOlive)
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }
    if (d.Marks & kMarkSatchel) {
        GameObject* satchel = Shape(chest, "Satchel", PrimitiveType::Cube, {0.0f, 0.45f, -0.28f},
                                    {0.42f, 0.45f, 0.18f}, Color{0.35f, 0.28f, 0.18f, 1.0f});
        ShapeBatch sticks;
        for (float x : {-0.12f, 0.0f, 0.12f})
            sticks.Add("Stick", PrimitiveType::Cylinder, {x, 0.7f, 0.0f}, {0.2f, 0.35f, 0.5f},
                       kDynamite);
        sticks.Emit(*satchel->transform());
    }
    if (d.Marks & kMarkGold) {
        Shape(chest, "Sash", PrimitiveType::Cube, {0.0f, 0.42f, 0.2f}, {0.1f, 0.8f, 0.04f}, kGold)
            ->transform()
            ->SetLocalEulerAngles({0.0f, 0.0f, -35.0f});
    }
}

// --- weapons --------------------------------------------------------------------------------

const char* ShotTemplate(ShotKind shot) {
    switch (shot) {
        case ShotKind::Bullet:
        case ShotKind::Pellet:
            return kBulletTemplate;
        case ShotKind::Burst:
            return kSmgBulletTemplate;
        case ShotKind::Beam:
            return kBeamTemplate;
        case ShotKind::Shell:
            return kShellTemplate;
        case ShotKind::Rocket:
            return kRocketTemplate;
        case ShotKind::None:
            break;
    }
    return nullptr;
}

// Straight shots aim this far above their target's point: the middle of a soldier standing on it,
// and still inside a flying target's hull around its hit point.
constexpr float kAimLift = 0.6f;  // world units at size 1

void SetUpWeapon(CharacterBuild& b) {
    const CharacterDesc& d = b.Desc;
    NPCWeapon& weapon = b.Weapon;
    const float s = d.Size;
    if (d.Shot != ShotKind::None) {
        // Muzzles side by side across the aim, at the gun (or at the tube's mouth).
        const Vector3 mouth =
            d.Marks & kMarkRocketTube ? Vector3{0.3f, 1.85f, 0.9f} : Vector3{0.38f, 1.35f, 0.75f};
        const engine::Template shot = engine::Templates::Find(ShotTemplate(d.Shot));
        const engine::Template flash = engine::Templates::Find(kMuzzleFlashTemplate);
        weapon.ProjectileSpeed = d.ProjectileSpeed;
        for (int i = 0; i < d.Muzzles; ++i) {
            const float across =
                (static_cast<float>(i) - 0.5f * static_cast<float>(d.Muzzles - 1)) * d.MuzzleSpread;
            Transform* muzzle = Muzzle(b.Root, "Muzzle", (mouth + Vector3{across, 0.0f, 0.0f}) * s);
            if (d.Weapon == NPCWeapons::SEQUENCIAL) {
                weapon.SequencialProjectileOrigin.emplace_back(muzzle);
                weapon.SequencialSparkOrigin.emplace_back(muzzle);
            } else {
                weapon.ProjectileOrigin.emplace_back(muzzle);
                if (d.Shot != ShotKind::Beam) weapon.SparkOrigin.emplace_back(muzzle);
            }
        }
        if (d.Weapon == NPCWeapons::SEQUENCIAL) {
            weapon.SequencialBulletTemplate = shot;
            weapon.Sequencialspark = flash;
            weapon.SequencialShootingDelay = d.SequencialDelay;
        } else {
            weapon.BulletTemplate = shot;
            weapon.spark = flash;
        }
        // Straight shots aim at the body, not at the feet the unit's position marks; a rocket
        // steers to its target's middle by itself.
        weapon.OriginOffset = d.Shot == ShotKind::Rocket ? 0.05f : kAimLift * s;
        if (d.Shot == ShotKind::Beam) {
            // The beam leaves from the taser's prongs and strikes at once: no prop stops it.
            weapon.ShotsStopAtScenery = false;
            GameObject* emitter = GameObject::Create("Emitter", b.Root.transform());
            emitter->transform()->SetLocalPosition(mouth * s);
            b.Kind.ChildThrowing = emitter;
        }
        b.Root.AddComponent<ProjectileWeapon>();
    }
    if (d.ThrowsBombs) {
        b.Unit.canthrowBomb = true;
        weapon.bomb = engine::Templates::Find(kBombTemplate);
        weapon.BombOrigin = Muzzle(b.Root, "BombHand", Vector3{-0.38f, 1.6f, 0.3f} * s);
        weapon.bombForce = 12.0f;
        weapon.bombOriginOffset = 10.0f;
    }
    // Each class of weapon has its own voice.
    weapon.AttackSound = ClipIfMade(StrikeSoundName(d.Held));
    if (d.ContactWeapon) {
        // The charge front: a trigger ahead of the mount that hurts the first enemy it touches
        // after each strike (the weapon arms it; NPCWeapon points it at the enemy team).
        GameObject* front = GameObject::Create("ChargeFront", b.Root.transform());
        // It reaches a little past the strike range (2.5 units for the catalogue's rider) and
        // is wide enough to catch a unit the mount swerves past.
        front->transform()->SetLocalPosition(Vector3{0.0f, 1.0f, 1.6f} * s);
        auto* trigger = front->AddComponent<engine::BoxCollider>();
        trigger->SetSize(Vector3{2.6f, 1.8f, 2.6f} * s);
        trigger->SetIsTrigger(true);
        trigger->SetEnabled(false);
        front->AddComponent<NPCMeleeWeaponAttack>();
    }
}

// --- the builder ----------------------------------------------------------------------------

UnitTemplateDesc UnitDescFor(const CharacterDesc& d, const FactionLook& look, bool police) {
    UnitTemplateDesc u;
    u.Name = "";  // set by the caller
    u.Look = look;
    u.Role = d.Mount != MountKind::None   ? UnitRole::Rider
             : d.Type == NPCTypes::Ranged ? UnitRole::Shooter
                                          : UnitRole::Melee;
    u.WheeledMount = !police;
    u.DefaultGear = false;
    u.WriteStats = false;
    u.Type = d.Type;
    u.Weapon = d.Weapon;
    u.Death = d.Death;
    u.AttackerAngle = d.AttackerAngle;
    u.DontShoot = !d.ShootsOnOwn;
    if (d.ShootsOnOwn) {
        u.MinDelay = d.BurstDelay[0];
        u.MaxDelay = d.BurstDelay[1];
    }
    u.lookAtSpeed = d.LookAtSpeed;
    u.RetreatPointOffset = d.RetreatPointOffset;
    u.RetreatCoolDown = d.RetreatCoolDown;
    u.AgentRadius = d.AgentRadius;
    if (d.Body == BodyKind::Vehicle) UseVehicleBody(u, d.Vehicle);
    return u;
}

void ResizeSoldier(GameObject& root, float size) {
    if (size == 1.0f) return;
    if (GameObject* model = FindBelow(root, "Model")) {
        const Vector3 p = model->transform()->localPosition();
        model->transform()->SetLocalPosition(p * size);
        model->transform()->SetLocalScale({size, size, size});
    }
    if (auto* capsule = root.GetComponent<engine::CapsuleCollider>()) {
        capsule->SetRadius(capsule->radius() * size);
        capsule->SetHeight(capsule->height() * size);
        capsule->SetCenter(capsule->center() * size);
    }
    for (const char* name : {"HitPoint", "DamageNumbers"})
        if (GameObject* go = FindBelow(root, name))
            go->transform()->SetLocalPosition(go->transform()->localPosition() * size);
}

void BuildCharacter(GameObject& root, const CharacterDesc& d, bool police) {
    const FactionLook look = police ? PoliceLook() : MobLook();
    const TeamType faction = police ? TeamType::USPolice : TeamType::Mob;
    UnitTemplateDesc unitDesc = UnitDescFor(d, look, police);
    unitDesc.Name = CharacterTemplateName(d, faction);
    BuildUnit(root, unitDesc);
    // Every unit takes its stats through the hand-over: the template has none of its own.
    root.AddComponent<AttributesSetter>();
    auto* unit = root.GetComponent<NPCBehaviour>();
    auto* kind = root.GetComponent<NPCBehaviourType>();
    auto* weapon = root.GetComponent<NPCWeapon>();
    if (!unit || !kind || !weapon) return;
    CharacterBuild b{root, d, look, police, *unit, *kind, *weapon};

    unit->DamageTemplate = engine::Templates::Find(kDamageNumberTemplate);
    kind->BloodEffect = engine::Templates::Find(kHitEffectTemplate);
    kind->Particle = engine::Templates::Find(kDeathPuffTemplate);
    kind->Era = d.Era;

    if (d.Body == BodyKind::Soldier) {
        GameObject* model = FindBelow(root, "Model");
        if (model) {
            // The uniform's material carries the character's material name; every unit of
            // the template shares it.
            if (auto* skin = model->GetComponent<engine::SkinnedMeshRenderer>())
                if (const auto& m = skin->sharedMaterial())
                    skin->SetSharedMaterial(
                        SharedMaterial(m->color, CharacterMaterialName(d, faction), m->blend));
            if (GameObject* arm = FindBelow(*model, "ArmR"))
                AddHeldItem(*arm->transform(), d, look);
            AddMarks(*model, d, look, police);
            if (auto* animator = model->GetComponent<engine::Animator>())
                animator->SetController(ControllerFor(d));
        }
        ResizeSoldier(root, d.Size);
    }
    SetUpWeapon(b);

    // The weapon object's name is what makes a giant's blow shake the camera.
    if (d.Era == NPCEra::Giant) root.name = "Giant";
    // A custom body makes its own death parts.
    switch (d.Body == BodyKind::Soldier ? d.Death : DeadType::ByAnimation) {
        case DeadType::ByRagdoll:
            AddRagdoll(root, *kind);
            break;
        case DeadType::ByThrowingChild:
            // A rider is thrown off its mount; a dynamite runner loses its pack.
            if (d.Marks & kMarkSatchel) {
                if (GameObject* satchel = FindBelow(root, "Satchel")) kind->ChildThrowing = satchel;
            } else {
                kind->ChildThrowing = FindBelow(root, "Model");
            }
            break;
        case DeadType::ByReplacingObject:
            AddReplacement(root, *kind, true);
            break;
        case DeadType::ByAnimationAndReplacingChild:
            AddReplacement(root, *kind, false);
            break;
        case DeadType::ByAnimation:
            break;
    }
    // A charging mount kicks up dust.
    if (d.Mount != MountKind::None) AddRunDust(root);
    for (const auto& hook : Hooks()) hook(root);
}

}  // namespace

void AddCharacterTemplateHook(std::function<void(GameObject& root)> hook) {
    Hooks().push_back(std::move(hook));
}

void RegisterCharacterTemplates() {
    RegisterCombatEffectTemplates();
    for (const CharacterDesc& d : CharacterTable()) {
        for (bool police : {true, false}) {
            const TeamType faction = police ? TeamType::USPolice : TeamType::Mob;
            CatalogueAssets::RegisterMaterial(CharacterMaterialName(d, faction));
            // The icon's name now, so a catalogue loaded after this checks its icon names; its
            // sprite is drawn from the model once a world runs (RegisterCharacterIcons).
            CatalogueAssets::RegisterIcon(CharacterIconName(d, faction));
            const std::string name = CharacterTemplateName(d, faction);
            const int id = d.Id;
            engine::Templates::Register(name, [id, police](GameObject& root) {
                // The table is static: the row outlives every template.
                if (const CharacterDesc* row = FindCharacterDesc(id))
                    BuildCharacter(root, *row, police);
            });
        }
    }
}

// --- creating a unit ------------------------------------------------------------------------

GameObject* SpawnCharacter(int charID, int upgradeID, NPCTeams team, TeamType faction,
                           const Vector3& position, Transform* parent) {
    const std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(charID, upgradeID);
    if (!meta) {
        engine::Debug::LogError("No character " + std::to_string(charID) + " at upgrade " +
                                std::to_string(upgradeID) +
                                " in the catalogue; the unit is not created.");
        return nullptr;
    }
    const engine::Template t =
        faction == TeamType::USPolice ? meta->TemplateTeamA : meta->TemplateTeamB;
    if (!t) {
        engine::Debug::LogError("Character \"" + meta->CharacterName +
                                "\" has no unit template for the " +
                                (faction == TeamType::USPolice ? "US Police" : "Mob") +
                                " faction; the unit is not created.");
        return nullptr;
    }
    // Built for its upgrade: the model makes only the rank variant it will show.
    GameObject* go = engine::Instantiate(t, position, engine::Quat::Identity(), parent, upgradeID);
    if (!go) return nullptr;
    // The unit takes its team, ids and the catalogue's stats on its first activation, before it
    // initialises, as a unit of a level layout does.
    AttributesSetter* setter = go->GetComponent<AttributesSetter>();
    if (!setter) setter = go->AddComponent<AttributesSetter>();
    setter->AlreadyPlaced = true;
    setter->Team = team;
    setter->characterID = charID;
    setter->upgradeID = upgradeID;
    return go;
}

}  // namespace game
