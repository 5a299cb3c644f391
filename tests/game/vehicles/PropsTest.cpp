// Vehicle and scenery props: the parking spot's rest and climb, the spinners, the parts of wrecks
// that sink or drop through, the car's wheels and centre of mass, and the small event adapters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/pool/PoolManager.h"
#include "game/units/AirModelDown.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCStateManager.h"
#include "game/units/PlaneParking.h"
#include "game/vehicles/CarCreating.h"
#include "game/vehicles/EnableDisableEvents.h"
#include "game/vehicles/ExploisonSound.h"
#include "game/vehicles/ObjectRotator.h"
#include "game/vehicles/RotatingScript.h"
#include "game/vehicles/TurretBurry.h"
#include "game/vehicles/WheelRotater.h"
#include "tests/support/PhysFlatGround.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

namespace {

// Exercises the props of vehicles and scenery by building small objects from components, stepping
// the world and reading transforms, colliders and counters. Timing carries most of the checks: a
// default frame is 1/300 s and a physics step 0.02 s, so six frames make one step. Where a prop
// works per physics step, some tests pass the fixed step as the frame time, so that a frame and a
// step coincide. Fields that a prop reads when it is set up or called are filled in first.
constexpr float kFrame = units_test::kFrame;

// A landing plane (airborne kind, landing state, machine running) named `name`.
NPCBehaviour* LandingPlane(World& world, const std::string& name, engine::Vector3 at) {
    NPCBehaviour* plane = world.Spawn("test_melee", NPCTeams::TeamA, at);
    plane->gameObject()->name = name;
    plane->NPC_BehaviourType->Type = NPCTypes::AirWithContinueFire;
    plane->NPC_BehaviourType->Tier = AirForceTier::PatrolingAttack;
    // Started by hand, because the tests using this helper never start a battle.
    plane->NPC_State->isStarted = true;
    plane->NPC_State->ChangeNPCState(NPCStates::FlyDown);
    // Puts the animator in Chase, so a later Idle can be told apart from a plane that was never
    // touched.
    plane->NPC_Anim->UpdateAnimator(plane->NPC_Anim->ChaseState);
    return plane;
}

}  // namespace

// The spot reacts to the one plane it was given. That plane rests for DelayBetweenNextFly and then
// climbs, and it can park again while still inside the trigger.
TEST(Props, APlaneOnItsOwnSpotRestsThenClimbsAndOtherPlanesPassTheSpot) {
    World world;
    NPCBehaviour* own = LandingPlane(world, "Drone_1", {40, 0, 0});
    NPCBehaviour* other = LandingPlane(world, "Drone_2", {-40, 0, 0});
    engine::GameObject* pad = engine::GameObject::Create("Pad");
    auto* zone = pad->AddComponent<engine::BoxCollider>();
    // Reaches 1.5 units to each side of the pad, so planes waiting 40 units away are outside and a
    // height of 0.5 is inside.
    zone->SetSize({3, 3, 3});
    zone->SetIsTrigger(true);
    auto* spot = pad->AddComponent<PlaneParking>();
    spot->PlaneToPark = own->transform();
    spot->DelayBetweenNextFly = 2.0f;
    world.Frames(1);

    // The other plane flies through first: nothing happens to it.
    other->transform()->SetPosition({0, 0.5f, 0});
    world.Frames(12);
    EXPECT_FALSE(other->NPC_State->Resting());
    EXPECT_FALSE(own->NPC_State->Resting());
    EXPECT_TRUE(other->NPC_Anim->IsPlaying("Chase"));
    EXPECT_TRUE(own->NPC_Anim->IsPlaying("Chase"));
    other->transform()->SetPosition({-40, 0, 0});

    own->transform()->SetPosition({0, 0.5f, 0});
    world.Frames(12);  // two physics steps: the trigger has fired
    EXPECT_TRUE(own->NPC_Anim->IsPlaying("Idle"));
    EXPECT_TRUE(own->NPC_State->Resting());
    // With the 12 frames above this is about 1.84 s, just short of the 2 s rest; the next 0.3 s
    // pass its end at about 2.14 s.
    world.Frames(static_cast<int>(1.8f / kFrame));
    EXPECT_EQ(own->NPC_State->State, NPCStates::FlyDown);
    world.Frames(static_cast<int>(0.3f / kFrame));
    EXPECT_FALSE(own->NPC_State->Resting());
    EXPECT_NE(own->NPC_State->State, NPCStates::FlyDown);  // climbing (or done climbing)
    EXPECT_EQ(other->NPC_State->State, NPCStates::FlyDown);

    // It turns to land again without ever leaving the zone: no new contact starts, yet it parks.
    own->NPC_State->ChangeNPCState(NPCStates::FlyDown);
    world.Frames(12);
    // A spot that listened only for a plane entering its trigger would miss this landing, and the
    // plane would hang in FlyDown.
    EXPECT_TRUE(own->NPC_State->Resting());
}

