#include "content/VehicleTemplates.h"

#include "content/CombatSounds.h"
#include "content/Effects.h"
#include "content/UnitParts.h"

#include <cmath>
#include <iterator>
#include <string>

#include "content/ShotsAndEffects.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/AirModelDown.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCWeapon.h"
#include "game/units/PlaneParking.h"
#include "game/units/ProjectileWeapon.h"
#include "game/vehicles/CarCreating.h"
#include "game/vehicles/CarrierHandOver.h"
#include "game/vehicles/FlightHeight.h"
#include "game/vehicles/ObjectRotator.h"
#include "game/vehicles/RotatingScript.h"
#include "game/vehicles/TurretBurry.h"
#include "game/vehicles/WheelDriveSignal.h"
#include "game/vehicles/WheelRotater.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

// --- looks ------------------------------------------------------------------------------------

// Police cars are white with navy doors and light-blue trim; the mob's are near-black with red
// trim. Both come out of the faction look: its cap colour is the paint.
struct Paint {
    Color Body, Doors, Trim, Glass, Tyre, Metal;
};

Paint PaintOf(const FactionLook& look) {
    return {look.Cap,
            look.Uniform,
            look.Accent,
            Color{0.35f, 0.45f, 0.55f, 1.0f},
            Color{0.08f, 0.08f, 0.08f, 1.0f},
            look.Metal};
}

const Color kCharred{0.12f, 0.10f, 0.09f, 1.0f};
const Color kRust{0.30f, 0.18f, 0.12f, 1.0f};

// The model root every vehicle has: it carries the animator (the unit controller; the vehicle's
// parts are not a soldier's rig, so only a part named "Body" moves with the poses) and it is what
// the death presentations hide.
SoldierModel ModelRoot(GameObject& root) {
    SoldierModel out;
    out.Model = GameObject::Create("Model", root.transform());
    out.Animator = out.Model->AddComponent<engine::Animator>();
    out.Animator->SetController(engine::AnimatorControllers::Soldier());
    return out;
}

// Upgrade variants: one more trim stripe along each flank per level.
void StripeVariants(SoldierModel& model, const Color& trim, float halfWidth, float height,
                    float length) {
    const int only = engine::Templates::BuildingVariant();  // the upgrade shown, when known
    for (int level = 0; level < 4; ++level) {
        if (only != engine::Templates::kAllVariants && level != only) continue;
        GameObject* variant = GameObject::Create(std::to_string(level), model.Model->transform());
        for (int stripe = 0; stripe < level; ++stripe) {
            const float y = height + 0.12f * static_cast<float>(stripe);
            for (float side : {-1.0f, 1.0f})
                Shape(*variant->transform(), "Stripe", PrimitiveType::Cube,
                      {side * halfWidth, y, 0.0f}, {0.02f, 0.06f, length}, trim);
        }
        model.Levels.push_back(variant);
    }
}

// --- wheels -------------------------------------------------------------------------------------

struct WheelSet {
    float HalfTrack;  // x of the wheel centres
    float Axle;       // |z| of the axles
    float Radius;     // world units
    float MoveSpeed;  // units/s, for the spin rate
    const char* Names[4] = {"LeftFrontWheel", "RightFrontWheel", "LeftRearWheel", "RightRearWheel"};
};

// Four wheel pivots with a tyre and a hub each, spinning about their x axis at the rate that
// matches the driving speed; a WheelRotater switches them with the driving.
void AddWheels(GameObject& model, const WheelSet& set, const Paint& paint, Transform* out[4]) {
    auto* rotater = model.AddComponent<WheelRotater>();
    // Rolling at the template's speed; WheelDriveSignal matches it to the handed-over speed.
    const float spin = set.MoveSpeed / set.Radius * 57.29578f;  // degrees/s
    const float d = 2.0f * set.Radius;
    int i = 0;
    for (float z : {set.Axle, -set.Axle}) {
        for (float x : {-set.HalfTrack, set.HalfTrack}) {
            GameObject* pivot = Pivot(*model.transform(), set.Names[i], {x, set.Radius, z});
            // Its suspension ray looks for the ground only, not for the units it drives past.
            pivot->SetLayer(kRagdollLayer);
            Shape(*pivot->transform(), "Tyre", PrimitiveType::Cylinder, {}, {d, 0.28f, d},
                  paint.Tyre)
                ->transform()
                ->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
            Shape(*pivot->transform(), "Hub", PrimitiveType::Cube, {x < 0 ? -0.15f : 0.15f, 0, 0},
                  {0.04f, d * 0.6f, 0.12f}, paint.Metal);
            auto* r = pivot->AddComponent<ObjectRotator>();
            r->RotateAxis = ObjectRotator::Axis::X;
            r->RotarSpeed = spin;
            r->SetEnabled(false);  // only while driving
            rotater->Wheel.emplace_back(r);
            out[i++] = pivot->transform();
        }
    }
}

