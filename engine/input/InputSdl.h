// Bridge from SDL events to Input (engine-internal: the platform calls it, game code never does).
// SDL delivers mouse positions in window points with a top-left origin; the bridge converts them
// to drawable pixels with a bottom-left origin using the event's window. Mouse events that SDL
// synthesises from fingers are dropped: fingers arrive as touches and drive the pointer themselves.
#pragma once

namespace engine {
namespace InputSdl {

// `sdlEvent` is a `const SDL_Event*`; events that do not concern input are ignored.
void HandleSdlEvent(const void* sdlEvent);

}  // namespace InputSdl
}  // namespace engine
