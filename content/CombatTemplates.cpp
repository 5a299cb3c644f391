/*
 * Registers named templates for a battle's shots, effects and damage numbers and for a set of test
 * units, each assembled at build time from primitive shapes and game components.
 * RegisterCombatTemplates registers the effects first, then walks the unit table and gives each
 * unit one template per team; its builder runs BuildUnit, fills in the common effects and ends
 * with the unit's own extras. Templates refer to one another by name through Templates::Find, so
 * the manager set-up and the pool preload belong after registration. Materials and merged meshes
 * sit in static caches that every built object shares. The layer set-up decides which of these
 * bodies can meet.
 */
#include "content/CombatTemplates.h"

#include <functional>
#include <map>
#include <tuple>

#include "content/CombatSounds.h"
#include "content/Effects.h"
#include "content/PrimitiveSoldier.h"
#include "content/UnitParts.h"
#include "content/UnitTemplates.h"
#include "content/VehicleTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/battle/Despawn.h"
#include "game/battle/DespawnItself.h"
#include "game/battle/NPCManager.h"
#include "game/units/DamageIndicator.h"
#include "game/units/DestroyObject.h"
#include "game/units/DestroyRagdoll.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCProjectileBullet.h"
#include "game/units/NPCWeapon.h"
#include "game/units/ProjectileWeapon.h"
#include "game/units/rayshoot.h"
#include "game/vehicles/ExploisonSound.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;
using game::NPCProjectileBullet;

// --- small builders ---------------------------------------------------------------------------

GameObject* Shape(engine::Transform& parent, const char* name, PrimitiveType type,
                  const Vector3& local, const Vector3& scale, const Color& colour,
                  engine::BlendMode blend) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalScale(scale);
    // The renderer holds the shared primitive itself: no mesh filter per part.
    go->AddComponent<engine::MeshRenderer>(SharedMaterial(colour, name, blend))->sharedMesh =
        engine::Mesh::Primitive(type);
    return go;
}

// Gives one material per exact name, colour and blend mode. The name counts: "Tracer" and "Flash"
// in the same colour would still be two materials. The result is a reference into the map, which
// stays valid as entries are added because std::map doesn't move its nodes. Changing a returned
// material changes every object that uses it, so anything that fades or recolours needs a material
// of its own.
const std::shared_ptr<engine::Material>& SharedMaterial(const Color& colour,
                                                        const std::string& name,
                                                        engine::BlendMode blend) {
    using Key = std::tuple<std::string, float, float, float, float, engine::BlendMode>;
    // Kept for the process: a handful of entries per character look, never edited once made.
    static std::map<Key, std::shared_ptr<engine::Material>> shared;
    // operator[] puts a null pointer in the map for a new key, so the test below tells a first
    // request from a repeated one, and filling `slot` fills the cache itself.
    std::shared_ptr<engine::Material>& slot =
        shared[Key{name, colour.r, colour.g, colour.b, colour.a, blend}];
    if (!slot) {
        slot = engine::Material::Create(colour, name);
        slot->blend = blend;
        // An additive part is drawn as light, so it takes no shading: tracers, flames and flashes
        // keep their full colour whatever the lighting.
        slot->unlit = blend == engine::BlendMode::Additive;
    }
    return slot;
}

// Parts are gathered by exact colour, and a group keeps the name of its first part. A gun added as
// "Smg" and then "Magazine" in one metal colour becomes a single object called "Smg"; looking for
// "Magazine" later finds nothing. A part that must be found by name or moved alone should be made
// with Shape instead.
void ShapeBatch::Add(const char* name, PrimitiveType type, const Vector3& local,
                     const Vector3& scale, const Color& colour) {
    for (Group& g : groups_) {
        if (g.Colour == colour) {
            g.Parts.push_back({type, local, scale});
            return;
        }
    }
    groups_.push_back({name, colour, {{type, local, scale}}});
}

