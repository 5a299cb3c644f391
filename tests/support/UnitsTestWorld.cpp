/*
 * Stages small battles with one process-wide engine and weapons that record strikes instead of
 * firing. Building a World resets that engine, seeds the generator, registers the templates and
 * starts a battle manager. Create then instantiates a unit from a template and overwrites its
 * stats, and Spawn adds a frame. Time moves only through Frames, and the spy's counters are read
 * back through WeaponOf.
 */
#include "tests/support/UnitsTestWorld.h"

#include "content/UnitFieldBuilder.h"
#include "content/UnitTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/state/GameManager.h"
#include "game/units/DestroyObject.h"
#include "game/units/NPCMovement.h"

namespace units_test {

// A strike without a target still appends a null entry, so StrikeTargets keeps one entry per
// counted strike.
void SpyWeapon::FireWeapon() {
    ++Strikes;
    StrikeTargets.push_back(Target.Get());
    BombOnStrike = throwingbomb;
}

void RegisterTestTemplates() {
    // Each World calls this, but only the first call in the process registers anything; later
    // worlds rely on the templates outliving Engine::Reset.
    static bool done = false;
    if (done) return;
    done = true;
    auto spy = [](engine::GameObject& root) -> game::NPCWeapon* {
        return root.AddComponent<SpyWeapon>();
    };
    // Two passes over three roles give six templates, such as "test_melee" and "test_melee_nav".
    for (bool nav : {false, true}) {
        const std::string suffix = nav ? "_nav" : "";
        // Every test unit: the spy weapon, no ground splats, navigation as the suffix says.
        auto add = [&](const char* name, game::UnitRole role, game::NPCTypes type,
                       game::NPCWeapons weapon) {
            game::UnitTemplateDesc d;
            d.Name = name + suffix;
            d.Role = role;
            d.Type = type;
            d.Weapon = weapon;
            d.Navigation = nav;
            d.MakeWeapon = spy;
            d.ShowBloodOnGround = false;
            game::RegisterUnitTemplate(d);
        };
        const game::UnitTemplateDesc defaults;
        add("test_melee", game::UnitRole::Melee, defaults.Type, defaults.Weapon);
        add("test_shooter", game::UnitRole::Shooter, game::NPCTypes::Ranged,
            game::NPCWeapons::PROJECTILE);
        add("test_rider", game::UnitRole::Rider, game::NPCTypes::Cavalry, game::NPCWeapons::MELEE);
    }
    engine::Templates::Register("test_retreat_marker", [](engine::GameObject& root) {
        root.AddComponent<game::DestroyObject>();
    });
}

World::World(bool withField, uint32_t seed) {
    // The reset comes first because it acts on the shared engine. A second World built while one
    // is alive therefore pulls the engine from under the first, so keep one at a time.
    engine::Engine::Reset();
    engine::Random::InitState(seed);
    game::GameManager::ResetForTests();
    RegisterTestTemplates();
    if (withField) game::BuildFlatField(200.0f);
    engine::GameObject* go = engine::GameObject::Create("BattleManager");
    manager_ = go->AddComponent<game::NPCManager>();
    // Needs RegisterTestTemplates to have run, since the marker is looked up by name.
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
    // Spawn passes this null on, after still running its frame.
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
    // The frame advances the whole world: after three Spawn calls the first unit has lived three
    // frames, the last one. Use Create and a single Frames(1) for units that must start together.
    Frames(1);
    return unit;
}

void World::Frames(int count, float dt) {
    // At the default dt of 1/300, a count of 300 simulates one second.
    engine::Engine::Get().RunFrames(count, dt);
}

SpyWeapon* World::WeaponOf(game::NPCBehaviour* unit) {
    // Null for a null unit and for a weapon that is not the spy.
    return unit ? dynamic_cast<SpyWeapon*>(unit->NPC_Weapon.Get()) : nullptr;
}

}  // namespace units_test
