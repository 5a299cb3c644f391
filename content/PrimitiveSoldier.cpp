#include "content/PrimitiveSoldier.h"

#include <memory>
#include <string>

#include "content/UnitParts.h"
#include "engine/animation/Animator.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Matrix4;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

FactionLook PoliceLook() {
    FactionLook l;
    l.Uniform = {0.09f, 0.15f, 0.36f, 1.0f};  // navy
    l.Accent = {0.55f, 0.74f, 0.95f, 1.0f};   // light blue
    l.Cap = {0.95f, 0.95f, 0.97f, 1.0f};      // white
    return l;
}

FactionLook MobLook() {
    FactionLook l;
    l.Uniform = {0.20f, 0.20f, 0.22f, 1.0f};  // charcoal
    l.Accent = {0.78f, 0.08f, 0.10f, 1.0f};   // red
    l.Cap = {0.12f, 0.12f, 0.13f, 1.0f};      // dark fedora
    l.Badge = {0.85f, 0.70f, 0.25f, 1.0f};    // brass tie pin
    l.Fedora = true;
    return l;
}

namespace {

Matrix4 Place(const Vector3& centre, const Vector3& scale) {
    return glm::scale(glm::translate(Matrix4(1.0f), centre), scale);
}

// Model-space layout of the uniform, shared by every soldier (the bind poses are the same for all).
const std::shared_ptr<engine::Mesh>& UniformMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        using engine::Mesh;
        const auto& box = Mesh::Primitive(PrimitiveType::Cube);
        const auto& capsule = Mesh::Primitive(PrimitiveType::Capsule);
        // Bone order: 0 Body, 1 ArmL, 2 ArmR, 3 LegL, 4 LegR.
        std::vector<engine::MeshPart> parts = {
            {capsule, Place({0.0f, 1.30f, 0.0f}, {0.55f, 0.42f, 0.38f}), 0},
            {box, Place({-0.38f, 1.30f, 0.0f}, {0.14f, 0.62f, 0.16f}), 1},
            {box, Place({0.38f, 1.30f, 0.0f}, {0.14f, 0.62f, 0.16f}), 2},
            {box, Place({-0.14f, 0.46f, 0.0f}, {0.18f, 0.88f, 0.20f}), 3},
            {box, Place({0.14f, 0.46f, 0.0f}, {0.18f, 0.88f, 0.20f}), 4},
        };
        auto m = Mesh::Combine(parts);
        m->name = "SoldierUniform";
        return m;
    }();
    return mesh;
}

// Face and hands in model space, riding bones 0 Head, 1 ArmL, 2 ArmR: one skin-coloured mesh for
// the three parts, shared by every soldier.
const std::shared_ptr<engine::Mesh>& SkinMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        const auto& sphere = engine::Mesh::Primitive(PrimitiveType::Sphere);
        std::vector<engine::MeshPart> parts = {
            {sphere, Place({0.0f, 1.88f, 0.0f}, {0.34f, 0.34f, 0.34f}), 0},
            {sphere, Place({-0.38f, 0.94f, 0.0f}, {0.13f, 0.13f, 0.13f}), 1},
            {sphere, Place({0.38f, 0.94f, 0.0f}, {0.13f, 0.13f, 0.13f}), 2},
        };
        auto m = engine::Mesh::Combine(parts);
        m->name = "SoldierSkin";
        return m;
    }();
    return mesh;
}

}  // namespace

