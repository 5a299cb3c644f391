/*
 * Looks up a controller's states and triggers by name, checks that its references resolve, and
 * keeps finished controllers in one process-wide map. Register runs Validate first and stores only
 * a controller without problems; the stored object is const and shared, so whoever holds an older
 * one keeps it after a replacement. Soldier builds its controller on the first call and enters it
 * in the same map itself, so Find does not create it.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <map>

#include "engine/core/Debug.h"

namespace engine {

// Scans from the front, so the first of several equal names wins; Validate depends on that to spot
// duplicates.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::HasTrigger(std::string_view name) const {
    return std::find(Triggers.begin(), Triggers.end(), name) != Triggers.end();
}

std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> problems;
    const std::string who = "Animator controller \"" + Name + "\": ";
    if (States.empty()) problems.push_back(who + "has no state.");
    for (size_t i = 0; i < States.size(); ++i) {
        const AnimatorState& s = States[i];
        // A repeated name resolves to its earlier index: with "Idle" at 0 and 3, FindState returns
        // 0, so only the state at 3 is reported.
        if (FindState(s.Name) != static_cast<int>(i))
            problems.push_back(who + "state \"" + s.Name + "\" is defined twice.");
        // Written as a negated comparison so that a NaN length is reported too; `Length <= 0`
        // would let it through.
        if (!(s.Length > 0.0f))
            problems.push_back(who + "state \"" + s.Name + "\" needs a length above 0.");
        if (!s.Next.empty() && FindState(s.Next) < 0)
            problems.push_back(who + "state \"" + s.Name + "\" ends in unknown state \"" + s.Next +
                               "\".");
    }
    for (const AnimatorTransition& t : Transitions) {
        if (FindState(t.To) < 0)
            problems.push_back(who + "a transition goes to unknown state \"" + t.To + "\".");
        if (!t.From.empty() && FindState(t.From) < 0)
            problems.push_back(who + "a transition leaves unknown state \"" + t.From + "\".");
        if (!HasTrigger(t.Trigger))
            problems.push_back(who + "a transition uses undeclared trigger \"" + t.Trigger + "\".");
    }
    return problems;
}

namespace {
// Built on first use, so it is ready even when called during static initialisation; std::less<>
// lets Find search by string_view without building a string.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> r;
    return r;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllers::Register(
    AnimatorController controller) {
    const std::vector<std::string> problems = controller.Validate();
    if (!problems.empty()) {
        for (const std::string& p : problems) Debug::LogError(p);
        return nullptr;
    }
    auto shared = std::make_shared<const AnimatorController>(std::move(controller));
    // The key comes from the shared object because `controller` has already been moved from.
    Registry()[shared->Name] = shared;
    return shared;
}

std::shared_ptr<const AnimatorController> AnimatorControllers::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatorController> AnimatorControllers::Soldier() {
    // The initialiser runs once, so every call returns this same object, even after Register has
    // put another controller under the name.
    static const std::shared_ptr<const AnimatorController> soldier = [] {
        AnimatorController c;
        c.Name = "Soldier";
        c.States = {
            {"Idle", PoseKind::Idle, 2.0f, true, ""},
            {"Chase", PoseKind::Run, 0.6f, true, ""},
            {"Walk", PoseKind::Walk, 1.0f, true, ""},
            {"Attack", PoseKind::Strike, 0.5f, false, "Idle"},
            {"Attack2", PoseKind::Thrust, 0.5f, false, "Idle"},
            {"Damage", PoseKind::Flinch, 0.3f, false, "Idle"},
            {"Death", PoseKind::Fall, 0.8f, false, ""},
        };
        c.Triggers = {"Damage", "Death"};
        // A new "Damage" during "Damage" restarts the flinch, while listing "Death" as an
        // exception in both rows keeps a dead unit down and its fall from restarting.
        c.Transitions = {
            {"", "Damage", "Damage", {"Death"}, true},
            {"", "Death", "Death", {"Death"}, false},
        };
        auto shared = std::make_shared<const AnimatorController>(std::move(c));
        Registry()[shared->Name] = shared;
        return shared;
    }();
    return soldier;
}

}  // namespace engine
