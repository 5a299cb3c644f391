// Engine-internal: the OpenGL 3.3 core backend (through libepoxy). Needs a current GL context
// (GlWindow makes one). Opaque meshes draw instanced from one streamed instance buffer; skinned
// meshes, sprites, lines, text and particles from one streamed vertex buffer; the sun's shadow map
// and multisampling follow the quality level; with post-processing on, the 3-D image is drawn in
// half float and goes through one full-screen pass (PostProcessing.h) into the window; the UI's
// ImGui draw lists draw last, unlit, in window pixels. GPU copies of meshes and textures are made
// on first use and freed when the CPU-side resource goes.
#pragma once

#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

#include <string>

// nullptr, with the reason in `error`, when the current context is older than 3.3 or a shader
// does not compile.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error);

}  // namespace engine