// Checks the resulting angles first, then how the running angle wraps when the speed is negative.
TEST(Props, ObjectRotatorSpinsAboutItsAxisKeepsTheOtherAnglesAndWrapsWithTheSign) {
    struct Case {
        ObjectRotator::Axis axis;
        float speed;
        float seconds;
        engine::Vector3 expected;  // local Euler angles, 0..360
    };
    // The driven angle starts from 0 and replaces the object's own: about Z, 90 degrees a second
    // for 0.5 s gives 45, not 20 + 45. About X, -45 reads back as 315. The other two angles stay
    // as they were set.
    const Case cases[] = {
        {ObjectRotator::Axis::Y, 90.0f, 1.0f, {10, 90, 20}},
        {ObjectRotator::Axis::Z, 90.0f, 0.5f, {10, 0, 45}},
        {ObjectRotator::Axis::X, -90.0f, 0.5f, {315, 0, 20}},
    };
    for (const Case& c : cases) {
        World world;
        engine::GameObject* wheel = engine::GameObject::Create("Wheel");
        wheel->transform()->SetLocalEulerAngles({10, 0, 20});
        auto* r = wheel->AddComponent<ObjectRotator>();
        r->RotateAxis = c.axis;
        r->RotarSpeed = c.speed;
        // Rounded, since a quotient that fell just under 150 would lose a frame if it were cut
        // off.
        world.Frames(static_cast<int>(std::lround(c.seconds / kFrame)));
        const engine::Vector3 e = wheel->transform()->localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The shortest signed difference between two angles, so 359.9 against 0 counts as
            // -0.1: 359.9 + 540 = 899.9, which leaves 179.9 after whole turns, less 180.
            const float d = std::fmod(e[i] - c.expected[i] + 540.0f, 360.0f) - 180.0f;
            EXPECT_NEAR(d, 0.0f, 0.5f) << "axis " << i << " speed " << c.speed;
        }
    }

    // Backwards: down to just above -360, then just below 0; never below -360.
    World world;
    auto* r = engine::GameObject::Create("Rotor")->AddComponent<ObjectRotator>();
    r->RotateAxis = ObjectRotator::Axis::Y;
    r->RotarSpeed = -90.0f;
    float lowest = 0.0f, previous = 0.0f;
    int wraps = 0;
    // 9 s at 90 degrees a second is 810 degrees, which passes 360 twice, hence two wraps.
    for (int frame = 0; frame < static_cast<int>(9.0f / kFrame); ++frame) {
        world.Frames(1);
        lowest = std::min(lowest, r->rotateDegree);
        // The angle falls by 0.3 a frame, so a rise can only be a wrap. From -359.9 the next value
        // would be -360.2, which becomes -0.2.
        if (r->rotateDegree > previous) {
            ++wraps;
            EXPECT_LT(previous, -359.0f);
            EXPECT_GT(r->rotateDegree, -1.0f);
            EXPECT_LT(r->rotateDegree, 0.0f);
        }
        previous = r->rotateDegree;
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_GT(lowest, -360.0f);
}

// The step is 5 degrees a frame, whatever the frame time and however long the axis vector is.
TEST(Props, RotatingScriptTurnsByItsSpeedEveryFrameWhateverTheFrameTime) {
    World world;
    engine::GameObject* rotor = engine::GameObject::Create("Rotor");
    auto* spin = rotor->AddComponent<RotatingScript>();
    spin->yRotation = 2.0f;  // the axis need not be of unit length
    world.Frames(1, 1.0f / 60.0f);
    const float start = rotor->transform()->eulerAngles().y;
    world.Frames(60, 1.0f / 60.0f);  // 60 frames per second: 300 degrees per second
    // Adding 720 keeps the left side positive, because fmod keeps the sign of its first argument
    // and a reading may have wrapped below start.
    EXPECT_NEAR(std::fmod(rotor->transform()->eulerAngles().y - start + 720.0f, 360.0f), 300.0f,
                0.1f);
    // Ten frames add 50 degrees, giving 350. A step scaled by time would add 150 in this half
    // second and read 90.
    world.Frames(10, 1.0f / 20.0f);  // slower frames, same step per frame
    EXPECT_NEAR(std::fmod(rotor->transform()->eulerAngles().y - start + 720.0f, 360.0f), 350.0f,
                0.1f);
}

