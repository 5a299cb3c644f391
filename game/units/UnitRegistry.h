// UnitRegistry: what a unit asks of the battle it fights in. Units register and leave, search the
// other side for their nearest target, report their deaths, and borrow the battle's retreat
// markers and blood splats. The battle manager (game/battle/NPCManager.h) is the one
// implementation; units reach it through Current(), so units/ never names the battle layer above.
#pragma once

#include <vector>

#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class NPCBehaviour;

class UnitRegistry {
public:
    // The battle's registry, or nullptr when the scene has no battle manager. Reads the same as
    // NPCManager::Instance(), which installs the lookup when the first manager is created.
    static UnitRegistry* Current() { return locate_ ? locate_() : nullptr; }

    static bool IsPlayerNPC(NPCTeams team) { return team == NPCTeams::TeamA; }

    virtual void AddToNPCList(NPCTeams team, NPCBehaviour* unit,
                              engine::Transform* unitTransform) = 0;
    virtual void RemoveFromNPCList(NPCTeams team, NPCBehaviour* unit,
                                   engine::Transform* unitTransform) = 0;
    virtual engine::Transform* FindNearestNPC(NPCTeams team, engine::Transform* searcher,
                                              NPCBehaviour* npc, bool GetFromCurrentAttackers) = 0;
    // Called by every death, after the unit left its registry.
    virtual void EndBattle(NPCBehaviour* unit) = 0;
    virtual engine::GameObject* CreateRetreatMarker(engine::Transform* parent) = 0;
    // Ground splats of survived hits; empty when the battle has none.
    virtual const std::vector<engine::Template>& BloodSplats() const = 0;

protected:
    ~UnitRegistry() = default;
    using Locator = UnitRegistry* (*)();
    static void InstallLocator(Locator locate) { locate_ = locate; }

private:
    static inline Locator locate_ = nullptr;
};

}  // namespace game
