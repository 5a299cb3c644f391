// A tiny headless battlefield for unit tests: a fresh engine, a seeded random generator, a fresh
// game state, a battle manager, optionally a flat navigable field, and the test unit templates
// "test_melee", "test_shooter", "test_rider" (each with or without navigation) built from the
// primitive model. Units are spawned with their stats handed over before their first activation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/battle/NPCManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCWeapon.h"

namespace units_test {

// Records the strikes the units ask for.
class SpyWeapon : public game::NPCWeapon {
public:
    int Strikes = 0;
    int Volleys = 0;
    std::vector<engine::Transform*> StrikeTargets;
    bool BombOnStrike = false;  // throwingbomb as it stood at the last strike
    void FireWeapon() override;
    void FireProjectileWeaponSequencial() override { ++Volleys; }
};

struct Stats {
    float Health = 100.0f;
    float Damage = 10.0f;
    float AttackRange = 50.0f;
    float AttackDelay = 2.0f;
    float MoveSpeed = 3.5f;
};

// The frame time of every test frame: the rate the battle manager asks for.
inline constexpr float kFrame = 1.0f / 300.0f;

class World {
public:
    // withField: a flat 200 x 200 ground with a baked navigation mesh.
    explicit World(bool withField = false, uint32_t seed = 1);
    ~World();

    game::NPCManager* Manager() const { return manager_; }

    // Instantiates a test template ("test_melee", "test_shooter", "test_rider"; add "_nav" for
    // the version with a navigation agent) at `position`, hands over team and stats, and runs one
    // frame so that it initialises.
    game::NPCBehaviour* Spawn(const std::string& templateName, game::NPCTeams team,
                              const engine::Vector3& position, const Stats& stats = {});
    // Same without the frame: the unit is created, its first activation still to come.
    game::NPCBehaviour* Create(const std::string& templateName, game::NPCTeams team,
                               const engine::Vector3& position, const Stats& stats = {});

    void Frames(int count, float dt = kFrame);

    static SpyWeapon* WeaponOf(game::NPCBehaviour* unit);

private:
    game::NPCManager* manager_ = nullptr;
};

// Registers the test templates (idempotent).
void RegisterTestTemplates();

}  // namespace units_test