// The first contact switches off the collider and gravity and makes the body almost massless; from
// then on the turret sinks with its own small acceleration.
TEST(Props, AFallenTurretStopsCollidingAtItsFirstGroundTouchAndSinksAtOneUnitPerSecondSquared) {
    World world;
    test_support::MakeFlatGround(50.0f, false);
    engine::GameObject* turret = engine::GameObject::Create("Turret");
    turret->transform()->SetPosition({0, 1.0f, 0});
    auto* box = turret->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 0.5f, 1});
    auto* body = turret->AddComponent<engine::Rigidbody>();
    turret->AddComponent<TurretBurry>();
    const float dt = engine::Time::fixedDeltaTime;
    int steps = 0;
    // One step per frame, so the loop ends close to the moment of contact. The limit of 200 steps,
    // 4 s, keeps a turret that never lands from hanging the test.
    while (box->enabled() && steps < 200) {
        world.Frames(1, dt);
        ++steps;
    }
    ASSERT_FALSE(box->enabled()) << "never touched the ground";
    EXPECT_FALSE(body->useGravity());
    EXPECT_FLOAT_EQ(body->mass(), 1e-8f);
    // Second differences of the height over equal steps give the acceleration.
    world.Frames(2, dt);
    const float y0 = turret->transform()->position().y;
    world.Frames(25, dt);
    const float y1 = turret->transform()->position().y;
    world.Frames(25, dt);
    const float y2 = turret->transform()->position().y;
    const float span = 25 * dt;
    // The three heights lie 0.5 s apart, and the speed at the start cancels out. At one unit per
    // second squared the difference is -0.25, and divided by 0.25 that gives -1.
    EXPECT_NEAR((y2 - 2.0f * y1 + y0) / (span * span), -1.0f, 0.05f);
    EXPECT_LT(y2, 0.0f);  // through the ground
}

// The same part is dropped on two surfaces that differ only in layer: on the strip it loses its
// collider and falls on, on the ground it keeps it and rests.
TEST(Props, ACrashedAircraftPartDropsThroughTheStripSurfaceButRestsOnTheGround) {
    for (int layer : {engine::Layers::kStripSurface, engine::Layers::kGround}) {
        World world;
        engine::GameObject* surface = engine::GameObject::Create("Surface");
        surface->SetLayer(layer);
        surface->transform()->SetPosition({0, -0.5f, 0});
        // One unit thick and centred at -0.5, so its top lies at height 0; the part's centre then
        // rests at 0.5.
        surface->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
        engine::GameObject* part = engine::GameObject::Create("Wreck");
        part->transform()->SetPosition({0, 1.0f, 0});
        part->AddComponent<engine::BoxCollider>();
        part->AddComponent<engine::Rigidbody>();
        part->AddComponent<AirModelDown>();
        world.Frames(100, engine::Time::fixedDeltaTime);  // 2 s
        const bool stripped = layer == engine::Layers::kStripSurface;
        EXPECT_EQ(part->GetComponent<engine::BoxCollider>() == nullptr, stripped) << layer;
        if (stripped)
            EXPECT_LT(part->transform()->position().y, -2.0f);
        else
            EXPECT_NEAR(part->transform()->position().y, 0.5f, 0.1f);
    }
}