SoldierModel BuildPrimitiveSoldier(Transform& parent, const FactionLook& look, SoldierGear gear,
                                   float height) {
    SoldierModel out;
    GameObject* model = GameObject::Create("Model", &parent);
    model->transform()->SetLocalPosition({0.0f, height, 0.0f});
    out.Model = model;
    Transform& m = *model->transform();

    // Rig: joints at hips, neck, shoulders.
    GameObject* body = Pivot(m, "Body", {0.0f, 0.90f, 0.0f});
    GameObject* head = Pivot(*body->transform(), "Head", {0.0f, 0.82f, 0.0f});
    GameObject* armL = Pivot(*body->transform(), "ArmL", {-0.38f, 0.70f, 0.0f});
    GameObject* armR = Pivot(*body->transform(), "ArmR", {0.38f, 0.70f, 0.0f});
    GameObject* legL = Pivot(m, "LegL", {-0.14f, 0.90f, 0.0f});
    GameObject* legR = Pivot(m, "LegR", {0.14f, 0.90f, 0.0f});

    auto* uniform = model->AddComponent<engine::SkinnedMeshRenderer>();
    uniform->SetSharedMaterial(SharedMaterial(look.Uniform, "Uniform"));
    uniform->sharedMesh = UniformMesh();
    uniform->bones = {body->transform(), armL->transform(), armR->transform(), legL->transform(),
                      legR->transform()};
    uniform->rootBone = body->transform();
    uniform->BindCurrentPose();
    out.Uniform = uniform;

    // Face and hands: one skinned mesh on the head and arm bones, where three objects riding
    // them would show the same.
    GameObject* skinPart = GameObject::Create("Skin", &m);
    auto* skin = skinPart->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMaterial(SharedMaterial(look.Skin, "Skin"));
    skin->sharedMesh = SkinMesh();
    skin->bones = {head->transform(), armL->transform(), armR->transform()};
    skin->rootBone = head->transform();
    skin->BindCurrentPose();

    // The accent rides its bone (position relative to the bone).
    Shape(*body->transform(), "Accent", PrimitiveType::Cube, {0.0f, 0.45f, 0.19f},
          {0.08f, 0.40f, 0.04f}, look.Accent);
    switch (gear) {
        case SoldierGear::Fists:
            break;
        case SoldierGear::Baton:
            Shape(*armR->transform(), "Baton", PrimitiveType::Cylinder, {0.0f, -0.66f, 0.22f},
                  {0.06f, 0.22f, 0.06f}, look.Metal)
                ->transform()
                ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            break;
        case SoldierGear::Gun:
            Shape(*armR->transform(), "Gun", PrimitiveType::Cube, {0.0f, -0.62f, 0.22f},
                  {0.07f, 0.10f, 0.48f}, look.Metal);
            break;
    }

    // The police badge on the chest; the mob's tie is the accent stripe.
    if (!look.Fedora)
        Shape(*body->transform(), "Badge", PrimitiveType::Cube, {-0.14f, 0.58f, 0.2f},
              {0.09f, 0.1f, 0.03f}, look.Badge);

    // Rank variants, one per upgrade level, each plainly more than the one before from above:
    // 0 a plain cap; 1 a taller cap, a band and a badge on it; 2 shoulder boards as well; 3 all of
    // it in gold with a crest. They ride the head; the shoulder boards sit where the arms join.
    // A unit built for a known upgrade gets that variant alone (the others would be dropped at its
    // first activation, after costing most of the model's objects).
    const Color gold{0.95f, 0.78f, 0.20f, 1.0f};
    const int only = engine::Templates::BuildingVariant();
    for (int level = 0; level < 4; ++level) {
        if (only != engine::Templates::kAllVariants && level != only) continue;
        GameObject* variant = GameObject::Create(std::to_string(level), head->transform());
        Transform& v = *variant->transform();
        const Color trim = level == 3 ? gold : look.Accent;
        const float capHeight = 0.08f + 0.035f * static_cast<float>(level);
        // Parts of one colour become one object (a fedora and its brim; bands, boards and gold).
        ShapeBatch parts;
        parts.Add("Cap", PrimitiveType::Cylinder, {0.0f, 0.33f, 0.0f}, {0.36f, capHeight, 0.36f},
                  look.Cap);
        if (look.Fedora)
            parts.Add("Brim", PrimitiveType::Cylinder, {0.0f, 0.27f, 0.0f}, {0.56f, 0.012f, 0.56f},
                      look.Cap);
        else
            parts.Add("Visor", PrimitiveType::Cube, {0.0f, 0.27f, 0.19f}, {0.3f, 0.02f, 0.14f},
                      look.Metal);
        for (int band = 0; band < level; ++band)
            parts.Add("Band", PrimitiveType::Cylinder,
                      {0.0f, 0.28f + 0.05f * static_cast<float>(band), 0.0f},
                      {0.37f, 0.015f, 0.37f}, trim);
        if (level >= 1)
            parts.Add("CapBadge", PrimitiveType::Cube, {0.0f, 0.33f, 0.185f}, {0.09f, 0.09f, 0.02f},
                      level == 3 ? gold : look.Badge);
        if (level >= 2)
            for (float x : {-0.38f, 0.38f})
                parts.Add("ShoulderBoard", PrimitiveType::Cube, {x, -0.1f, 0.0f},
                          {0.2f, 0.05f, 0.22f}, trim);
        if (level == 3)
            parts.Add("Crest", PrimitiveType::Sphere, {0.0f, 0.36f + capHeight, 0.0f},
                      {0.14f, 0.14f, 0.14f}, gold);
        parts.Emit(v);
        out.Levels.push_back(variant);
    }

    out.Animator = model->AddComponent<engine::Animator>();
    out.Animator->SetController(engine::AnimatorControllers::Soldier());
    return out;
}

GameObject* BuildPrimitiveMount(Transform& parent, const FactionLook& look, bool wheels) {
    GameObject* mount = GameObject::Create("Mount", &parent);
    Transform& t = *mount->transform();
    if (wheels) {
        Shape(t, "Frame", PrimitiveType::Cube, {0.0f, 0.75f, 0.0f}, {0.35f, 0.35f, 1.5f},
              look.Uniform);
        Shape(t, "Trim", PrimitiveType::Cube, {0.0f, 0.95f, 0.1f}, {0.37f, 0.06f, 1.2f},
              look.Accent);
        for (float z : {-0.7f, 0.7f})
            Shape(t, "Wheel", PrimitiveType::Cylinder, {0.0f, 0.38f, z}, {0.76f, 0.08f, 0.76f},
                  look.Metal)
                ->transform()
                ->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    } else {
        const Color horse{0.45f, 0.30f, 0.18f, 1.0f};
        Shape(t, "Barrel", PrimitiveType::Capsule, {0.0f, 1.05f, 0.0f}, {0.55f, 0.8f, 0.55f}, horse)
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        // Neck and legs are one object.
        ShapeBatch parts;
        parts.Add("Neck", PrimitiveType::Cube, {0.0f, 1.45f, 0.75f}, {0.25f, 0.7f, 0.3f}, horse);
        parts.Add("Saddle", PrimitiveType::Cube, {0.0f, 1.35f, 0.0f}, {0.6f, 0.08f, 0.5f},
                  look.Accent);
        for (float x : {-0.18f, 0.18f})
            for (float z : {-0.6f, 0.6f})
                parts.Add("Leg", PrimitiveType::Cube, {x, 0.4f, z}, {0.12f, 0.8f, 0.12f}, horse);
        parts.Emit(t);
    }
    return mount;
}

}  // namespace game
