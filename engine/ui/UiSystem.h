// UiSystem: the service that lays out every canvas, finds what a finger touches and sends the
// presses, drags, releases and clicks to the widgets. It runs at the start of the frame, right
// after input is read, so click actions run before any behaviour's update of that frame.
//
// Layout: every active canvas is walked depth-first; each object's rectangle is placed inside its
// parent's (RectTransform), its Transform gets the resulting position, and the panel groups above
// it are combined. The walk gives the draw order: later objects are drawn over earlier ones, and
// hit testing goes the other way (topmost first). Objects under a canvas without a RectTransform
// take their parent's rectangle.
//
// Pointers: the mouse and every finger are separate pointers, so two thumbs can hold two joysticks.
// A press goes to the topmost raycast target's nearest widget (itself or an ancestor); that widget
// then gets the drags and the release even when the finger leaves it, and a click when the finger
// is lifted over it. A press on the interface that reaches no interactable widget is swallowed.
//
// Cost: one walk of the canvases per frame (and one more to draw), about 1 us per UI object.
#pragma once

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

class Canvas;
class Selectable;
class Graphic;
class GameObject;

// The UI components of one object, sorted out once and kept while its component list stays the
// same (dynamic casts over every component of every UI object each frame would cost more than the
// rest of the layout).
struct UiParts {
    std::vector<int64_t> ComponentIds;
    RectTransform* Rect = nullptr;
    std::vector<Graphic*> Graphics;
    std::vector<Selectable*> Selectables;
    bool HasGroup = false;
    uint64_t SeenInPass = 0;
    size_t Node = 0;  // index into the node list of pass SeenInPass
};

// One object of a canvas as the last layout pass placed it. Valid until the next pass.
struct UiNode {
    GameObject* Object = nullptr;
    RectTransform* Rect = nullptr;  // may be null
    const Canvas* RootCanvas = nullptr;
    Matrix4 World{1.0f};  // rectangle space -> window pixels (screen space) or the 3-D world
    UiRect Local;         // the rectangle in its own space
    CanvasGroup::State Group;
    bool WorldSpace = false;
    const UiParts* Parts = nullptr;
};

class UiSystem final : public EngineService {
public:
    static constexpr int kOrder = -900;
    UiSystem();
    int Order() const override { return kOrder; }
    void BeginFrame() override;
    void OnSceneUnloaded() override;

    static UiSystem& Get();

    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    // Canvas::SetRenderMode: the canvas changed between screen and world space.
    void CanvasModeChanged(Canvas* c);

    // Re-runs the layout pass now (the frame does it by itself; tests call it after changes).
    // World-space canvases take no touches, so the pass at the start of the frame leaves them to
    // the draw pass (withWorldSpace false): headless battles with a badge on every unit stay cheap.
    void Layout(bool withWorldSpace = true);
    // The view the next layouts draw world-space canvases in (the main camera; nullptr: none).
    // Canvases it cannot show are left out of the pass: behind it, off screen, beyond their
    // cullDistance, or smaller than `minPixels` across. Canvases that face the camera are turned
    // to it here, once per drawn frame, instead of by a component every game frame.
    void SetWorldView(const Camera* camera, float minPixels);
    // World-space canvases the last layout left out.
    int culledCanvases() const { return culled_; }
    const std::vector<UiNode>& Nodes() const { return nodes_; }
    const UiNode* NodeOf(const GameObject* go) const;
    // The point in `go`'s rectangle space under a screen point; false when `go` was not laid out.
    bool ScreenToLocal(const GameObject* go, Vector2 screen, Vector2& local) const;

    // Window pixel (bottom-left origin) at the centre of `go`'s rectangle after a fresh layout, for
    // scripted clicks in tests and demos; nothing when `go` is not on an active screen-space
    // canvas.
    std::optional<Vector2> ScreenCenterOf(const GameObject* go);

    // Raycast targets under a screen point, topmost first (only those that block raycasts).
    std::vector<GameObject*> RaycastAll(Vector2 screen) const;
    GameObject* Raycast(Vector2 screen) const;

    GameObject* Selected() const;
    void SetSelected(GameObject* go);

    bool overlayVisible = false;  // the F1 debug overlay

private:
    struct Press {
        Ref<Selectable> Target;
        Vector2 PressPosition{0, 0};
    };
    void ProcessPointers();
    void Visit(GameObject* go, const Canvas* root, const Matrix4& parentWorld,
               const UiRect& parentRect, CanvasGroup::State group, bool worldSpace);
    Selectable* HandlerOf(GameObject* hit) const;
    const UiParts& PartsOf(const GameObject& go);
    void PushNode(UiNode n);

    bool Holds(const Canvas* c) const;
    void CloseGaps();  // drops the entries of unregistered canvases, keeping the order

    // Registration order; null: unregistered since the last layout pass.
    std::vector<Canvas*> canvases_;
    std::vector<uint8_t> worldSpace_;  // beside canvases_: its canvas is world-space
    size_t unregistered_ = 0;          // null entries in canvases_
    std::vector<UiNode> nodes_;
    // Scratch of the layout pass, kept so a warm pass allocates nothing.
    std::vector<size_t> candidates_;               // canvases that may be roots of this pass
    std::vector<const GameObject*> canvasOwners_;  // sorted: objects with an enabled canvas
    std::vector<std::pair<int, size_t>> roots_;    // (sorting order, registration index)
    std::unordered_map<int64_t, UiParts> parts_;   // by object instance id (never reused)
    uint64_t pass_ = 0;
    struct WorldView {
        bool Valid = false;
        Matrix4 ViewProjection{1.0f};
        Vector3 Position{0.0f}, Forward{0, 0, 1};
        Quaternion Rotation{1, 0, 0, 0};
        float PixelsPerUnit = 1.0f;  // at distance 1 (perspective) or anywhere (orthographic)
        bool Orthographic = false;
        float MinPixels = 0.0f;
    } view_;
    int culled_ = 0;
    // True when the view cannot show the canvas whose root matrix is `world`.
    bool OutOfView(const Canvas& c, const Matrix4& world) const;
    // A canvas that faces the camera: `world` turned to the view, keeping position and scale.
    void TurnToView(const Canvas& c, Matrix4& world) const;
    std::map<int, Press> presses_;  // by pointer id
    Ref<GameObject> selected_;
};

}  // namespace engine