// Makes one object per colour under `parent` and returns the one for the colour added first, or
// null when nothing was added. A caller that needs the objects of the other colours has to find
// them by name.
GameObject* ShapeBatch::Emit(engine::Transform& parent) {
    GameObject* first = nullptr;
    for (const Group& g : groups_) {
        GameObject* go = nullptr;
        if (g.Parts.size() == 1) {
            const ShapePart& p = g.Parts.front();
            go = Shape(parent, g.Name, p.Type, p.Local, p.Scale, g.Colour);
        } else {
            // The merged mesh of this name and layout, made once.
            using Key = std::pair<std::string, std::vector<float>>;
            // The key is the group's name and seven numbers per part: type, position and scale.
            // Three sticks of dynamite make 21 numbers. Colour is left out, so two units with the
            // same layout in different colours share the mesh and differ only in material. The
            // order of parts counts, so the same parts added in another order make a second mesh.
            static std::map<Key, std::shared_ptr<engine::Mesh>> merged;
            Key key{g.Name, {}};
            std::vector<engine::MeshPart> parts;
            for (const ShapePart& p : g.Parts) {
                key.second.insert(key.second.end(),
                                  {static_cast<float>(p.Type), p.Local.x, p.Local.y, p.Local.z,
                                   p.Scale.x, p.Scale.y, p.Scale.z});
                // The scale is applied to the primitive first and the move after it, which places
                // the part just as Shape would with the same local position and scale. There is no
                // rotation here or in the key, so a tilted part can't go through a batch.
                parts.push_back(
                    {engine::Mesh::Primitive(p.Type),
                     glm::scale(glm::translate(engine::Matrix4(1.0f), p.Local), p.Scale), -1});
            }
            std::shared_ptr<engine::Mesh>& mesh = merged[key];
            // The part list is put together on each call, but the merge runs only for a layout not
            // seen before; later units take the cached mesh.
            if (!mesh) {
                mesh = engine::Mesh::Combine(parts);
                mesh->name = g.Name;
            }
            go = GameObject::Create(g.Name, &parent);
            go->AddComponent<engine::MeshRenderer>(SharedMaterial(g.Colour, g.Name))->sharedMesh =
                mesh;
        }
        if (!first) first = go;
    }
    // Emptying the groups lets the same batch be filled again without emitting its old parts a
    // second time.
    groups_.clear();
    return first;
}

GameObject* Pivot(engine::Transform& parent, const char* name, const Vector3& local) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

namespace {

// Damage numbers and badges farther than this from the camera (world units) are not drawn: at
// that distance they are a few pixels of noise over a crowd.
constexpr float kDamageNumberDistance = 120.0f;

// A projectile body: a small trigger that moves with a rigid body. Shots lie on the projectile
// layers, which do not meet each other, and each side's shots pass that side's units: a shot
// reacts only to its target layer and to scenery, so the thousands of shots of a mass battle
// pair up only with what they can hit. A bomb, which reacts to anything it touches, keeps the
// layer it is given when thrown, and a fuse (a second trigger, armed by the weapon) for its own
// side's shots.
NPCProjectileBullet* ProjectileBody(GameObject& root, float radius, bool gravity,
                                    bool shot = true) {
    // The bomb is the one caller that passes false. Its own layer comes with the throw, so the
    // shot layer must not be set here.
    if (shot) root.SetLayer(engine::Layers::kProjectile);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(gravity);
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetRadius(radius);
    trigger->SetIsTrigger(true);
    return root.AddComponent<NPCProjectileBullet>();
}

}  // namespace

