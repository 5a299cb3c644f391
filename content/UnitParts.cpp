#include "content/UnitParts.h"

#include <map>
#include <tuple>

#include "content/Effects.h"
#include "content/ShotsAndEffects.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/DestroyRagdoll.h"
#include "game/units/NPCBehaviourType.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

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

const std::shared_ptr<engine::Material>& SharedMaterial(const Color& colour,
                                                        const std::string& name,
                                                        engine::BlendMode blend) {
    using Key = std::tuple<std::string, float, float, float, float, engine::BlendMode>;
    // Kept for the process: a handful of entries per character look, never edited once made.
    static std::map<Key, std::shared_ptr<engine::Material>> shared;
    std::shared_ptr<engine::Material>& slot =
        shared[Key{name, colour.r, colour.g, colour.b, colour.a, blend}];
    if (!slot) {
        slot = engine::Material::Create(colour, name);
        slot->blend = blend;
        slot->unlit = blend == engine::BlendMode::Additive;
    }
    return slot;
}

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
            static std::map<Key, std::shared_ptr<engine::Mesh>> merged;
            Key key{g.Name, {}};
            std::vector<engine::MeshPart> parts;
            for (const ShapePart& p : g.Parts) {
                key.second.insert(key.second.end(),
                                  {static_cast<float>(p.Type), p.Local.x, p.Local.y, p.Local.z,
                                   p.Scale.x, p.Scale.y, p.Scale.z});
                parts.push_back(
                    {engine::Mesh::Primitive(p.Type),
                     glm::scale(glm::translate(engine::Matrix4(1.0f), p.Local), p.Scale), -1});
            }
            std::shared_ptr<engine::Mesh>& mesh = merged[key];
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
    groups_.clear();
    return first;
}

GameObject* Pivot(engine::Transform& parent, const char* name, const Vector3& local) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// --- unit parts ---------------------------------------------------------------------------------

// Physical parts of the soldier's rig for the ragdoll, in each bone's own frame.
struct RagdollPart {
    const char* Bone;
    Vector3 Center;
    Vector3 Size;
};
constexpr RagdollPart kRagdollParts[] = {
    {"Body", {0.0f, 0.40f, 0.0f}, {0.55f, 0.80f, 0.38f}},
    {"Head", {0.0f, 0.16f, 0.0f}, {0.34f, 0.34f, 0.34f}},
    {"ArmL", {0.0f, -0.33f, 0.0f}, {0.14f, 0.62f, 0.16f}},
    {"ArmR", {0.0f, -0.33f, 0.0f}, {0.14f, 0.62f, 0.16f}},
    {"LegL", {0.0f, -0.44f, 0.0f}, {0.18f, 0.88f, 0.20f}},
    {"LegR", {0.0f, -0.44f, 0.0f}, {0.18f, 0.88f, 0.20f}},
};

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
        body->SetMass(bone == torso ? 3.0f : 1.0f);
        body->SetEnabled(false);
        auto* box = bone->AddComponent<engine::BoxCollider>();
        box->SetCenter(part.Center);
        box->SetSize(part.Size);
        box->SetEnabled(false);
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
    push->relativeForce = {0.0f, 0.0f, -25.0f};
    push->SetEnabled(false);
    auto* ragdoll = model->AddComponent<game::DestroyRagdoll>();
    ragdoll->force = push;
    ragdoll->SetEnabled(false);
    kind.RagDoll = ragdoll;
}

// A hidden replacement next to the live model: `Current` is the model, `DeadReplacement` the
// object shown instead.
void AddReplacement(GameObject& root, game::NPCBehaviourType& kind, bool wreck) {
    GameObject* model = FindBelow(root, "Model");
    GameObject* replacement = GameObject::Create(wreck ? "Wreck" : "Body", root.transform());
    if (wreck) {
        Shape(*replacement->transform(), "Crater", PrimitiveType::Cylinder, {0.0f, 0.1f, 0.0f},
              {1.4f, 0.1f, 1.4f}, Color{0.12f, 0.1f, 0.08f, 1.0f});
        Shape(*replacement->transform(), "Debris", PrimitiveType::Cube, {0.2f, 0.25f, 0.1f},
              {0.5f, 0.3f, 0.4f}, Color{0.2f, 0.18f, 0.15f, 1.0f});
        // It drops on a body of its own and should rest on the ground.
        auto* box = replacement->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.0f, 0.2f, 0.0f});
        box->SetSize({1.2f, 0.4f, 1.2f});
        AddWreckSmoke(*replacement);
    } else {
        Shape(*replacement->transform(), "Lying", PrimitiveType::Capsule, {0.0f, 0.2f, 0.0f},
              {0.5f, 0.9f, 0.4f}, Color{0.3f, 0.3f, 0.35f, 1.0f})
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }
    replacement->SetActive(false);
    kind.DeadReplacement = replacement;
    kind.Current = model;
}

engine::Transform* Muzzle(GameObject& root, const char* name, const Vector3& local) {
    return Pivot(*root.transform(), name, local)->transform();
}

}  // namespace game
