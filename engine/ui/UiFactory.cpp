/*
 * Builds each widget as a small tree of objects: Make creates an object on the UI layer, Place or
 * Stretched gives it a rectangle, images and texts follow, and the component that runs the widget
 * goes on the top object. Children are made from back to front, because layout visits them in that
 * order and hit testing walks the result backwards, so a later child is hit before an earlier one.
 * Nothing is kept between calls; the caller gets the component and reaches the object through it.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"

namespace engine {

namespace {

constexpr int kUiLayer = 5;
const Color kPanel{0.16f, 0.18f, 0.22f, 0.92f};
const Color kTrack{0.10f, 0.11f, 0.13f, 1.0f};
const Color kAccent{0.22f, 0.56f, 0.92f, 1.0f};
const Color kKnob{0.92f, 0.93f, 0.95f, 1.0f};

// Adds no RectTransform. Without one, layout lets an object share its parent's rectangle, so the
// callers add one to give it a size of its own. A null parent makes a root object, as for a
// canvas.
GameObject* Make(Transform* parent, std::string name) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->SetLayer(kUiLayer);
    return go;
}

// The anchor doubles as the pivot, so position is the gap between matching points of widget and
// parent. With anchor {1, 0}, position {-20, 20} puts the widget's lower right corner 20 units in
// from the parent's lower right corner on both axes.
RectTransform* Place(GameObject* go, const UiPlace& p) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorsAndPivot(p.anchor);
    rt->sizeDelta = p.size;
    rt->SetAnchoredPosition(p.position);
    return rt;
}

// min and max are fractions of the parent's rectangle, so the child follows when the parent is
// resized; the defaults cover all of it.
RectTransform* Stretched(GameObject* go, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->Stretch(min, max);
    return rt;
}

}  // namespace

// Takes no UiPlace, since layout drives a root canvas's rectangle itself, and for a screen overlay
// also its position, scale and rotation.
Canvas* UiFactory::CreateCanvas(std::string name, Vector2 referenceResolution, int sortingOrder) {
    GameObject* go = Make(nullptr, std::move(name));
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->referenceResolution = referenceResolution;
    c->sortingOrder = sortingOrder;
    return c;
}

RectTransform* UiFactory::CreateRect(Transform* parent, std::string name, UiPlace place) {
    return Place(Make(parent, std::move(name)), place);
}

CanvasGroup* UiFactory::CreatePanel(Transform* parent, std::string name, UiPlace place,
                                    Color background) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    // Without an Image the panel itself is never hit, so a press between its children reaches
    // whatever lies beneath.
    if (background.a > 0.0f) go->AddComponent<Image>()->color = background;
    return go->AddComponent<CanvasGroup>();
}

Text* UiFactory::CreateText(Transform* parent, std::string name, std::string text, int fontSize,
                            UiPlace place, TextAnchor alignment, Color color) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = color;
    return t;
}

Image* UiFactory::CreateImage(Transform* parent, std::string name, Color color, UiPlace place,
                              std::shared_ptr<Sprite> sprite) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

Button* UiFactory::CreateButton(Transform* parent, std::string name, std::string label,
                                UiPlace place) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    go->AddComponent<Image>()->color = kAccent;
    auto* b = go->AddComponent<Button>();
    GameObject* l = Make(go->transform(), "Label");
    Stretched(l);
    auto* t = l->AddComponent<Text>();
    t->text = std::move(label);
    // Half the height, cut to a whole number and at least 10: height 45 gives 22, height 16 gives
    // 10.
    t->fontSize = static_cast<int>(std::max(10.0f, place.size.y * 0.5f));
    t->alignment = TextAnchor::MiddleCenter;
    // The label lies in front of the button's Image over its whole area; leaving it out of hit
    // testing makes the Image the object that is hit.
    t->raycastTarget = false;
    return b;
}

Slider* UiFactory::CreateSlider(Transform* parent, std::string name, float minValue, float maxValue,
                                float value, bool wholeNumbers, UiPlace place) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    GameObject* bg = Make(go->transform(), "Background");
    // The track is the middle half of the height: 20 units of a slider 40 high. The slider's own
    // object has no graphic, so away from the knob only this strip takes presses, which HandlerOf
    // passes up to the slider.
    Stretched(bg, {0, 0.25f}, {1, 0.75f});
    bg->AddComponent<Image>()->color = kTrack;

    GameObject* fillArea = Make(go->transform(), "Fill Area");
    Stretched(fillArea, {0, 0.25f}, {1, 0.75f});
    GameObject* fill = Make(fillArea->transform(), "Fill");
    RectTransform* fillRt = Stretched(fill);
    auto* fillImg = fill->AddComponent<Image>();
    fillImg->color = kAccent;
    fillImg->raycastTarget = false;

    GameObject* area = Make(go->transform(), "Handle Slide Area");
    Stretched(area);
    GameObject* handle = Make(area->transform(), "Handle");
    auto* handleRt = handle->AddComponent<RectTransform>();
    handleRt->pivot = {0.5f, 0.5f};
    handleRt->sizeDelta = {place.size.y, 0};  // as wide as the slider is high, full height
    auto* knob = handle->AddComponent<Image>();
    knob->color = kKnob;

    // The parts and the range are set before the value, so the value is applied last, against its
    // final limits.
    auto* s = go->AddComponent<Slider>();
    s->fillRect = fillRt;
    s->handleRect = handleRt;
    s->targetGraphic = knob;
    s->SetWholeNumbers(wholeNumbers);
    s->SetMinValue(minValue);
    s->SetMaxValue(maxValue);
    s->SetValueWithoutNotify(value);
    return s;
}

Toggle* UiFactory::CreateToggle(Transform* parent, std::string name, std::string label, bool isOn,
                                UiPlace place) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    // The box is a square as high as the whole toggle; the width in place only affects the label.
    float box = place.size.y;
    GameObject* bg = Make(go->transform(), "Background");
    auto* bgRt = bg->AddComponent<RectTransform>();
    bgRt->SetAnchorsAndPivot({0, 0.5f});
    bgRt->sizeDelta = {box, box};
    auto* bgImg = bg->AddComponent<Image>();
    bgImg->color = kTrack;
    GameObject* check = Make(bg->transform(), "Checkmark");
    Stretched(check, {0.2f, 0.2f}, {0.8f, 0.8f});
    auto* checkImg = check->AddComponent<Image>();
    checkImg->color = kAccent;
    checkImg->raycastTarget = false;

    GameObject* l = Make(go->transform(), "Label");
    auto* lrt = Stretched(l);
    // The label starts 8 units right of the box. For a 160 by 40 toggle it is 160 - 48 = 112 wide,
    // and moving its centre right by 24 makes it span 48 to 160. A toggle no wider than its height
    // plus 8 leaves the label no room.
    lrt->sizeDelta = {-(box + 8), 0};
    lrt->SetAnchoredPosition({(box + 8) * 0.5f, 0});
    auto* t = l->AddComponent<Text>();
    t->text = std::move(label);
    t->fontSize = static_cast<int>(std::max(10.0f, box * 0.55f));
    t->alignment = TextAnchor::MiddleLeft;

    auto* tg = go->AddComponent<Toggle>();
    // The checkmark is handed over before the state, so the toggle already has it when isOn is
    // applied.
    tg->graphic = checkImg;
    tg->targetGraphic = bgImg;
    tg->SetIsOnWithoutNotify(isOn);
    return tg;
}

Joystick* UiFactory::CreateJoystick(Transform* parent, std::string name, std::string horizontalAxis,
                                    std::string verticalAxis, UiPlace place) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    go->AddComponent<Image>()->color = {1, 1, 1, 0.18f};
    GameObject* h = Make(go->transform(), "Handle");
    auto* hrt = h->AddComponent<RectTransform>();
    // A fixed size, not a stretched one: a base 100 units wide gets a handle 45 wide.
    hrt->sizeDelta = place.size * 0.45f;
    auto* himg = h->AddComponent<Image>();
    himg->color = {1, 1, 1, 0.6f};
    // Presses on the handle go to the base Image, which sits on the same object as the Joystick.
    himg->raycastTarget = false;
    auto* j = go->AddComponent<Joystick>();
    j->horizontalAxis = std::move(horizontalAxis);
    j->verticalAxis = std::move(verticalAxis);
    j->handle = hrt;
    return j;
}

AxisButton* UiFactory::CreateAxisButton(Transform* parent, std::string name, std::string label,
                                        std::string axis, float value, UiPlace place) {
    GameObject* go = Make(parent, std::move(name));
    Place(go, place);
    go->AddComponent<Image>()->color = kPanel;
    GameObject* l = Make(go->transform(), "Label");
    Stretched(l);
    auto* t = l->AddComponent<Text>();
    t->text = std::move(label);
    // Slightly smaller than on a Button, with the same minimum: height 50 gives 22 here and 25
    // there.
    t->fontSize = static_cast<int>(std::max(10.0f, place.size.y * 0.45f));
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    auto* a = go->AddComponent<AxisButton>();
    a->axis = std::move(axis);
    a->value = value;
    return a;
}

}  // namespace engine