// The car's body physics: a kinematic body (the navigation agent drives the car; the body only
// pushes and carries the wheel colliders), its centre of mass low between the axles, and a wheel
// collider per wheel for ground contact.
void AddCarPhysics(GameObject& root, Transform* wheels[4], float radius) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(1200.0f);
    auto* setup = root.AddComponent<CarCreating>();
    setup->rb = body;
    setup->com = Pivot(*root.transform(), "CentreOfMass", {0.0f, 0.35f, 0.0f})->transform();
    setup->LeftFrontWheel = wheels[0];
    setup->RightFrontWheel = wheels[1];
    setup->LeftRearWheel = wheels[2];
    setup->RightRearWheel = wheels[3];
    setup->WheelRadius = radius;
    setup->CreateWheelColliders();
    root.AddComponent<WheelDriveSignal>()->WheelRadius = radius;
}

// --- shared finishing ---------------------------------------------------------------------------

void FitCollider(GameObject& root, int direction, float radius, float height, const Vector3& c) {
    auto* capsule = root.GetComponent<engine::CapsuleCollider>();
    if (!capsule) return;
    capsule->SetDirection(direction);
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter(c);
}

void PlaceChild(GameObject& root, const char* name, const Vector3& local) {
    if (Transform* t = root.transform()->Find(name)) t->SetLocalPosition(local);
}

// Shots, hit effects, damage numbers and the death puff from the combat pool.
void UseCombatEffects(GameObject& root) {
    auto* unit = root.GetComponent<NPCBehaviour>();
    auto* kind = root.GetComponent<NPCBehaviourType>();
    if (!unit || !kind) return;
    unit->DamageTemplate = engine::Templates::Find(kDamageNumberTemplate);
    kind->BloodEffect = engine::Templates::Find(kHitEffectTemplate);
    kind->Particle = engine::Templates::Find(kDeathPuffTemplate);
}

Transform* Muzzle(Transform& parent, const char* name, const Vector3& local) {
    return Pivot(parent, name, local)->transform();
}

void Gun(GameObject& root, const char* bullet, float speed,
         std::initializer_list<Transform*> muzzles, bool sequential, float burstDelay = 0.1f) {
    auto* weapon = root.GetComponent<NPCWeapon>();
    if (!weapon) return;
    weapon->ProjectileSpeed = speed;
    if (sequential) {
        weapon->SequencialBulletTemplate = engine::Templates::Find(bullet);
        weapon->Sequencialspark = engine::Templates::Find(kMuzzleFlashTemplate);
        weapon->SequencialShootingDelay = burstDelay;
        for (Transform* m : muzzles) {
            weapon->SequencialProjectileOrigin.emplace_back(m);
            weapon->SequencialSparkOrigin.emplace_back(m);
        }
    } else {
        weapon->BulletTemplate = engine::Templates::Find(bullet);
        weapon->spark = engine::Templates::Find(kMuzzleFlashTemplate);
        for (Transform* m : muzzles) {
            weapon->ProjectileOrigin.emplace_back(m);
            weapon->SparkOrigin.emplace_back(m);
        }
    }
    weapon->AttackSound = ClipIfMade(sequential ? "ShotSmg" : "ShotRifle");
    root.AddComponent<ProjectileWeapon>();
}

