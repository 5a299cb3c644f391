#include "engine/core/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <memory>

namespace engine::Parallel {

namespace {
int gSetting = 0;
// One arena per setting: it caps the loops at the requested workers.
std::unique_ptr<tbb::task_arena> gArena;

int Cores() {
    const int n = tbb::info::default_concurrency();
    return n > 0 ? n : 1;
}
}  // namespace

void SetWorkers(int workers) {
    if (workers < 0) workers = 0;
    if (workers == gSetting) return;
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
    if (!gArena) gArena = std::make_unique<tbb::task_arena>(Workers());
    gArena->execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain),
                          [&](const tbb::blocked_range<size_t>& r) { body(r.begin(), r.end()); });
    });
}

ScopedWorkers::ScopedWorkers(int workers) : previous_(gSetting) {
    SetWorkers(workers);
}

ScopedWorkers::~ScopedWorkers() {
    SetWorkers(previous_);
}

}  // namespace engine::Parallel
