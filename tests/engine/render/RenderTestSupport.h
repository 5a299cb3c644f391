// Small scene helpers shared by the render tests.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace rendertest {

// Puts the global state that tests change back to a known start: engine, screen size and quality
// level. A test with a real window must call RefreshScreenSize afterwards, because the reset drops
// the size read from that window.
inline void ResetWorld(bool headless = true) {
    engine::EngineSettings s;
    s.Headless = headless;
    engine::Engine::Reset(s);
    engine::Screen::Reset();
    engine::QualitySettings::SetQualityLevel(engine::kDefaultQualityLevel);
}

inline engine::Camera* MakeCamera(engine::Vector3 position, engine::Vector3 lookAt,
                                  const char* tag = "MainCamera") {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    go->tag = tag;
    go->transform()->SetPosition(position);
    // The aim depends on where the object stands, so the position has to be set first.
    go->transform()->LookAt(lookAt);
    return go->AddComponent<engine::Camera>();
}

// Each call creates its own material, even for equal colours; a test that needs sharing swaps one
// in with SetSharedMaterial. A colour with alpha 0.5 is drawn in the blended pass.
inline engine::MeshRenderer* MakeMesh(engine::PrimitiveType type, engine::Vector3 position,
                                      const engine::Color& color,
                                      engine::Vector3 scale = engine::Vector3(1.0f),
                                      int layer = 0) {
    engine::GameObject* go = engine::GameObject::Create("Mesh");
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>(type);
    return go->AddComponent<engine::MeshRenderer>(engine::Material::Create(color));
}

}  // namespace rendertest
