// Test helper: a flat square ground on the ground layer with a collider and a baked navigation
// mesh, the stage most game tests need.
#pragma once

#include "engine/core/GameObject.h"

namespace test_support {

// Ground of `size` x `size` centred on the origin at height 0. With `bake`, the navigation mesh is
// baked at once (add static obstacles first, or call engine::NavMesh::Current().Bake() again).
engine::GameObject* MakeFlatGround(float size = 100.0f, bool bake = true);

}  // namespace test_support
