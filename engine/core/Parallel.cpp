#include "engine/core/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <memory>
#include <vector>

namespace engine::Parallel {

namespace {
int gSetting = 0;
// One arena per setting: it caps the loops at the requested workers.
std::unique_ptr<tbb::task_arena> gArena;

// Pending step jobs: their finishes in start order, and one task group for every job handed to a
// worker (waited for at once). Both are kept between steps, so a warm step allocates nothing.
std::vector<std::function<void()>> gFinishes;
std::unique_ptr<tbb::task_group> gJobGroup;
bool gJobsOnWorkers = false;

tbb::task_arena& Arena() {
    if (!gArena) gArena = std::make_unique<tbb::task_arena>(Workers());
    return *gArena;
}

int Cores() {
    const int n = tbb::info::default_concurrency();
    return n > 0 ? n : 1;
}
}  // namespace

void SetWorkers(int workers) {
    if (workers < 0) workers = 0;
    if (workers == gSetting) return;
    JoinStepJobs();  // the arena they run in is about to go
    gSetting = workers;
    gArena.reset();  // made again, at the new size, by the next loop that needs it
}

int Workers() {
    return gSetting == 0 ? Cores() : gSetting;
}

void For(size_t count, size_t grain, const std::function<void(size_t, size_t)>& body) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    if (Workers() <= 1 || count <= grain) {
        body(0, count);
        return;
    }
    Arena().execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain),
                          [&](const tbb::blocked_range<size_t>& r) { body(r.begin(), r.end()); });
    });
}

void StartStepJob(std::function<void()> work, std::function<void()> finish) {
    if (!work) {
        // Only a finish: it waits for the join like any other.
    } else if (Workers() <= 1) {
        work();
    } else {
        if (!gJobGroup) gJobGroup = std::make_unique<tbb::task_group>();
        // Enqueued, not spawned: a worker takes it up while this thread goes on outside the arena.
        Arena().enqueue(gJobGroup->defer(std::move(work)));
        gJobsOnWorkers = true;
    }
    gFinishes.push_back(std::move(finish));
}

void JoinStepJobs() {
    if (gFinishes.empty()) return;
    // A finish may start another job: it is joined and finished in this same call.
    for (size_t i = 0; i < gFinishes.size(); ++i) {
        if (gJobsOnWorkers) {
            Arena().execute([] { gJobGroup->wait(); });
            gJobsOnWorkers = false;
        }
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
