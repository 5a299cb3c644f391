// AirModelDown: on the thrown-off part of a dying aircraft. When the part meets the surface that
// strips crashed parts (layer 31: water, a roof edge) its box collider goes, so the part drops
// through that surface instead of resting on it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class AirModelDown : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