// Both RegisterCombatTemplates and RegisterCharacterTemplates call this, so it has to bear running
// more than once. Each builder looks up the effects it needs as it runs, not when it is
// registered; that is how the rocket can name the explosion template that is registered further
// down.
void RegisterCombatEffectTemplates() {
    RegisterEffectTemplates();
    engine::Templates::Register(kBulletTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Tracer", PrimitiveType::Capsule, {}, {0.06f, 0.06f, 0.3f},
              Color{1.0f, 0.85f, 0.3f, 1.0f}, engine::BlendMode::Additive);
        auto* shot = ProjectileBody(root, 0.15f, false);
        // No speed is set on a straight shot here: it belongs to the weapon, as ProjectileSpeed,
        // so one bullet template serves guns of different speeds. The rifleman fires it at 40.
        shot->missileType = NPCProjectileBullet::MissleType::Straight;
        shot->DestroyTime = 0.0f;  // gone at the first hit
        shot->ImpactEffect = engine::Templates::Find(kImpactTemplate);
    });
    engine::Templates::Register(kSmgBulletTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Tracer", PrimitiveType::Capsule, {}, {0.05f, 0.05f, 0.2f},
              Color{1.0f, 0.7f, 0.2f, 1.0f}, engine::BlendMode::Additive);
        auto* shot = ProjectileBody(root, 0.12f, false);
        shot->missileType = NPCProjectileBullet::MissleType::Straight;
        shot->DestroyTime = 0.0f;
        shot->ImpactEffect = engine::Templates::Find(kImpactTemplate);
    });
    engine::Templates::Register(kRocketTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Rocket", PrimitiveType::Cylinder, {}, {0.12f, 0.25f, 0.12f},
              Color{0.4f, 0.45f, 0.35f, 1.0f})
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        // The flame sits at z -0.3, behind the body, so the rocket's nose is towards +z. The
        // body's quarter turn about x lays the upright cylinder along that same axis; both must
        // change together if the model is turned.
        Shape(*root.transform(), "Flame", PrimitiveType::Sphere, {0.0f, 0.0f, -0.3f},
              {0.15f, 0.15f, 0.25f}, Color{1.0f, 0.5f, 0.1f, 1.0f}, engine::BlendMode::Additive);
        auto* rocket = ProjectileBody(root, 0.2f, false);
        rocket->missileType = NPCProjectileBullet::MissleType::Guided;
        // Unlike the straight shots, the guided rocket carries its own speed and acceleration. The
        // weapon that fires it adds just a gentle launch, 3 for the rocket unit against the 14 set
        // here.
        rocket->speed = 14.0f;
        rocket->acceleration = 2.0f;
        rocket->seekPrecision = 1.3f;
        rocket->noise = 1.5f;
        rocket->isExplosive = true;
        rocket->ExplosionRadius = 2.5f;
        rocket->ExplosionEffect = engine::Templates::Find(kExplosionTemplate);
        rocket->DestroyTime = 0.0f;
    });
    engine::Templates::Register(kShellTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Shell", PrimitiveType::Sphere, {}, {0.3f, 0.3f, 0.3f},
              Color{0.2f, 0.2f, 0.2f, 1.0f});
        auto* shell = ProjectileBody(root, 0.25f, false);
        shell->missileType = NPCProjectileBullet::MissleType::Straight;
        shell->isExplosive = true;
        shell->ExplosionRadius = 4.0f;
        shell->ExplosionEffect = engine::Templates::Find(kExplosionTemplate);
        shell->DestroyTime = 0.0f;
    });
    engine::Templates::Register(kBombTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Bomb", PrimitiveType::Sphere, {}, {0.3f, 0.3f, 0.3f},
              Color{0.15f, 0.25f, 0.1f, 1.0f});
        auto* bomb = ProjectileBody(root, 0.2f, true, false);
        // The fuse is a child object because a layer belongs to a whole object: this way it can
        // lie on a fuse layer while the bomb's own trigger keeps another. ConfigureCombatLayers
        // lets a fuse layer meet nothing but the shots of its own side.
        GameObject* fuse = GameObject::Create(NPCProjectileBullet::kFuseName, root.transform());
        auto* fuseTrigger = fuse->AddComponent<engine::SphereCollider>();
        fuseTrigger->SetRadius(0.2f);
        fuseTrigger->SetIsTrigger(true);
        // Built switched off, so a bomb can't be set off by its own side's shots until the fuse is
        // armed.
        fuseTrigger->SetEnabled(false);
        bomb->type = NPCProjectileBullet::BulletType::Bomb;
        bomb->missileType = NPCProjectileBullet::MissleType::Straight;
        bomb->isExplosive = true;
        bomb->ExplosionRadius = 3.0f;
        bomb->ExplosionEffect = engine::Templates::Find(kExplosionTemplate);
        bomb->DestroyTime = 0.0f;
    });
    engine::Templates::Register(kBeamTemplate, [](GameObject& root) {
        // No body and no collider: the weapon deals the beam's damage itself.
        auto* line = root.AddComponent<engine::LineRenderer>();
        line->SetPositionCount(2);
        line->startWidth = 0.08f;
        line->endWidth = 0.04f;
        line->startColor = Color{0.4f, 0.9f, 1.0f, 1.0f};
        line->endColor = Color{0.9f, 1.0f, 1.0f, 0.6f};
        auto* beam = root.AddComponent<game::rayshoot>();
        beam->Trail = line;
        root.AddComponent<NPCProjectileBullet>();
    });
    engine::Templates::Register(kMuzzleFlashTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Flash", PrimitiveType::Sphere, {}, {0.25f, 0.25f, 0.35f},
              Color{1.0f, 0.9f, 0.5f, 1.0f}, engine::BlendMode::Additive);
        AddMuzzleSparks(root);
    });
    engine::Templates::Register(kHitEffectTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Spray", PrimitiveType::Sphere, {}, {0.3f, 0.3f, 0.3f},
              Color{0.75f, 0.05f, 0.05f, 0.8f});
        AddBloodSpray(root);
    });
    engine::Templates::Register(kBloodSplatTemplate, [](GameObject& root) {
        // The sprite lies on the ground; the pooled root keeps no rotation of its own.
        GameObject* decal = GameObject::Create("Decal", root.transform());
        // The small lift keeps the splat off the plane of the ground; two surfaces at the same
        // height would flicker through each other.
        decal->transform()->SetLocalPosition({0.0f, 0.02f, 0.0f});
        decal->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto* sprite = decal->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::Sprite::Dot();
        sprite->color = Color{0.55f, 0.02f, 0.02f, 1.0f};
        // A mass battle leaves many splats; they go after the component's own 2 s instead of
        // fading for minutes.
        root.AddComponent<game::Despawn>()->DespawnThis = true;
    });
    engine::Templates::Register(kExplosionTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Fireball", PrimitiveType::Sphere, {}, {2.0f, 2.0f, 2.0f},
              Color{1.0f, 0.55f, 0.1f, 0.9f}, engine::BlendMode::Additive);
        AddExplosionFire(root);
        // Its bang plays again every time the pool hands it out.
        auto* bang = root.AddComponent<engine::AudioSource>();
        bang->playOnAwake = false;
        MakeUnitSourceSpatial(*bang);
        // Silent where the game's sounds are not made (the headless battle command).
        if (engine::AudioClip::Exists("Explosion"))
            bang->clip = engine::AudioClip::Find("Explosion");
        root.AddComponent<game::ExploisonSound>();
        // The projectile hands back only its latest explosion; this returns any other one.
        root.AddComponent<game::DespawnItself>();
    });
    engine::Templates::Register(kDeathPuffTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Dust", PrimitiveType::Sphere, {0.0f, 0.4f, 0.0f},
              {1.2f, 0.6f, 1.2f}, Color{0.6f, 0.55f, 0.5f, 0.6f});
        root.AddComponent<game::DespawnItself>();
    });
    engine::Templates::Register(kDamageNumberTemplate, [](GameObject& root) {
        // Shown at the unit's x and z at this height.
        root.transform()->SetLocalPosition({0.0f, 2.8f, 0.0f});
        // The renderer below gets its material straight from Material::Create, not from
        // SharedMaterial. The fade is written to that material, and a cached one would carry the
        // change to every other user of the same key.
        auto* text = root.AddComponent<engine::TextMesh>();
        text->text = "-0";
        text->characterSize = 0.45f;
        text->cullDistance = kDamageNumberDistance;
        // The number's colour and fade live on this renderer's material (the text stays white).
        auto* look = root.AddComponent<engine::MeshRenderer>(
            engine::Material::Create(Color{1.0f, 0.0f, 0.0f, 1.0f}, "DamageNumber"));
        look->castShadows = false;
        root.AddComponent<game::DamageIndicator>();
    });
    // A marker already registered under this name is kept, while the templates above are
    // registered again on each call. Code that wants a different retreat marker can therefore
    // register it before this runs.
    if (!engine::Templates::Exists(kRetreatMarkerTemplate)) {
        engine::Templates::Register(kRetreatMarkerTemplate, [](GameObject& root) {
            root.AddComponent<game::DestroyObject>();
        });
    }
}

