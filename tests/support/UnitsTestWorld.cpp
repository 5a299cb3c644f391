#include "tests/support/UnitsTestWorld.h"

#include "content/UnitFieldBuilder.h"
#include "content/UnitTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/battle/DestroyObject.h"
#include "game/frontend/GameManager.h"
#include "game/units/NPCMovement.h"

namespace units_test {

void SpyWeapon::FireWeapon() {
    ++Strikes;
    StrikeTargets.push_back(Target.Get());
    BombOnStrike = throwingbomb;
}

void RegisterTestTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    auto spy = [](engine::GameObject& root) -> game::NPCWeapon* {
        return root.AddComponent<SpyWeapon>();
    };
    for (bool nav : {false, true}) {
        const std::string suffix = nav ? "_nav" : "";
        game::UnitTemplateDesc melee;
        melee.Name = "test_melee" + suffix;
        melee.Role = game::UnitRole::Melee;
        melee.Navigation = nav;
        melee.MakeWeapon = spy;
        melee.ShowBloodOnGround = false;
        game::RegisterUnitTemplate(melee);

        game::UnitTemplateDesc shooter;
        shooter.Name = "test_shooter" + suffix;
        shooter.Role = game::UnitRole::Shooter;
        shooter.Type = game::NPCTypes::Ranged;
        shooter.Weapon = game::NPCWeapons::PROJECTILE;
        shooter.Navigation = nav;
        shooter.MakeWeapon = spy;
        shooter.ShowBloodOnGround = false;
        game::RegisterUnitTemplate(shooter);

        game::UnitTemplateDesc rider;
        rider.Name = "test_rider" + suffix;
        rider.Role = game::UnitRole::Rider;
        rider.Type = game::NPCTypes::Cavalry;
        rider.Weapon = game::NPCWeapons::MELEE;
        rider.Navigation = nav;
        rider.MakeWeapon = spy;
        rider.ShowBloodOnGround = false;
        game::RegisterUnitTemplate(rider);
    }
    engine::Templates::Register("test_retreat_marker", [](engine::GameObject& root) {
        root.AddComponent<game::DestroyObject>();
    });
}

World::World(bool withField, uint32_t seed) {
    engine::Engine::Reset();
    engine::Random::InitState(seed);
    game::GameManager::ResetForTests();
    RegisterTestTemplates();
    if (withField) game::BuildFlatField(200.0f);
    engine::GameObject* go = engine::GameObject::Create("BattleManager");
    manager_ = go->AddComponent<game::NPCManager>();
    manager_->offsetPoint = engine::Templates::Find("test_retreat_marker");
    // Let the manager and the field start before any unit arrives.
    Frames(1);
}

World::~World() {
    engine::Engine::Reset();
}

game::NPCBehaviour* World::Create(const std::string& templateName, game::NPCTeams team,
                                  const engine::Vector3& position, const Stats& stats) {
    engine::GameObject* go = engine::Instantiate(engine::Templates::Find(templateName), position,
                                                 engine::Quat::Identity());
    if (!go) return nullptr;
    auto* unit = go->GetComponent<game::NPCBehaviour>();
    unit->Team = team;
    unit->Health = stats.Health;
    unit->Damage = stats.Damage;
    unit->AttackRange = stats.AttackRange;
    unit->AttackDelay = stats.AttackDelay;
    go->GetComponent<game::NPCMovement>()->MoveSpeed = stats.MoveSpeed;
    return unit;
}

game::NPCBehaviour* World::Spawn(const std::string& templateName, game::NPCTeams team,
                                 const engine::Vector3& position, const Stats& stats) {
    game::NPCBehaviour* unit = Create(templateName, team, position, stats);
    Frames(1);
    return unit;
}

void World::Frames(int count, float dt) {
    engine::Engine::Get().RunFrames(count, dt);
}

SpyWeapon* World::WeaponOf(game::NPCBehaviour* unit) {
    return unit ? dynamic_cast<SpyWeapon*>(unit->NPC_Weapon.Get()) : nullptr;
}

}  // namespace units_test
