/*
 * Hands each event name to the sink when one is set and otherwise to the analytics service with
 * status Start.
 */
#include "game/frontend/ProgressEvents.h"

#include "game/services/ProgressionEvents.h"

namespace game {

namespace {
ProgressEvents::Sink& Current() {
    static ProgressEvents::Sink sink;
    return sink;
}
}  // namespace

void ProgressEvents::Report(const std::string& name) {
    if (Current())
        Current()(name);
    else
        ProgressionEvents::Report(engine::ProgressionStatus::Start, name);
}

void ProgressEvents::SetSink(Sink sink) {
    Current() = std::move(sink);
}

}  // namespace game