// A hidden stand-in for the dead vehicle next to the live model.
GameObject* Wreck(GameObject& root, const char* name, const Vector3& size, bool solid) {
    GameObject* wreck = GameObject::Create(name, root.transform());
    Shape(*wreck->transform(), "Hull", PrimitiveType::Cube, {0.0f, size.y * 0.5f, 0.0f}, size,
          kCharred);
    Shape(*wreck->transform(), "Scorch", PrimitiveType::Cube, {0.1f, size.y + 0.1f, -0.2f * size.z},
          {size.x * 0.7f, 0.2f, size.z * 0.4f}, kRust);
    if (solid) {
        // It drops on a body of its own and rests on the ground.
        auto* box = wreck->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.0f, size.y * 0.5f, 0.0f});
        box->SetSize(size);
    }
    AddWreckSmoke(*wreck);
    wreck->SetActive(false);
    return wreck;
}

// An airframe that falls when the aircraft is shot down: its box is off while it flies (shots
// meet the unit's own collider) and goes on as the crash starts, so the wreck lands on the ground
// and drops through the strip surface.
void CrashingAirframe(GameObject& root, GameObject& model, const Vector3& size,
                      const Vector3& centre) {
    auto* box = model.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(centre);
    box->SetEnabled(false);
    model.AddComponent<AirModelDown>();
    engine::Ref<engine::BoxCollider> boxRef = box;
    if (auto* events = root.GetComponent<NPCEvents>())
        events->OnDead.AddListener([boxRef] {
            if (engine::BoxCollider* b = boxRef.Get()) b->SetEnabled(true);
        });
    if (auto* kind = root.GetComponent<NPCBehaviourType>()) {
        kind->ChildThrowing = &model;
        kind->ApplyTorqueOnDead = true;
        kind->Fly = true;
    }
}

// --- Patrol Car -------------------------------------------------------------------------------

constexpr float kCarWheelRadius = 0.42f;

SoldierModel PatrolCarModel(GameObject& root, const UnitTemplateDesc& desc) {
    const Paint paint = PaintOf(desc.Look);
    SoldierModel out = ModelRoot(root);
    Transform& m = *out.Model->transform();
    Shape(m, "Chassis", PrimitiveType::Cube, {0.0f, 0.75f, 0.0f}, {1.8f, 0.6f, 4.0f}, paint.Body);
    Shape(m, "Doors", PrimitiveType::Cube, {0.0f, 0.75f, 0.1f}, {1.84f, 0.4f, 1.7f}, paint.Doors);
    Shape(m, "Cabin", PrimitiveType::Cube, {0.0f, 1.3f, -0.2f}, {1.6f, 0.55f, 2.0f}, paint.Body);
    Shape(m, "Windows", PrimitiveType::Cube, {0.0f, 1.32f, -0.2f}, {1.64f, 0.35f, 1.7f},
          paint.Glass);
    Shape(m, "LightBar", PrimitiveType::Cube, {0.0f, 1.65f, -0.2f}, {1.0f, 0.14f, 0.3f},
          paint.Trim);
    Shape(m, "Bumper", PrimitiveType::Cube, {0.0f, 0.55f, 2.02f}, {1.82f, 0.2f, 0.1f}, paint.Trim);
    // The window gunner leans out on the right.
    Shape(m, "Gunner", PrimitiveType::Sphere, {0.75f, 1.35f, 0.3f}, {0.3f, 0.3f, 0.3f},
          desc.Look.Skin);
    Shape(m, "GunBarrel", PrimitiveType::Cube, {0.95f, 1.3f, 0.7f}, {0.08f, 0.08f, 0.7f},
          paint.Metal);
    StripeVariants(out, paint.Trim, 0.93f, 0.55f, 3.2f);
    return out;
}

