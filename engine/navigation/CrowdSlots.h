// CrowdSlots: adds agents to a Detour crowd without the crowd's own search for a free slot.
//
// dtCrowd::addAgent walks the slots from the first until it meets an unused one, so filling a
// crowd of n agents reads n²/2 agent records (about 1.7 KB apart): at 20,000 units a side that is
// most of a second of set-up. The crowd always takes the lowest unused slot, and every slot below
// the lowest one freed since is in use, so a hint (the lowest slot that may be unused) finds the
// same slot in a few steps. Add() then fills the agent exactly as addAgent does, through the
// crowd's public members; a test holds it to the library's own addAgent field by field.
//
// Every add and removal of the crowd must go through one CrowdSlots, or the hint is wrong.
#pragma once

#include <DetourCrowd.h>

#include <cstdint>

namespace engine::detail {

class CrowdSlots {
public:
    // The slot addAgent would have given, filled as addAgent fills it; -1 when the crowd is full.
    int Add(dtCrowd& crowd, const float* pos, const dtCrowdAgentParams& params);
    void Remove(dtCrowd& crowd, int slot);
    // A new crowd: every slot unused.
    void Reset() { firstMaybeFree_ = 0; }

private:
    int firstMaybeFree_ = 0;  // every slot below it is in use
};

}  // namespace engine::detail