TEST(Props, ACarGetsItsFourWheelCollidersAndTakesItsCentreOfMassFromTheMarkerEveryStep) {
    World world;
    engine::LogCapture log;
    engine::GameObject* car = engine::GameObject::Create("PatrolCar");
    // Away from the origin on purpose: the centre of mass is in the body's own space, so a world
    // position copied by mistake would show 5 in x.
    car->transform()->SetPosition({5, 0, 0});
    auto* body = car->AddComponent<engine::Rigidbody>();
    // Kinematic, so the car neither falls nor moves while only its centre of mass is under test.
    body->SetIsKinematic(true);
    auto* setup = car->AddComponent<CarCreating>();
    setup->rb = body;
    auto wheel = [&](const char* name, engine::Vector3 at) {
        engine::GameObject* w = engine::GameObject::Create(name, car->transform());
        w->transform()->SetLocalPosition(at);
        return w->transform();
    };
    setup->LeftFrontWheel = wheel("LF", {-1, 0.4f, 1.5f});
    setup->RightFrontWheel = wheel("RF", {1, 0.4f, 1.5f});
    setup->LeftRearWheel = wheel("LR", {-1, 0.4f, -1.5f});
    // The right rear wheel is missing from this template.
    setup->WheelRadius = 0.4f;
    setup->CreateWheelColliders();
    // A missing wheel costs one error and its own collider; the other three are still made.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    ASSERT_TRUE(setup->LeftFrontWheelCollider);
    EXPECT_EQ(setup->LeftFrontWheelCollider->gameObject()->name, "LF");
    EXPECT_FLOAT_EQ(setup->LeftRearWheelCollider->radius(), 0.4f);
    EXPECT_TRUE(setup->RightFrontWheelCollider);
    EXPECT_FALSE(setup->RightRearWheelCollider);

    engine::GameObject* marker = engine::GameObject::Create("CentreOfMass", car->transform());
    marker->transform()->SetLocalPosition({0, 0.2f, 0.3f});
    setup->com = marker->transform();
    world.Frames(6);  // one physics step
    EXPECT_NEAR(engine::V3::Distance(body->centerOfMass(), {0, 0.2f, 0.3f}), 0.0f, 1e-4f);
    // Moving the marker afterwards shows that it is read again at a later step, not once at the
    // start.
    marker->transform()->SetLocalPosition({0, -0.1f, 0});
    world.Frames(6);
    EXPECT_NEAR(engine::V3::Distance(body->centerOfMass(), {0, -0.1f, 0}), 0.0f, 1e-4f);
}

TEST(Props, WheelsSpinOnlyWhileTheVehicleDrives) {
    World world;
    engine::GameObject* car = engine::GameObject::Create("Car");
    auto* wheels = car->AddComponent<WheelRotater>();
    ObjectRotator* rotors[2];
    for (ObjectRotator*& r : rotors) {
        r = engine::GameObject::Create("Wheel", car->transform())->AddComponent<ObjectRotator>();
        r->RotarSpeed = 360.0f;
        wheels->Wheel.emplace_back(r);
    }
    // Rotators turn by themselves once added, so the wheels have to be stopped before the first
    // reading of 0.
    wheels->EndMovement();
    world.Frames(30);
    EXPECT_FLOAT_EQ(rotors[1]->rotateDegree, 0.0f);
    wheels->StartMovement();
    world.Frames(30);
    const float driven = rotors[1]->rotateDegree;
    // 360 degrees a second for 30 frames, 0.1 s, is 36 degrees.
    EXPECT_NEAR(driven, 36.0f, 0.5f);
    wheels->EndMovement();
    world.Frames(30);
    // Compares one wheel with the other's earlier reading, so it also shows that both turned in
    // step.
    EXPECT_FLOAT_EQ(rotors[0]->rotateDegree, driven);  // stopped where it was
}

// Two checks in one world: events sent when an object or a component is switched, and a sound that
// must play at each use of a pooled object, not just when it is first built.
TEST(Props, EventAdaptersFireOnSwitchingAndExplosionsReplayTheirSoundWhenTakenFromThePool) {
    World world;
    engine::GameObject* bar = engine::GameObject::Create("LightBar");
    auto* events = bar->AddComponent<EnableDisableEvents>();
    int on = 0, off = 0;
    // Added after the component, so its first enabling is not counted. Then switching the object
    // off and on gives one of each, and disabling the component alone gives the second off.
    events->OnEnableEvent.AddListener([&] { ++on; });
    events->OnDisableEvent.AddListener([&] { ++off; });
    bar->SetActive(false);
    bar->SetActive(true);
    events->SetEnabled(false);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 2);

    engine::AudioClip::Register(engine::AudioClip::Create("test_boom", std::vector<float>(2205)));
    const engine::Template boom = engine::Templates::Register("test_boom_fx", [](auto& root) {
        auto* source = root.template AddComponent<engine::AudioSource>();
        // With this off, a play in the log comes from ExploisonSound and not from the source
        // waking up.
        source->playOnAwake = false;
        source->clip = engine::AudioClip::Find("test_boom");
        root.template AddComponent<ExploisonSound>();
    });
    engine::SpawnPool& pool = engine::PoolManager::Pools("Projectiles");
    // Empties the log so that the count of 3 covers the loop below and nothing earlier.
    engine::AudioSystem::Get().ClearPlayLog();
    for (int use = 0; use < 3; ++use) {
        engine::GameObject* fx = pool.Spawn(boom, {0, 0, 0}, engine::Quat::Identity());
        world.Frames(1);
        pool.Despawn(fx);
        world.Frames(1);
    }
    EXPECT_EQ(engine::AudioSystem::Get().PlayCount("test_boom"), 3);
}