void FinishCar(GameObject& root, const UnitTemplateDesc& desc, const Vector3& hullSize,
               bool solidWreck) {
    const Paint paint = PaintOf(desc.Look);
    GameObject* model = root.transform()->Find("Model")->gameObject();
    Transform* wheels[4] = {};
    AddWheels(*model, {hullSize.x * 0.5f, hullSize.z * 0.32f, kCarWheelRadius, desc.MoveSpeed},
              paint, wheels);
    AddCarPhysics(root, wheels, kCarWheelRadius);
    AddEngineHum(*model);
    AddRunDust(root);
    FitCollider(root, 2, hullSize.x * 0.5f, hullSize.z, {0.0f, hullSize.y * 0.5f + 0.3f, 0.0f});
    PlaceChild(root, "HitPoint", {0.0f, hullSize.y * 0.6f, 0.0f});
    PlaceChild(root, "DamageNumbers", {0.0f, hullSize.y + 1.2f, 0.0f});
    auto* kind = root.GetComponent<NPCBehaviourType>();
    kind->Current = model;
    kind->DeadReplacement = Wreck(root, "Wreck", hullSize, solidWreck);
    UseCombatEffects(root);
}

void FinishPatrolCar(GameObject& root, const UnitTemplateDesc& desc) {
    FinishCar(root, desc, {1.8f, 1.5f, 4.0f}, true);
    Gun(root, kBulletTemplate, 40.0f, {Muzzle(*root.transform(), "Muzzle", {0.95f, 1.3f, 1.1f})},
        false);
}

// --- Armored Van --------------------------------------------------------------------------------

SoldierModel ArmoredVanModel(GameObject& root, const UnitTemplateDesc& desc) {
    const Paint paint = PaintOf(desc.Look);
    SoldierModel out = ModelRoot(root);
    Transform& m = *out.Model->transform();
    Shape(m, "Hull", PrimitiveType::Cube, {0.0f, 1.25f, 0.0f}, {2.2f, 1.7f, 4.4f}, paint.Doors);
    Shape(m, "Armour", PrimitiveType::Cube, {0.0f, 0.75f, 0.0f}, {2.3f, 0.5f, 4.5f}, paint.Metal);
    Shape(m, "Windscreen", PrimitiveType::Cube, {0.0f, 1.7f, 2.21f}, {1.8f, 0.45f, 0.04f},
          paint.Glass);
    Shape(m, "Badge", PrimitiveType::Cube, {0.0f, 1.3f, 2.22f}, {0.8f, 0.3f, 0.04f}, paint.Trim);
    StripeVariants(out, paint.Trim, 1.16f, 1.0f, 3.6f);
    return out;
}

// The turret turns to the target instead of the van. When the van dies it is blown off, falls
// and sinks into the ground at its first touch of it.
GameObject* AddTurret(GameObject& root, const Paint& paint) {
    GameObject* turret = Pivot(*root.transform(), "Turret", {0.0f, 2.15f, -0.3f});
    Transform& t = *turret->transform();
    Shape(t, "Ring", PrimitiveType::Cylinder, {0.0f, 0.1f, 0.0f}, {1.2f, 0.15f, 1.2f}, paint.Metal);
    Shape(t, "Cupola", PrimitiveType::Cube, {0.0f, 0.35f, 0.0f}, {0.9f, 0.4f, 1.0f}, paint.Body);
    Shape(t, "Barrel", PrimitiveType::Cube, {0.0f, 0.4f, 0.9f}, {0.14f, 0.14f, 1.1f}, paint.Metal);
    auto* unit = root.GetComponent<NPCBehaviour>();
    unit->NewLookAtTarget = turret;
    engine::Ref<GameObject> turretRef = turret;
    if (auto* events = root.GetComponent<NPCEvents>())
        events->OnDead.AddListener([turretRef] {
            GameObject* part = turretRef.Get();
            if (!part) return;
            part->transform()->SetParent(nullptr, true);
            auto* box = part->AddComponent<engine::BoxCollider>();
            box->SetSize({1.0f, 0.6f, 1.2f});
            box->SetCenter({0.0f, 0.3f, 0.0f});
            auto* body = part->AddComponent<engine::Rigidbody>();
            body->SetMass(50.0f);
            body->AddForce({0.0f, 300.0f, -120.0f}, engine::ForceMode::Impulse);
            body->AddTorque({40.0f, 0.0f, 25.0f}, engine::ForceMode::Impulse);
            part->AddComponent<TurretBurry>();
        });
    return turret;
}

