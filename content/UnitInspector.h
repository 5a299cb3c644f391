// UnitInspector: a tap on a unit tells what it is. Before the fight a tap on an enemy unit (in a
// level; in the sandbox a tap on a cell places or takes back, so it is left to placement), and
// during the fight a tap on any unit, shows its name, level, health, damage, range and speed on
// the `Panel`; the health stays live while the unit fights, and the panel says when it has
// fallen. A tap is a press and release close together that no widget took; a drag (the camera)
// is not a tap. A tap on nothing closes the panel.
//
// During the fight the panel's FOLLOW button has the battle camera follow the unit (the wheel,
// a pinch and +/- zoom on it); following ends when the unit falls, another unit is inspected or
// the panel closes, and the button then says FOLLOW again. The camera only looks: the battle is
// the same whether or not it follows anyone.
//
// Cost: one ray cast per tap; the text is rewritten once a frame while the panel shows.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/units/NPCBehaviour.h"

namespace game {

class UnitInspector : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Text> Title, Details;
    engine::Ref<engine::GameObject> FollowButton;  // shown while the inspected unit fights
    engine::Ref<engine::Text> FollowLabel;
    float TapSlop = 12.0f;                      // pixels a press may move and still be a tap
    static constexpr float kPickRadius = 1.5f;  // world units around the tapped point

    // The panel's lines for `unit`, as shown.
    static std::string Describe(const NPCBehaviour& unit);
    // Shows `unit` on the panel (nullptr closes it).
    void Inspect(NPCBehaviour* unit);
    NPCBehaviour* Inspected() const { return unit_.Get(); }
    // The FOLLOW button: the battle camera follows the inspected unit, or stops following it.
    void ToggleFollow();
    // Whether the battle camera is following the inspected unit.
    bool Following() const;

    void OnUpdate() override;

private:
    engine::Ref<NPCBehaviour> unit_;
    std::string name_;
    engine::Vector2 pressAt_{0, 0};
    bool pressed_ = false;
};

}  // namespace game
