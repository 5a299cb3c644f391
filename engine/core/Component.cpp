/*
 * Passes a behaviour's switches, timed routines and delayed calls on to the engine, which keeps
 * the lists and runs the work in its frame. Activity is read from the owning object, so a
 * component without one counts as inactive.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine& e = Engine::Get();
    // Runs before the early return below, because the engine's running bits must follow enabled_
    // even when no hook is due.
    EngineAccess::RefreshRunning(e, this);
    if (!gameObject() || !gameObject()->activeInHierarchy() || EngineAccess::Building(e) > 0)
        return;
    // Switching off calls OnDisable but leaves routines running; deactivating the whole object is
    // what stops them.
    if (enabled)
        EngineAccess::Activate(e, this);
    else
        EngineAccess::Deactivate(e, this);
}

void Behaviour::StartRoutine(Routine routine) {
    // Tests the object alone, so a disabled behaviour on an active object can still start a
    // routine.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("StartRoutine: \"" +
                        (gameObject() ? gameObject()->name : std::string("?")) +
                        "\" is inactive, so the routine cannot start");
        return;
    }
    detail::StartRoutineEntry(this, routine.Release(), nullptr);
}

void Behaviour::StopAllRoutines() {
    EngineAccess::StopRoutinesOf(Engine::Get(), this);
}

int Behaviour::RunningRoutineCount() const {
    return static_cast<int>(routines_.size());
}

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
    EngineAccess::AddInvocation(Engine::Get(), this, std::move(fn), delaySeconds, 0.0f);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds) {
    // The engine treats a stored interval of 0 as a one-shot call, which is what Invoke passes.
    if (repeatSeconds <= 0.0f) {
        Debug::LogError("InvokeRepeating: the repeat interval must be greater than 0");
        return;
    }
    EngineAccess::AddInvocation(Engine::Get(), this, std::move(fn), delaySeconds, repeatSeconds);
}

void Behaviour::CancelInvoke() {
    EngineAccess::CancelInvocations(Engine::Get(), this);
}

bool Behaviour::IsInvoking() const {
    return EngineAccess::HasInvocations(Engine::Get(), this);
}

}  // namespace engine