void FinishArmoredVan(GameObject& root, const UnitTemplateDesc& desc) {
    // The hulk sinks like a body (DeathMovement); it needs no collider.
    FinishCar(root, desc, {2.2f, 2.0f, 4.4f}, false);
    GameObject* turret = AddTurret(root, PaintOf(desc.Look));
    Gun(root, kBulletTemplate, 45.0f, {Muzzle(*turret->transform(), "Muzzle", {0.0f, 0.4f, 1.5f})},
        false);
}

// --- Gunship ------------------------------------------------------------------------------------

SoldierModel GunshipModel(GameObject& root, const UnitTemplateDesc& desc) {
    const Paint paint = PaintOf(desc.Look);
    SoldierModel out = ModelRoot(root);
    Transform& m = *out.Model->transform();
    // "Body" leans forward in the chase pose and bobs while hovering.
    GameObject* body = Pivot(m, "Body", {0.0f, 0.0f, 0.0f});
    Transform& b = *body->transform();
    Shape(b, "Fuselage", PrimitiveType::Capsule, {0.0f, 0.8f, 0.3f}, {1.3f, 1.4f, 1.3f}, paint.Body)
        ->transform()
        ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    Shape(b, "Canopy", PrimitiveType::Sphere, {0.0f, 0.95f, 1.3f}, {0.9f, 0.7f, 0.9f}, paint.Glass);
    Shape(b, "TailBoom", PrimitiveType::Cube, {0.0f, 0.95f, -2.1f}, {0.25f, 0.25f, 2.6f},
          paint.Doors);
    Shape(b, "Fin", PrimitiveType::Cube, {0.0f, 1.35f, -3.3f}, {0.08f, 0.7f, 0.5f}, paint.Trim);
    for (float x : {-0.55f, 0.55f})
        Shape(b, "Skid", PrimitiveType::Cube, {x, 0.05f, 0.3f}, {0.08f, 0.08f, 2.2f}, paint.Metal);
    for (float x : {-0.8f, 0.8f})
        Shape(b, "Minigun", PrimitiveType::Cylinder, {x, 0.5f, 1.0f}, {0.16f, 0.4f, 0.16f},
              paint.Metal)
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // Main rotor: ObjectRotator keeps a steady rate; tail rotor: a per-frame spin is enough.
    GameObject* rotor = Pivot(b, "Rotor", {0.0f, 1.7f, 0.3f});
    for (float yaw : {0.0f, 90.0f}) {
        GameObject* blade = Shape(*rotor->transform(), "Blade", PrimitiveType::Cube, {},
                                  {0.22f, 0.04f, 6.0f}, paint.Metal);
        blade->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    }
    auto* spin = rotor->AddComponent<ObjectRotator>();
    spin->RotateAxis = ObjectRotator::Axis::Y;
    spin->RotarSpeed = 1080.0f;
    GameObject* tail = Pivot(b, "TailRotor", {0.15f, 1.1f, -3.3f});
    Shape(*tail->transform(), "TailBlade", PrimitiveType::Cube, {}, {0.03f, 1.1f, 0.14f},
          paint.Metal);
    auto* tailSpin = tail->AddComponent<RotatingScript>();
    tailSpin->xRotation = 1.0f;
    tailSpin->SpeedRotation = 25.0f;
    StripeVariants(out, paint.Trim, 0.67f, 0.6f, 1.6f);
    return out;
}

void FinishGunship(GameObject& root, const UnitTemplateDesc& desc) {
    auto* flight = root.AddComponent<FlightHeight>();
    flight->Cruise = 5.0f;
    flight->ClimbRate = 2.5f;
    FitCollider(root, 2, 0.8f, 4.5f, {0.0f, 0.9f, -0.3f});
    PlaceChild(root, "HitPoint", {0.0f, 0.9f, 0.3f});
    PlaceChild(root, "DamageNumbers", {0.0f, 2.6f, 0.0f});
    GameObject* model = root.transform()->Find("Model")->gameObject();
    CrashingAirframe(root, *model, {1.4f, 1.4f, 4.5f}, {0.0f, 0.8f, -0.5f});
    Transform* body = model->transform()->Find("Body");
    Gun(root, kSmgBulletTemplate, 40.0f,
        {Muzzle(*body, "MuzzleL", {-0.8f, 0.5f, 1.5f}),
         Muzzle(*body, "MuzzleR", {0.8f, 0.5f, 1.5f})},
        true, 0.08f);
    UseCombatEffects(root);
    (void)desc;
}

