// CellInfo: one square of a placement grid. It only remembers whether a unit stands on it and
// which one; the placement code reads and writes it, and a cell never changes it by itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class CellInfo : public engine::Behaviour {
public:
    bool IsOccupied = false;
    engine::Ref<engine::GameObject> SpawnObj;  // the unit on this cell, or none

    void SetBoolOccupied(bool occupied) { IsOccupied = occupied; }
    bool GetBoolOccupied() const { return IsOccupied; }
    void SetObjectOccupied(engine::GameObject* unit) { SpawnObj = unit; }
    engine::GameObject* GetObjectOccupied() const { return SpawnObj.Get(); }
};

}  // namespace game
