// Engine-internal: the scheduler's record of one running routine. Not for game code.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::detail {

enum class WaitKind { Running, NextFrame, GameTime, RealTime, Until, Child, Done };

struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    WaitKind kind = WaitKind::Running;
    double resumeAt = 0.0;
    int suspendedFrame = 0;
    std::function<bool()> predicate;
    RoutineEntry* parent = nullptr;  // routine waiting for this one to end
    size_t ownerSlot = 0;            // position in owner->routines_ while attached
    bool cancelled = false;
    bool running = false;
};

// Creates the entry, runs the routine up to its first wait. Returns the entry (nullptr when it
// finished at once).
RoutineEntry* StartRoutineEntry(Behaviour* owner, Routine::Handle h, RoutineEntry* parent);
// Resumes a due routine once; frees it when it ends (and resumes a parent that waited for it).
void ResumeRoutineEntry(RoutineEntry* e);
// Takes the entry out of its owner's list of running routines (once it ends or is cancelled).
void DetachFromOwner(RoutineEntry* e);
// Marks for cancellation; frees it now unless it is running.
void CancelRoutineEntry(RoutineEntry* e);

}  // namespace engine::detail
