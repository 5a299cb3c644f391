#include "engine/core/Parallel.h"

// The browser build has one thread: there every loop and job runs in order on the caller, which is
// what one worker does everywhere (the same results).
#ifndef __EMSCRIPTEN__
#define SKIRMISH_PARALLEL_THREADS 1
#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>
#endif

#include <memory>
#include <vector>

namespace engine::Parallel {

namespace {
int gSetting = 0;
std::vector<std::function<void()>> gFinishes;  // pending step jobs' finishes, in start order
#ifdef SKIRMISH_PARALLEL_THREADS
// One arena per setting: it caps the loops at the requested workers.
std::unique_ptr<tbb::task_arena> gArena;

// One task group for every step job handed to a worker (waited for at once). It and the finishes
// are kept between steps, so a warm step allocates nothing.
std::unique_ptr<tbb::task_group> gJobGroup;
bool gJobsOnWorkers = false;

tbb::task_arena& Arena() {
    if (!gArena) gArena = std::make_unique<tbb::task_arena>(Workers());
    return *gArena;
}

#endif
}  // namespace

int Cores() {
#ifdef SKIRMISH_PARALLEL_THREADS
    const int n = tbb::info::default_concurrency();
    return n > 0 ? n : 1;
#else
    return 1;
#endif
}

void SetWorkers(int workers) {
    if (workers < 0) workers = 0;
    if (workers == gSetting) return;
    JoinStepJobs();  // the arena they run in is about to go
    gSetting = workers;
#ifdef SKIRMISH_PARALLEL_THREADS
    gArena.reset();  // made again, at the new size, by the next loop that needs it
#endif
}

int Workers() {
#ifdef SKIRMISH_PARALLEL_THREADS
    return gSetting == 0 ? Cores() : gSetting;
#else
    return 1;  // --threads cannot add threads to the browser
#endif
}

void For(size_t count, size_t grain, const std::function<void(size_t, size_t)>& body) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    if (Workers() <= 1 || count <= grain) {
        body(0, count);
        return;
    }
#ifdef SKIRMISH_PARALLEL_THREADS
    Arena().execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain),
                          [&](const tbb::blocked_range<size_t>& r) { body(r.begin(), r.end()); });
    });
#endif
}

int WorkerIndex() {
#ifdef SKIRMISH_PARALLEL_THREADS
    // Outside any arena (a loop run inline on the main thread) there is only the caller.
    const int i = tbb::this_task_arena::current_thread_index();
    return i >= 0 ? i : 0;  // inside our arena: below its concurrency, Workers()
#else
    return 0;  // one thread: the caller
#endif
}

void StartStepJob(std::function<void()> work, std::function<void()> finish) {
    if (!work) {
        // Only a finish: it waits for the join like any other.
    } else if (Workers() <= 1) {
        work();
    } else {
#ifdef SKIRMISH_PARALLEL_THREADS
        if (!gJobGroup) gJobGroup = std::make_unique<tbb::task_group>();
        // Enqueued, not spawned: a worker takes it up while this thread goes on outside the arena.
        Arena().enqueue(gJobGroup->defer(std::move(work)));
        gJobsOnWorkers = true;
#endif
    }
    gFinishes.push_back(std::move(finish));
}

void JoinStepJobs() {
    if (gFinishes.empty()) return;
    // A finish may start another job: it is joined and finished in this same call.
    for (size_t i = 0; i < gFinishes.size(); ++i) {
#ifdef SKIRMISH_PARALLEL_THREADS
        if (gJobsOnWorkers) {
            Arena().execute([] { gJobGroup->wait(); });
            gJobsOnWorkers = false;
        }
#endif
        std::function<void()> finish = std::move(gFinishes[i]);
        if (finish) finish();
    }
    gFinishes.clear();
}

bool StepJobsPending() {
    return !gFinishes.empty();
}

ScopedWorkers::ScopedWorkers(int workers) : previous_(gSetting) {
    SetWorkers(workers);
}

ScopedWorkers::~ScopedWorkers() {
    SetWorkers(previous_);
}

}  // namespace engine::Parallel
