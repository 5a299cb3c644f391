// UiFactory: builds the usual widgets as small object trees with sensible looks, for scenes made
// in code. Every widget is pinned by `anchor` (0..1 of its parent; also its pivot), placed at
// `position` from that anchor and `size` big, in canvas units.
//   Button:   Image (raycast target, tinted by state) + child "Label" Text.
//   Slider:   "Background" Image, "Fill Area"/"Fill" Image, "Handle Slide Area"/"Handle" Image.
//   Toggle:   "Background" Image with "Checkmark" Image, and a "Label" Text beside it.
//   Joystick: round-ish base Image with a "Handle" Image; AxisButton: Image + "Label".
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AxisButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

class Transform;

struct UiPlace {
    Vector2 position{0, 0};
    Vector2 size{160, 40};
    Vector2 anchor{0.5f, 0.5f};
};

class UiFactory {
public:
    static Canvas* CreateCanvas(std::string name, Vector2 referenceResolution = {1280, 720},
                                int sortingOrder = 0);
    static RectTransform* CreateRect(Transform* parent, std::string name, UiPlace place);
    // A panel with a panel group; `background` alpha 0 gives no image.
    static CanvasGroup* CreatePanel(Transform* parent, std::string name, UiPlace place,
                                    Color background = {0, 0, 0, 0});
    static Text* CreateText(Transform* parent, std::string name, std::string text, int fontSize,
                            UiPlace place, TextAnchor alignment = TextAnchor::MiddleCenter,
                            Color color = {1, 1, 1, 1});
    static Image* CreateImage(Transform* parent, std::string name, Color color, UiPlace place,
                              std::shared_ptr<Sprite> sprite = nullptr);
    static Button* CreateButton(Transform* parent, std::string name, std::string label,
                                UiPlace place);
    static Slider* CreateSlider(Transform* parent, std::string name, float minValue, float maxValue,
                                float value, bool wholeNumbers, UiPlace place);
    static Toggle* CreateToggle(Transform* parent, std::string name, std::string label, bool isOn,
                                UiPlace place);
    static Joystick* CreateJoystick(Transform* parent, std::string name, std::string horizontalAxis,
                                    std::string verticalAxis, UiPlace place);
    static AxisButton* CreateAxisButton(Transform* parent, std::string name, std::string label,
                                        std::string axis, float value, UiPlace place);
};

}  // namespace engine
