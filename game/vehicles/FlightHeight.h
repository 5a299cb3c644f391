// FlightHeight: how high an aircraft flies, from its airborne flag. While the unit is airborne its
// navigation agent carries it Cruise units above the mesh; once it lands (the flag clears in the
// landing state) it sinks to Landed units, the height of its pad, so it meets the pad's trigger.
// The height changes at ClimbRate, which is the take-off and landing motion; while the agent is
// off (the aircraft stands in the air to shoot, rests on a pad) the aircraft moves itself by the
// same amount.
//
// An aircraft with a Strike height comes down to it for its pass (strafe, strike and the flight
// away after it) and climbs back to Cruise to look for its next target: low enough, on its pass,
// for the melee units below to reach it, as they must, or an army of them could never bring it
// down and the battle would never end.
//
// A plane parked on a carrier (a child of a truck's pad) rides along with its agent off; at its
// first take-off it leaves the carrier, keeping its place in the world, because from then on its
// own agent moves it and a parent moving it as well would fight the agent.
//
// An aircraft's agent flies on a crowd layer of its own (kAirCrowdLayer), so the units below
// neither steer around it nor push it about, and a unit standing by a truck cannot keep a drone
// from its pad.
//
// Cost: one height write per airborne unit per frame while the height changes; nothing once it
// has settled.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class NPCBehaviourType;
class NPCStateManager;

class FlightHeight : public engine::Behaviour {
public:
    static constexpr int kAirCrowdLayer = 1;  // the navigation crowd's layer of aircraft

    float Cruise = 5.0f;     // units above the navigation mesh while airborne [>= 0]
    float Landed = 0.0f;     // units above the mesh after landing (a pad's deck height) [>= 0]
    float ClimbRate = 3.0f;  // units/s [> 0]
    float Strike = -1.0f;    // units above the mesh during a pass [>= 0]; below 0: at Cruise

    float height() const { return height_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Ref<NPCBehaviourType> kind_;
    engine::Ref<NPCStateManager> machine_;
    float Airborne() const;  // the height while airborne, by the state of the pass
    float height_ = 0.0f;
    bool applied_ = false;  // the agent carries height_ already
};

}  // namespace game
