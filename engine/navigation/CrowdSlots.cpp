/*
 * Takes and gives back agent slots of a Detour crowd, starting each search at a remembered hint.
 * Add() scans upward from the hint and leaves it just past the slot it took; Remove() can only
 * pull it down, so the lowest unused slot is not skipped.
 */
#include "engine/navigation/CrowdSlots.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

namespace engine::detail {

int CrowdSlots::Add(dtCrowd& crowd, const float* pos, const dtCrowdAgentParams& params) {
    const int count = crowd.getAgentCount();
    int idx = std::max(firstMaybeFree_, 0);
    while (idx < count && crowd.getAgent(idx)->active) ++idx;
    firstMaybeFree_ = idx;
    if (idx >= count) return -1;

    // The steps of dtCrowd::addAgent once it has chosen its slot.
    crowd.updateAgentParameters(idx, &params);
    dtCrowdAgent* ag = crowd.getEditableAgent(idx);
    float nearest[3];
    dtPolyRef ref = 0;
    dtVcopy(nearest, pos);
    const dtStatus status = crowd.getNavMeshQuery()->findNearestPoly(
        pos, crowd.getQueryHalfExtents(), crowd.getFilter(ag->params.queryFilterType), &ref,
        nearest);
    // A failed query still takes the slot: the agent stands at the raw position without a polygon
    // and gets the invalid state below.
    if (dtStatusFailed(status)) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVcopy(ag->npos, nearest);
    ag->desiredSpeed = 0;
    ag->state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag->targetState = DT_CROWDAGENT_TARGET_NONE;
    ag->active = true;
    firstMaybeFree_ = idx + 1;
    return idx;
}

void CrowdSlots::Remove(dtCrowd& crowd, int slot) {
    if (slot < 0 || slot >= crowd.getAgentCount()) return;
    crowd.removeAgent(slot);
    // With slots 0 to 9 in use the hint is 10; freeing slot 4 lowers it to 4, and freeing slot 7
    // next leaves it there.
    firstMaybeFree_ = std::min(firstMaybeFree_, slot);
}

}  // namespace engine::detail