// --- unit parts ---------------------------------------------------------------------------------

// Physical parts of the soldier's rig for the ragdoll, in each bone's own frame.
struct RagdollPart {
    // Must match the name of an object below the unit's "Model"; AddRagdoll passes over a part
    // whose bone it can't find.
    const char* Bone;
    // The box is placed from the bone's pivot, at its joint. An arm's centre at y -0.33 with a
    // height of 0.62 spans -0.02 to -0.64, from the shoulder down almost to the hand. The torso
    // goes the other way, from 0 up to 0.80.
    Vector3 Center;
    Vector3 Size;
};
// "Body" has to stay first. AddRagdoll walks this list in order and ties each limb to the torso's
// rigid body, which it knows only after the "Body" row; a limb placed before it would get a joint
// with no connected body.
constexpr RagdollPart kRagdollParts[] = {
    {"Body", {0.0f, 0.40f, 0.0f}, {0.55f, 0.80f, 0.38f}},
    {"Head", {0.0f, 0.16f, 0.0f}, {0.34f, 0.34f, 0.34f}},
    {"ArmL", {0.0f, -0.33f, 0.0f}, {0.14f, 0.62f, 0.16f}},
    {"ArmR", {0.0f, -0.33f, 0.0f}, {0.14f, 0.62f, 0.16f}},
    {"LegL", {0.0f, -0.44f, 0.0f}, {0.18f, 0.88f, 0.20f}},
    {"LegR", {0.0f, -0.44f, 0.0f}, {0.18f, 0.88f, 0.20f}},
};

