// The engine pieces a unit refers to that live in other engine services (audio, rendering,
// physics), and the few calls the unit makes on them. Keeping them here keeps the unit's own code
// free of those services' details.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
class SkinnedMeshRenderer;
class Sprite;
class BoxCollider;
class CapsuleCollider;
}  // namespace engine

namespace game {

using AudioClipRef = std::shared_ptr<engine::AudioClip>;
using AudioSourceLink = engine::Ref<engine::AudioSource>;
using RendererLink = engine::Ref<engine::SkinnedMeshRenderer>;
using SpriteRef = std::shared_ptr<engine::Sprite>;
using BoxColliderLink = engine::Ref<engine::BoxCollider>;

// Size of the renderer's world-space bounding box; false when the renderer is gone.
bool RendererWorldSize(const RendererLink& renderer, engine::Vector3& size);

// Plays `clip` once on `source`; with `volume` >= 0 the source's volume is set first.
void PlayClipOnce(const AudioSourceLink& source, const AudioClipRef& clip, float volume = -1.0f);

}  // namespace game

namespace engine {
class GameObject;
}

namespace game {

// The audio source on the unit object, or empty.
AudioSourceLink FindAudioSource(engine::GameObject& unit);
// Switches the box collider on or off; nothing when it is gone.
void SetBoxColliderEnabled(const BoxColliderLink& collider, bool enabled);
// Death bookkeeping on the unit object: its navigation agent and obstacle at once, its box
// collider after `boxDelay` seconds, its capsule collider at once.
void DestroyNavigationOf(engine::GameObject& unit);
void DestroyBoxColliderOf(engine::GameObject& unit, float delaySeconds);
void DestroyCapsuleColliderOf(engine::GameObject& unit);

}  // namespace game

namespace engine {
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshPath;
}  // namespace engine

namespace game {

using AgentLink = engine::Ref<engine::NavMeshAgent>;
using ObstacleLink = engine::Ref<engine::NavMeshObstacle>;

// The navigation agent and obstacle on the unit object (either may be empty).
void FindNavigation(engine::GameObject& unit, AgentLink& agent, ObstacleLink& obstacle);
std::shared_ptr<engine::NavMeshPath> CreateNavPath();
void SetAgentEnabled(const AgentLink& agent, bool enabled);
void SetObstacleEnabled(const ObstacleLink& obstacle, bool enabled);
// One physics step of a moving unit's agent, with one lookup of it: the agent takes `speed`;
// then, when `mayRepath` and its current path ends at its destination, a path to `target` is
// computed into `path` (when given) and handed to the agent (left unchanged when none is
// found); otherwise `target` becomes its destination. Nothing without an agent.
void SteerAgent(const AgentLink& agent, float speed, bool mayRepath, engine::NavMeshPath* path,
                const engine::Vector3& target);
// "PathComplete", "PathPartial" or "PathInvalid" for the agent's current path.
const char* AgentPathStatusName(const AgentLink& agent);

}  // namespace game