// --- Patrol Drone -------------------------------------------------------------------------------

constexpr float kDeckHeight = 1.4f;  // the truck's bed, where the pads are
// The pads sit side by side at the back of the bed, outside the circle other agents keep clear of
// around the truck (its agent radius plus a drone's), so a drone's agent can get right over its
// pad: the landing test wants the drone at the pad or past it on both axes.
constexpr float kPadX = 0.6f;
constexpr float kPads[] = {-kPadX, kPadX};  // x of the truck's pads, a drone on each
constexpr float kPadZ = -2.4f;

SoldierModel PatrolDroneModel(GameObject& root, const UnitTemplateDesc& desc) {
    const Paint paint = PaintOf(desc.Look);
    SoldierModel out = ModelRoot(root);
    Transform& m = *out.Model->transform();
    GameObject* body = Pivot(m, "Body", {0.0f, 0.0f, 0.0f});
    Transform& b = *body->transform();
    Shape(b, "Core", PrimitiveType::Cube, {0.0f, 0.3f, 0.0f}, {0.5f, 0.22f, 0.6f}, paint.Body);
    Shape(b, "Lens", PrimitiveType::Sphere, {0.0f, 0.22f, 0.32f}, {0.16f, 0.16f, 0.16f},
          paint.Trim);
    for (float x : {-0.45f, 0.45f}) {
        for (float z : {-0.45f, 0.45f}) {
            Shape(b, "Arm", PrimitiveType::Cube, {x * 0.5f, 0.32f, z * 0.5f}, {0.06f, 0.05f, 0.5f},
                  paint.Metal)
                ->transform()
                ->SetLocalEulerAngles({0.0f, x * z > 0 ? 45.0f : -45.0f, 0.0f});
            GameObject* prop = Pivot(b, "Prop", {x, 0.4f, z});
            Shape(*prop->transform(), "Blade", PrimitiveType::Cube, {}, {0.05f, 0.02f, 0.5f},
                  paint.Metal);
            auto* spin = prop->AddComponent<ObjectRotator>();
            spin->RotateAxis = ObjectRotator::Axis::Y;
            spin->RotarSpeed = x * z > 0 ? 1440.0f : -1440.0f;
        }
    }
    StripeVariants(out, paint.Trim, 0.26f, 0.3f, 0.4f);
    return out;
}