// Returns the first object with this name in the order of the walk, or null. The visitor returns
// false once it has a match, which ends the search. Names need not be unique: AddReplacement can
// add a second "Body" next to the torso's, so starting from the model is more exact than starting
// from the root. The const_cast only undoes the visitor's const view of a hierarchy that was
// passed in as mutable.
GameObject* FindBelow(GameObject& root, const char* name) {
    GameObject* found = nullptr;
    root.VisitHierarchy(true, [&](const GameObject& go) {
        if (go.name == name) found = const_cast<GameObject*>(&go);
        return found == nullptr;
    });
    return found;
}

// Bodies, boxes and joints on the rig's bones and a disabled DestroyRagdoll on the model.
void AddRagdoll(GameObject& root, game::NPCBehaviourType& kind) {
    // Without a model or a torso nothing is added and `kind.RagDoll` is left as it was, so a unit
    // with a custom body passes through unchanged.
    GameObject* model = FindBelow(root, "Model");
    GameObject* torso = FindBelow(root, "Body");
    if (!model || !torso) return;
    engine::Rigidbody* torsoBody = nullptr;
    for (const RagdollPart& part : kRagdollParts) {
        GameObject* bone = FindBelow(*model, part.Bone);
        if (!bone) continue;
        // The limbs meet only the ground: shots and units pass them by.
        bone->SetLayer(kRagdollLayer);
        // Bodies and boxes stay out of the physics world until the unit dies: a living unit
        // needs only its own collider, and seven kinematic parts per unit that the animation
        // moves every frame would cost the world a bounds update and a broadphase pass each.
        auto* body = bone->AddComponent<engine::Rigidbody>();
        // The torso weighs three times as much as a limb, so it leads the fall and the limbs trail
        // after it. With all five limbs found the whole body weighs 8.
        body->SetMass(bone == torso ? 3.0f : 1.0f);
        body->SetEnabled(false);
        auto* box = bone->AddComponent<engine::BoxCollider>();
        box->SetCenter(part.Center);
        box->SetSize(part.Size);
        box->SetEnabled(false);
        // The torso is what the other parts hang from. It is remembered for their joints and skips
        // the joint below, which would otherwise tie it to nothing.
        if (bone == torso) {
            torsoBody = body;
            continue;
        }
        auto* joint = bone->AddComponent<engine::CharacterJoint>();
        joint->connectedBody = torsoBody;
        joint->SetEnabled(false);  // switched on when the body goes limp
    }
    // A shove backward as the body goes limp.
    auto* push = torso->AddComponent<engine::ConstantForce>();
    // The force is in the torso's own frame, so it pushes towards the unit's back whichever way
    // the unit faces. It starts disabled like the bodies and joints; left on, it would act on the
    // torso from the start.
    push->relativeForce = {0.0f, 0.0f, -25.0f};
    push->SetEnabled(false);
    auto* ragdoll = model->AddComponent<game::DestroyRagdoll>();
    ragdoll->force = push;
    // The component waits, disabled, until death. `kind.RagDoll` is the unit's handle to it, and
    // `force` its handle to the shove, so neither has to be searched for in the rig.
    ragdoll->SetEnabled(false);
    kind.RagDoll = ragdoll;
}

