// Where a block of text sits relative to its reference point (3-D text) or rectangle (UI labels).
// Shared by TextMesh and the UI's Text so that game code can use both in one file.
#pragma once

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace engine
