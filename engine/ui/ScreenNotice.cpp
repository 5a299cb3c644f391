/*
 * Holds one process-wide text function and paints its current answer as a centred, wrapped block
 * on a band at the bottom of the window. Draw must run between ImGui's NewFrame and Render, since
 * it adds to that frame's foreground list.
 */
#include "engine/ui/ScreenNotice.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

std::function<std::string()>& Source() {
    static std::function<std::string()> source;
    return source;
}

constexpr float kPixels = 22.0f;
constexpr float kMargin = 10.0f;

}  // namespace

void ScreenNotice::SetSource(std::function<std::string()> source) {
    Source() = std::move(source);
}

std::string ScreenNotice::Text() {
    std::string text;
    // If the source throws, text stays empty and Draw shows nothing.
    if (Source()) Engine::Guard("screen notice", [&] { text = Source()(); });
    return text;
}

void ScreenNotice::Draw() {
    const std::string text = Text();
    if (text.empty()) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImFont* font = UiFonts::Pick(kPixels);
    const float wrap = std::max(100.0f, display.x - 4.0f * kMargin);
    const ImVec2 size = font->CalcTextSizeA(kPixels, 1e30f, wrap, text.c_str());
    // 22 pixels of text in a window 720 high give top = 720 - 22 - 30 = 668; the band ends at 710.
    const float top = display.y - size.y - 3.0f * kMargin;
    list->AddRectFilled(ImVec2(kMargin, top), ImVec2(display.x - kMargin, display.y - kMargin),
                        IM_COL32(90, 12, 12, 225), 6.0f);
    const float left = std::max(2.0f * kMargin, (display.x - size.x) * 0.5f);
    list->AddText(font, kPixels, ImVec2(left, top + kMargin), IM_COL32(255, 255, 255, 255),
                  text.c_str(), nullptr, wrap);
}

}  // namespace engine