// A hidden replacement next to the live model: `Current` is the model, `DeadReplacement` the
// object shown instead.
void AddReplacement(GameObject& root, game::NPCBehaviourType& kind, bool wreck) {
    // May be null for a body without a "Model". The replacement is still made then, and
    // `kind.Current` is null.
    GameObject* model = FindBelow(root, "Model");
    GameObject* replacement = GameObject::Create(wreck ? "Wreck" : "Body", root.transform());
    if (wreck) {
        Shape(*replacement->transform(), "Crater", PrimitiveType::Cylinder, {0.0f, 0.1f, 0.0f},
              {1.4f, 0.1f, 1.4f}, Color{0.12f, 0.1f, 0.08f, 1.0f});
        Shape(*replacement->transform(), "Debris", PrimitiveType::Cube, {0.2f, 0.25f, 0.1f},
              {0.5f, 0.3f, 0.4f}, Color{0.2f, 0.18f, 0.15f, 1.0f});
        // It drops on a body of its own and should rest on the ground.
        auto* box = replacement->AddComponent<engine::BoxCollider>();
        // Centre 0.2 with height 0.4 puts the underside at 0, level with the replacement's origin.
        // The wreck therefore comes to rest with its origin on the ground; change the two values
        // together.
        box->SetCenter({0.0f, 0.2f, 0.0f});
        box->SetSize({1.2f, 0.4f, 1.2f});
        AddWreckSmoke(*replacement);
    } else {
        Shape(*replacement->transform(), "Lying", PrimitiveType::Capsule, {0.0f, 0.2f, 0.0f},
              {0.5f, 0.9f, 0.4f}, Color{0.3f, 0.3f, 0.35f, 1.0f})
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }
    // Hidden until the unit dies, or the wreck or the lying body would show beside the living
    // model.
    replacement->SetActive(false);
    kind.DeadReplacement = replacement;
    kind.Current = model;
}

// The muzzle hangs on the root, not on the gun or the arm, so shots start from a steady point of
// the unit while the arm swings. Several muzzles may share a name, since callers keep the returned
// transform and don't search for it.
engine::Transform* Muzzle(GameObject& root, const char* name, const Vector3& local) {
    return Pivot(*root.transform(), name, local)->transform();
}

