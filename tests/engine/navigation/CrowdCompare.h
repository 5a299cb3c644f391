// Test helper: two crowd agents compared field by field (every field the crowd reads).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/navigation/NavMeshImpl.h"

namespace engine::crowdtest {

// Takes arrays of three floats and compares them exactly, with no tolerance, so a difference in
// the last bit already fails.
inline void ExpectSameVec(const float* a, const float* b, const std::string& what) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << what << "[" << k << "]";
}

// Every field of the two agents that the crowd reads (corridor and boundary through their
// accessors; the rest directly).
inline void ExpectSameAgent(const dtCrowdAgent& a, const dtCrowdAgent& b,
                            const std::string& where) {
    EXPECT_EQ(a.active, b.active) << where;
    // Once either agent is inactive the remaining fields are not compared; a mismatch in the flag
    // itself has been reported just above.
    if (!a.active || !b.active) return;
    EXPECT_EQ(a.state, b.state) << where;
    EXPECT_EQ(a.partial, b.partial) << where;
    EXPECT_EQ(a.topologyOptTime, b.topologyOptTime) << where;
    EXPECT_EQ(a.nneis, b.nneis) << where;
    EXPECT_EQ(a.desiredSpeed, b.desiredSpeed) << where;
    ExpectSameVec(a.npos, b.npos, where + " npos");
    ExpectSameVec(a.dvel, b.dvel, where + " dvel");
    ExpectSameVec(a.nvel, b.nvel, where + " nvel");
    ExpectSameVec(a.vel, b.vel, where + " vel");
    // Compared byte for byte, padding included, so both sides should be filled from zeroed
    // structs, as with dtCrowdAgentParams p{}.
    EXPECT_EQ(std::memcmp(&a.params, &b.params, sizeof a.params), 0) << where << " params";
    EXPECT_EQ(a.targetState, b.targetState) << where;
    EXPECT_EQ(a.targetReplanTime, b.targetReplanTime) << where;
    ExpectSameVec(a.corridor.getPos(), b.corridor.getPos(), where + " corridor pos");
    ExpectSameVec(a.corridor.getTarget(), b.corridor.getTarget(), where + " corridor target");
    // ASSERT leaves this function when the lengths differ, so the loop below never reads past the
    // shorter path. The caller carries on and has to check for failures itself.
    ASSERT_EQ(a.corridor.getPathCount(), b.corridor.getPathCount()) << where;
    for (int k = 0; k < a.corridor.getPathCount(); ++k)
        EXPECT_EQ(a.corridor.getPath()[k], b.corridor.getPath()[k]) << where << " path " << k;
    ExpectSameVec(a.boundary.getCenter(), b.boundary.getCenter(), where + " boundary");
    EXPECT_EQ(a.boundary.getSegmentCount(), b.boundary.getSegmentCount()) << where;
}

}  // namespace engine::crowdtest
