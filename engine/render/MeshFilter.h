// MeshFilter: the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    explicit MeshFilter(PrimitiveType type) : mesh(Mesh::Primitive(type)) {}

    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