void FinishPatrolDrone(GameObject& root, const UnitTemplateDesc&) {
    // Parked on its pad until its first take-off: the agent stays off until then.
    if (auto* agent = root.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    auto* flight = root.AddComponent<FlightHeight>();
    flight->Cruise = 4.0f;
    flight->Landed = kDeckHeight;
    // Its passes at deck height: within reach of the fists and blades below it.
    flight->Strike = kDeckHeight;
    flight->ClimbRate = 3.0f;
    root.AddComponent<CarrierHandOver>()->Carried = kPatrolDroneName;
    auto* kind = root.GetComponent<NPCBehaviourType>();
    kind->Tier = AirForceTier::PatrolingAttack;
    // Slows down for its pass within about 24 units.
    root.GetComponent<NPCBehaviour>()->StrafeRange = 600.0f;
    kind->RetreatPointOffset = 12.0f;
    FitCollider(root, 1, 0.45f, 0.9f, {0.0f, 0.35f, 0.0f});
    PlaceChild(root, "HitPoint", {0.0f, 0.3f, 0.0f});
    PlaceChild(root, "DamageNumbers", {0.0f, 1.3f, 0.0f});
    GameObject* model = root.transform()->Find("Model")->gameObject();
    CrashingAirframe(root, *model, {0.9f, 0.3f, 0.9f}, {0.0f, 0.3f, 0.0f});
    Gun(root, kBulletTemplate, 40.0f,
        {Muzzle(*model->transform()->Find("Body"), "Muzzle", {0.0f, 0.2f, 0.45f})}, false);
    UseCombatEffects(root);
}

// --- Command Truck ------------------------------------------------------------------------------

SoldierModel CommandTruckModel(GameObject& root, const UnitTemplateDesc& desc) {
    const Paint paint = PaintOf(desc.Look);
    SoldierModel out = ModelRoot(root);
    Transform& m = *out.Model->transform();
    Shape(m, "Frame", PrimitiveType::Cube, {0.0f, 0.8f, 0.0f}, {2.3f, 0.5f, 6.4f}, paint.Metal);
    Shape(m, "Cab", PrimitiveType::Cube, {0.0f, 1.7f, 2.3f}, {2.3f, 1.5f, 1.8f}, paint.Body);
    Shape(m, "CabGlass", PrimitiveType::Cube, {0.0f, 2.0f, 3.21f}, {2.0f, 0.5f, 0.04f},
          paint.Glass);
    Shape(m, "Antenna", PrimitiveType::Cylinder, {0.8f, 2.9f, 2.0f}, {0.05f, 0.6f, 0.05f},
          paint.Metal);
    Shape(m, "Bed", PrimitiveType::Cube, {0.0f, kDeckHeight - 0.15f, -0.9f}, {2.3f, 0.3f, 4.4f},
          paint.Doors);
    for (float x : kPads)
        Shape(m, "PadMark", PrimitiveType::Cylinder, {x, kDeckHeight + 0.01f, kPadZ},
              {1.1f, 0.02f, 1.1f}, paint.Trim);
    StripeVariants(out, paint.Trim, 1.16f, 1.0f, 5.6f);
    return out;
}

int& DroneSerial() {
    static int serial = 0;
    return serial;
}

void FinishCommandTruck(GameObject& root, const UnitTemplateDesc& desc) {
    const Paint paint = PaintOf(desc.Look);
    GameObject* model = root.transform()->Find("Model")->gameObject();
    Transform* wheels[4] = {};
    AddWheels(*model, {1.15f, 2.1f, 0.5f, desc.MoveSpeed}, paint, wheels);
    root.AddComponent<WheelDriveSignal>()->WheelRadius = 0.5f;
    FitCollider(root, 2, 1.15f, 6.4f, {0.0f, 1.3f, 0.0f});
    PlaceChild(root, "HitPoint", {0.0f, 1.5f, 1.0f});
    PlaceChild(root, "DamageNumbers", {0.0f, 3.6f, 0.0f});
    Gun(root, kBulletTemplate, 40.0f, {Muzzle(*root.transform(), "Muzzle", {0.0f, 2.6f, 3.3f})},
        false);
    auto* kind = root.GetComponent<NPCBehaviourType>();
    kind->Current = model;
    kind->DeadReplacement = Wreck(root, "Wreck", {2.3f, 1.6f, 6.4f}, true);
    UseCombatEffects(root);

    // Two pads on the bed, each with its drone. The pads hang from the root, not the model, so
    // they stay where they are when the model gives way to the wreck.
    UnitTemplateDesc drone = VehicleDesc(VehicleKind::PatrolDrone, desc.Look);
    for (float x : kPads) {
        GameObject* pad = Pivot(*root.transform(), "ParkingPad", {x, kDeckHeight, kPadZ});
        auto* zone = pad->AddComponent<engine::BoxCollider>();
        zone->SetSize({1.2f, 1.4f, 1.4f});
        zone->SetCenter({0.0f, 0.6f, 0.0f});
        zone->SetIsTrigger(true);
        GameObject* unit =
            GameObject::Create("PatrolDrone_" + std::to_string(++DroneSerial()), pad->transform());
        BuildUnit(*unit, drone);
        unit->GetComponent<NPCBehaviourType>()->LandingPoint = pad->transform();
        auto* spot = pad->AddComponent<PlaneParking>();
        spot->PlaneToPark = unit->transform();
        spot->PlaneToParkBehaviour = unit->GetComponent<NPCBehaviour>();
        spot->DelayBetweenNextFly = 2.0f;
    }
}

}  // namespace