namespace {

// What a demo unit adds to the shared unit build: its weapon set-up and its death extras.
struct CombatUnit {
    std::string Name;
    // The template name, the look and the wheeled mount are not settled here:
    // RegisterCombatTemplates sets them on a copy for each team.
    UnitTemplateDesc Desc;
    // Runs after BuildUnit, so it can count on the model and the unit's components being there.
    // Empty for the sword and the vehicles, which need nothing more.
    std::function<void(GameObject& root, game::NPCWeapon& weapon, game::NPCBehaviour& unit,
                       game::NPCBehaviourType& kind)>
        Extras;
};

// Sets up a weapon with one muzzle, used for both the shot and its flash. It fills the PROJECTILE
// fields; a SEQUENCIAL weapon has a separate set, which the "smg" unit fills by hand. The origins
// are appended, so a second call on the same unit would give it a second muzzle.
void ProjectileGun(game::NPCWeapon& weapon, GameObject& root, const char* bullet, float speed,
                   float originOffset) {
    weapon.BulletTemplate = engine::Templates::Find(bullet);
    weapon.spark = engine::Templates::Find(kMuzzleFlashTemplate);
    weapon.ProjectileSpeed = speed;
    weapon.OriginOffset = originOffset;
    engine::Transform* muzzle = Muzzle(root, "Muzzle", {0.38f, 1.35f, 0.7f});
    weapon.ProjectileOrigin.emplace_back(muzzle);
    weapon.SparkOrigin.emplace_back(muzzle);
    root.AddComponent<game::ProjectileWeapon>();
}

// Builds the whole table afresh on each call and hands it over by value. The order of the blocks
// is the order of CombatUnitNames, and each name must be unique because it becomes part of a
// template name.
std::vector<CombatUnit> CombatUnits() {
    std::vector<CombatUnit> units;

    {
        CombatUnit u{"sword", {}, {}};
        u.Desc.Role = UnitRole::Melee;
        u.Desc.Health = 300.0f;
        u.Desc.Damage = 10.0f;
        // The ranges in this table are twice the square of the reach in world units: 2 x 2 x 2 = 8
        // here, and 2 x 20 x 20 = 800 for the rifleman. To go back, halve and take the root: 900
        // gives the root of 450, about 21. A reach of 12 would be written as 288.
        u.Desc.AttackRange = 8.0f;  // strikes within 2 units
        u.Desc.AttackDelay = 10.0f;
        u.Desc.MoveSpeed = 3.5f;
        u.Desc.Death = game::DeadType::ByAnimation;
        units.push_back(u);
    }
    {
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
        units.push_back(u);
    }
    {
        CombatUnit u{"smg", {}, {}};
        u.Desc.Role = UnitRole::Shooter;
        u.Desc.Type = game::NPCTypes::Ranged;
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
            // Three muzzles at x 0.30, 0.38 and 0.46, centred on the 0.38 that ProjectileGun uses.
            // Each goes into both lists, so the shot and the flash at one index leave from the
            // same place.
            for (int i = 0; i < 3; ++i) {
                const float x = 0.30f + 0.08f * static_cast<float>(i);
                engine::Transform* muzzle = Muzzle(root, "Muzzle", {x, 1.35f, 0.7f});
                weapon.SequencialProjectileOrigin.emplace_back(muzzle);
                weapon.SequencialSparkOrigin.emplace_back(muzzle);
            }
            root.AddComponent<game::ProjectileWeapon>();
        };
        units.push_back(u);
    }
    {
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
        units.push_back(u);
    }
    {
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
            // The throw is set up in two places: the permission on the behaviour, the bomb and its
            // origin on the weapon. The hand is at x -0.38, opposite the gun's muzzle at 0.38, and
            // the unit keeps its ordinary gun as well.
            unit.canthrowBomb = true;
            weapon.bomb = engine::Templates::Find(kBombTemplate);
            weapon.BombOrigin = Muzzle(root, "BombHand", {-0.38f, 1.6f, 0.3f});
            weapon.bombForce = 12.0f;
            weapon.bombOriginOffset = 10.0f;
        };
        units.push_back(u);
    }
    {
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
            // The speed is 0 because nothing flies: the beam template has no rigid body to move.
            ProjectileGun(weapon, root, kBeamTemplate, 0.0f, 0.0f);
            // The beam leaves from the emitter on the gun.
            GameObject* emitter = GameObject::Create("Emitter", root.transform());
            emitter->transform()->SetLocalPosition({0.38f, 1.35f, 0.75f});
            // This field holds a single object, and the rider uses it for the model thrown off at
            // death. A unit with a beam therefore needs some other death than ByThrowingChild;
            // this one is replaced by a lying body.
            kind.ChildThrowing = emitter;
            AddReplacement(root, kind, false);
        };
        units.push_back(u);
    }
    {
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
            contact->Damage = 10.0f;
            // The listener is kept by the unit's events and may be called after the lance is gone,
            // so it holds a Ref and checks it on each call. A raw pointer captured here could
            // dangle.
            engine::Ref<engine::Collider> tipRef = tip;
            if (auto* events = root.GetComponent<game::NPCEvents>()) {
                events->OnStartAttacking.AddListener([tipRef] {
                    if (engine::Collider* c = tipRef.Get()) c->SetEnabled(true);
                });
            }
            kind.ChildThrowing = FindBelow(root, "Model");
        };
        units.push_back(u);
    }
    {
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
            if (auto* capsule = root.GetComponent<engine::CapsuleCollider>()) {
                // The capsule is resized by hand to go with the model's 1.7 scale. Height 3.4
                // around a centre at 1.7 runs from 0 to 3.4, so the feet stay on the ground; a new
                // height needs a centre at half of it.
                capsule->SetRadius(0.7f);
                capsule->SetHeight(3.4f);
                capsule->SetCenter({0.0f, 1.7f, 0.0f});
            }
            AddRagdoll(root, kind);
        };
        units.push_back(u);
    }
    {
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
        units.push_back(u);
    }
    // The vehicles: their model, wheels, turret, flight and pads come with their description.
    for (VehicleKind kind : {VehicleKind::PatrolCar, VehicleKind::ArmoredVan, VehicleKind::Gunship,
                             VehicleKind::CommandTruck})
        units.push_back(CombatUnit{VehicleName(kind), VehicleDesc(kind, PoliceLook()), {}});
    return units;
}

// The fixtures carry a "test_" prefix: the catalogue's own characters use the plain faction names.
std::string TemplateName(const std::string& unitName, game::NPCTeams team) {
    return (team == game::NPCTeams::TeamA ? "test_police_" : "test_mob_") + unitName;
}

}  // namespace

const std::vector<std::string>& CombatUnitNames() {
    // Built on the first call and kept, so the returned reference stays good for the life of the
    // process and later calls don't build the unit table again.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const CombatUnit& u : CombatUnits()) out.push_back(u.Name);
        return out;
    }();
    return names;
}

// Checks the name against the table before asking the registry, so an unknown unit gives an empty
// template without a look-up. A known name still needs RegisterCombatTemplates to have run.
engine::Template CombatUnitTemplate(const std::string& unitName, game::NPCTeams team) {
    for (const std::string& name : CombatUnitNames())
        if (name == unitName) return engine::Templates::Find(TemplateName(unitName, team));
    return {};
}

