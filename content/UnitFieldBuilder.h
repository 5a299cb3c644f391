// A flat battlefield: a ground plane on the ground layer and a navigation mesh baked over it.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds a size x size ground centred on the origin and bakes the navigation mesh. Returns the
// ground object.
engine::GameObject* BuildFlatField(float size);

}  // namespace game