const char* VehicleName(VehicleKind kind) {
    switch (kind) {
        case VehicleKind::PatrolCar:
            return "patrol_car";
        case VehicleKind::ArmoredVan:
            return "armored_van";
        case VehicleKind::Gunship:
            return "gunship";
        case VehicleKind::CommandTruck:
            return "command_truck";
        case VehicleKind::PatrolDrone:
            return "patrol_drone";
    }
    return "";
}

void UseVehicleBody(UnitTemplateDesc& u, VehicleKind kind) {
    u.ShowBloodOnGround = false;
    u.AgentAcceleration = 14.0f;
    u.AgentAngularSpeed = 240.0f;
    u.AgentStoppingDistance = 0.5f;
    switch (kind) {
        case VehicleKind::PatrolCar:
            u.BadgeHeight = 2.5f;
            u.BuildModel = PatrolCarModel;
            u.Finish = FinishPatrolCar;
            break;
        case VehicleKind::ArmoredVan:
            u.BadgeHeight = 3.4f;
            u.BuildModel = ArmoredVanModel;
            u.Finish = FinishArmoredVan;
            break;
        case VehicleKind::Gunship:
            u.BadgeHeight = 2.6f;
            u.BuildModel = GunshipModel;
            u.Finish = FinishGunship;
            break;
        case VehicleKind::CommandTruck:
            u.BadgeHeight = 3.8f;
            u.BuildModel = CommandTruckModel;
            u.Finish = FinishCommandTruck;
            break;
        case VehicleKind::PatrolDrone:
            u.AgentStoppingDistance = 0.05f;  // right over its pad
            u.BadgeHeight = 1.4f;
            u.BuildModel = PatrolDroneModel;
            u.Finish = FinishPatrolDrone;
            break;
    }
}

int CarriedUnits(VehicleKind kind) {
    return kind == VehicleKind::CommandTruck ? static_cast<int>(std::size(kPads)) : 0;
}

UnitTemplateDesc VehicleDesc(VehicleKind kind, const FactionLook& look) {
    UnitTemplateDesc d;
    d.Look = look;
    d.Role = UnitRole::Shooter;
    d.Weapon = NPCWeapons::PROJECTILE;
    switch (kind) {
        case VehicleKind::PatrolCar:
            d.Type = NPCTypes::Cars;
            d.Death = DeadType::ByReplacingObject;
            d.AgentRadius = 1.2f;
            d.RetreatPointOffset = 15.0f;  // backs off toward a point 15 units behind it
            d.RetreatCoolDown = 75.0f;     // for 2.5 s (750 ticks at 300 a second)
            break;
        case VehicleKind::ArmoredVan:
            d.Type = NPCTypes::Cars;
            d.Death = DeadType::ByAnimationAndReplacingChild;
            d.AgentRadius = 1.4f;
            d.lookAtSpeed = 8.0f;  // a heavy turret swings round slowly
            d.RetreatPointOffset = 10.0f;
            d.RetreatCoolDown = 45.0f;
            break;
        case VehicleKind::Gunship:
            d.Type = NPCTypes::AirWithStaticFire;
            d.Weapon = NPCWeapons::SEQUENCIAL;
            d.Death = DeadType::ByThrowingChild;  // the air death throws the airframe
            d.AgentRadius = 1.5f;
            d.DontShoot = false;  // the minigun also bursts on its own while it has a target
            d.MinDelay = 0.4f;
            d.MaxDelay = 1.2f;
            d.AttackerAngle = -0.3f;  // the guns swing down under the nose
            break;
        case VehicleKind::CommandTruck:
            d.Type = NPCTypes::Ships;
            d.Death = DeadType::ByReplacingObject;
            d.AgentRadius = 1.2f;
            break;
        case VehicleKind::PatrolDrone:
            d.Type = NPCTypes::AirWithContinueFire;
            d.Death = DeadType::ByThrowingChild;
            d.AgentRadius = 0.3f;
            // Staying airborne (its truck gone), it flies on past its target for about 1.5 s.
            d.RetreatCoolDown = 45.0f;
            // Its stats are the catalogue's, handed over from its truck's entry.
            d.WriteStats = false;
            // Its gun swings down: hovering over its target, it still fires.
            d.AttackerAngle = -0.3f;
            break;
    }
    UseVehicleBody(d, kind);
    return d;
}

}  // namespace game