void RegisterCombatTemplates() {
    RegisterCombatEffectTemplates();
    for (const CombatUnit& unit : CombatUnits()) {
        for (game::NPCTeams team : {game::NPCTeams::TeamA, game::NPCTeams::TeamB}) {
            UnitTemplateDesc desc = unit.Desc;
            desc.Name = TemplateName(unit.Name, team);
            // Set per team for every unit. The vehicles' descriptions were made with the police
            // look, and this line replaces it, so the mob's copies don't keep it.
            desc.Look = team == game::NPCTeams::TeamA ? PoliceLook() : MobLook();
            desc.WheeledMount = team == game::NPCTeams::TeamB;
            auto extras = unit.Extras;
            // Captures copies, not references: the table being walked is a temporary that is gone
            // when this function returns, while the builder is kept by the registry and may run
            // much later.
            engine::Templates::Register(desc.Name, [desc, extras](GameObject& root) {
                BuildUnit(root, desc);
                auto* weapon = root.GetComponent<game::NPCWeapon>();
                auto* record = root.GetComponent<game::NPCBehaviour>();
                auto* kind = root.GetComponent<game::NPCBehaviourType>();
                // The extras take references, so all three components must exist. If one is
                // missing, the unit stays as BuildUnit left it, without effects or extras.
                if (!weapon || !record || !kind) return;
                record->DamageTemplate = engine::Templates::Find(kDamageNumberTemplate);
                kind->BloodEffect = engine::Templates::Find(kHitEffectTemplate);
                kind->Particle = engine::Templates::Find(kDeathPuffTemplate);
                if (extras) extras(root, *weapon, *record, *kind);
            });
        }
    }
}

void ConfigureCombatLayers() {
    // Units of one side pass through each other, so a crowd doesn't jam on its own colliders. The
    // two teams still meet.
    engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamA, engine::Layers::kTeamA);
    engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamB, engine::Layers::kTeamB);
    // Shots pass each other and their own side; a fuse meets only its side's shots.
    using engine::Layers::kProjectile, engine::Layers::kTeamAShot, engine::Layers::kTeamBShot;
    // Goes through all nine ordered pairs, including each layer with itself, so two shots never
    // meet whether or not they have been given a side yet.
    for (int a : {kProjectile, kTeamAShot, kTeamBShot})
        for (int b : {kProjectile, kTeamAShot, kTeamBShot})
            engine::Physics::IgnoreLayerCollision(a, b);
    engine::Physics::IgnoreLayerCollision(kTeamAShot, engine::Layers::kTeamA);
    engine::Physics::IgnoreLayerCollision(kTeamBShot, engine::Layers::kTeamB);
    // Shuts off every layer for each fuse but one. Team A's fuse then answers only to team A's
    // shots, not to enemy shots, units or the ground; team B's works the same way. Counting up to
    // kCount covers layers added later too.
    for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
        if (layer != kTeamAShot)
            engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamAFuse, layer);
        if (layer != kTeamBShot)
            engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamBFuse, layer);
    }
    // The ragdoll layer is also shut off from itself, so the limbs of one body, or of a heap of
    // bodies, don't push each other apart; only the ground holds them.
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        if (layer != engine::Layers::kGround)
            engine::Physics::IgnoreLayerCollision(kRagdollLayer, layer);
}

void ConfigureCombatManager(game::NPCManager& manager) {
    // Replaces the manager's list with a single splat. Both look-ups need the templates registered
    // first.
    manager.BloodSplat = {engine::Templates::Find(kBloodSplatTemplate)};
    manager.offsetPoint = engine::Templates::Find(kRetreatMarkerTemplate);
}

void PreloadCombatPool(int count) {
    // `count` applies to each name, not to the whole pool: 16 asks for 16 x 12 = 192 objects. The
    // pool is fetched under the projectile's own pool name, so these copies must stay in step with
    // that constant. The retreat marker isn't preloaded.
    engine::SpawnPool& pool = engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
    for (const char* name :
         {kBulletTemplate, kSmgBulletTemplate, kRocketTemplate, kShellTemplate, kBombTemplate,
          kBeamTemplate, kMuzzleFlashTemplate, kHitEffectTemplate, kBloodSplatTemplate,
          kExplosionTemplate, kDeathPuffTemplate, kDamageNumberTemplate}) {
        // A name that isn't registered gives an empty template and is passed over without a
        // message.
        if (engine::Template t = engine::Templates::Find(name)) pool.Preload(t, count);
    }
}

}  // namespace game
