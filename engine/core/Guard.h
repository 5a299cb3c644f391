// GuardCall: runs a callback of game code and turns what it throws into a logged error, so one
// failing behaviour, routine or tween callback never stops the frame. The template form costs no
// std::function: the engine's per-object loops call it for every object every frame.
// Engine::Guard is the same for callers that hold a std::function.
#pragma once

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

template <class F>
inline void GuardCall(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(what) + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string(what) + ": unknown exception");
    }
}

}  // namespace engine
