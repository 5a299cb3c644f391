// Parallel: the frame's independent per-object phases split across cores (oneTBB).
//
// A phase is parallel only when every item writes nothing but its own state (an animator posing
// its own rig); whatever items share is gathered after the loop, in item order. So a frame gives
// the same result for any number of workers, and a battle the same outcome for any --threads.
//
// Workers: 0 (the default) uses every core; 1 runs every loop on the calling thread with no
// scheduling at all. Loops shorter than their grain also run inline.
//
// Refuses: nesting (a body must not start another parallel loop; a step job's work may), and any
// engine call from a body other than the reads and writes its phase documents as safe.
#pragma once

#include <cstddef>
#include <functional>

namespace engine::Parallel {

// Sets the number of workers for the loops that follow [0 = all cores, 1 = none, else >= 2].
void SetWorkers(int workers);
// The number of workers a loop uses now (the core count when set to 0; always 1 in the browser).
int Workers();
// The cores this process may use (its affinity mask; 1 in the browser).
int Cores();

// Calls body(begin, end) over [0, count) in chunks of about `grain` items. Returns when all are
// done.
void For(size_t count, size_t grain, const std::function<void(size_t, size_t)>& body);
// Inside a For body (or a step job's work): the calling thread's number, in [0, Workers()). Bodies
// running at the same time have different numbers, so a body may use a scratch object of its own
// from an array of Workers() (a library query object that is not safe to share).
int WorkerIndex();

// Step jobs: a part of a fixed step that touches only its own service's data (the crowd's update
// touches only the crowd) may run on a worker beside the services that follow it in the step.
// StartStepJob hands `work` (may be empty) to a worker and returns at once; `finish` runs later on
// the calling thread, at the next JoinStepJobs, after its work is done. The physics step joins once
// its solver is done, the engine after every fixed step; jobs finish in the order they started.
// With one worker the work runs at once on the calling thread, so the result is the same for any
// number of workers as long as the work and what runs beside it share nothing.
// Cost: a task handed out per job (a few microseconds), nothing when no job is pending.
void StartStepJob(std::function<void()> work, std::function<void()> finish);
// Waits for every pending job and runs the finishes, in start order. Cheap when none is pending.
void JoinStepJobs();
bool StepJobsPending();

// Sets the workers for one scope and restores the previous setting at its end.
class ScopedWorkers {
public:
    explicit ScopedWorkers(int workers);
    ~ScopedWorkers();
    ScopedWorkers(const ScopedWorkers&) = delete;
    ScopedWorkers& operator=(const ScopedWorkers&) = delete;

private:
    int previous_;
};

}  // namespace engine::Parallel
