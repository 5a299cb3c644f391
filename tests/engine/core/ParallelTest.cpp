// Parallel loops: every item exactly once, for any number of workers, and the setting restored.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/core/Parallel.h"

namespace {

TEST(Parallel, EveryItemRunsExactlyOnceForAnyWorkerCountAndGrain) {
    struct Case {
        int Workers;
        size_t Count, Grain;
    };
    const Case cases[] = {{1, 1000, 16}, {4, 1000, 16}, {0, 1000, 7},
                          {3, 5, 16},    {8, 1, 1},     {2, 0, 4}};
    for (const Case& c : cases) {
        const engine::Parallel::ScopedWorkers workers(c.Workers);
        std::vector<std::atomic<int>> hits(c.Count);
        engine::Parallel::For(c.Count, c.Grain, [&](size_t begin, size_t end) {
            EXPECT_LE(begin, end);
            EXPECT_LE(end, c.Count);
            for (size_t i = begin; i < end; ++i) hits[i].fetch_add(1);
        });
        for (size_t i = 0; i < c.Count; ++i)
            EXPECT_EQ(hits[i].load(), 1) << "workers " << c.Workers << " item " << i;
    }
}

TEST(Parallel, AScopedSettingIsRestored) {
    engine::Parallel::SetWorkers(1);
    {
        const engine::Parallel::ScopedWorkers workers(3);
        EXPECT_EQ(engine::Parallel::Workers(), 3);
    }
    EXPECT_EQ(engine::Parallel::Workers(), 1);
    engine::Parallel::SetWorkers(0);
    EXPECT_GE(engine::Parallel::Workers(), 1);
}

}  // namespace

namespace {

// Step jobs: the work may run on a worker while the caller goes on, and the finishes run on the
// caller at the join, in start order, after all the work is done; a finish that starts another job
// is joined in the same call. The same for one worker (work at once) and for several.
TEST(Parallel, StepJobsFinishInStartOrderAfterTheirWorkForAnyWorkerCount) {
    for (int workers : {1, 4}) {
        const engine::Parallel::ScopedWorkers scope(workers);
        std::vector<std::atomic<int>> done(3);
        std::vector<int> order;
        for (int i = 0; i < 3; ++i)
            engine::Parallel::StartStepJob([&done, i] { done[i].store(1); },
                                           [&done, &order, i] {
                                               EXPECT_EQ(done[i].load(), 1);
                                               order.push_back(i);
                                           });
        EXPECT_TRUE(engine::Parallel::StepJobsPending());
        EXPECT_TRUE(order.empty()) << "finishes wait for the join";
        bool chainedDone = false;
        engine::Parallel::StartStepJob({}, [&] {
            engine::Parallel::StartStepJob([&] { chainedDone = true; },
                                           [&] { order.push_back(9); });
        });
        engine::Parallel::JoinStepJobs();
        EXPECT_TRUE(chainedDone);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 9})) << "workers " << workers;
        EXPECT_FALSE(engine::Parallel::StepJobsPending());
    }
}

}  // namespace
