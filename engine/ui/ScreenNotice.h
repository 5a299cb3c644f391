// ScreenNotice: one line the player must not miss (progress that is not being saved, say), shown
// in a dark band along the bottom of the window above every canvas, in every scene, for as long
// as its source has something to say. The game gives the source once; the text is asked for once
// per drawn frame, so it costs one call and, while empty, nothing else. Headless it is never
// drawn, but Text() still says what would be shown.
#pragma once

#include <functional>
#include <string>

namespace engine {

class ScreenNotice {
public:
    // The text to show each frame (empty: nothing is shown). An empty function removes it.
    static void SetSource(std::function<std::string()> source);
    // What the notice says now; empty when there is none.
    static std::string Text();
    // Draws the band into ImGui's foreground list of the frame being built (engine-internal).
    static void Draw();
};

}  // namespace engine
