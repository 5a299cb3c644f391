#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawSystem.h"

namespace engine {

namespace {

Matrix4 LocalMatrix(const Transform& t) {
    Matrix4 m = glm::translate(Matrix4(1.0f), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

bool HasRaycastTarget(const UiParts& parts) {
    for (const Graphic* g : parts.Graphics)
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem() {
    // Made now rather than from inside a frame phase (creating a service mid-phase is unsafe):
    // input is read before we run, click actions often play sounds, and drawing follows.
    Engine& e = Engine::Get();
    e.Service<InputSystem>();
    e.Service<AudioSystem>();
    e.Service<UiDrawSystem>();
}

UiSystem& UiSystem::Get() {
    return Engine::Get().Service<UiSystem>();
}

bool UiSystem::Holds(const Canvas* c) const {
    return c->uiIndex_ < canvases_.size() && canvases_[c->uiIndex_] == c;
}

void UiSystem::RegisterCanvas(Canvas* c) {
    if (Holds(c)) return;
    c->uiIndex_ = canvases_.size();
    canvases_.push_back(c);
    worldSpace_.push_back(c->renderMode() == RenderMode::WorldSpace);
}

void UiSystem::CanvasModeChanged(Canvas* c) {
    if (Holds(c)) worldSpace_[c->uiIndex_] = c->renderMode() == RenderMode::WorldSpace;
}

void UiSystem::UnregisterCanvas(Canvas* c) {
    // The entry is blanked, not erased (an erase moves every later canvas, once per canvas when a
    // battle's badges go); the next layout pass closes the gaps in one sweep.
    if (Holds(c)) {
        canvases_[c->uiIndex_] = nullptr;
        ++unregistered_;
    }
    c->uiIndex_ = static_cast<size_t>(-1);
    // The nodes may point into the canvas's objects, which are about to go.
    nodes_.clear();
    ++pass_;
}

void UiSystem::OnSceneUnloaded() {
    presses_.clear();
    selected_.Reset();
}

// ---------------------------------------------------------------------------------------------
// Layout.

const UiParts& UiSystem::PartsOf(const GameObject& go) {
    UiParts& p = parts_[go.GetInstanceID()];
    p.SeenInPass = pass_;
    const auto& comps = go.components();
    bool same = p.ComponentIds.size() == comps.size();
    for (size_t i = 0; same && i < comps.size(); ++i)
        same = p.ComponentIds[i] == comps[i]->GetInstanceID();
    if (same) return p;
    p.ComponentIds.clear();
    p.Rect = nullptr;
    p.Graphics.clear();
    p.Selectables.clear();
    p.HasGroup = false;
    for (const auto& c : comps) {
        p.ComponentIds.push_back(c->GetInstanceID());
        Component* raw = c.get();
        if (auto* rt = dynamic_cast<RectTransform*>(raw))
            p.Rect = p.Rect ? p.Rect : rt;
        else if (auto* g = dynamic_cast<Graphic*>(raw))
            p.Graphics.push_back(g);
        else if (auto* s = dynamic_cast<Selectable*>(raw))
            p.Selectables.push_back(s);
        else if (dynamic_cast<CanvasGroup*>(raw))
            p.HasGroup = true;
    }
    return p;
}

void UiSystem::PushNode(UiNode n) {
    // Parts were just looked up for this object in this pass; the node index rides along.
    const_cast<UiParts*>(n.Parts)->Node = nodes_.size();
    nodes_.push_back(n);
}

void UiSystem::CloseGaps() {
    if (unregistered_ == 0) return;
    size_t kept = 0;
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        if (!c) continue;
        c->uiIndex_ = kept;
        worldSpace_[kept] = worldSpace_[i];
        canvases_[kept++] = c;
    }
    canvases_.resize(kept);
    worldSpace_.resize(kept);
    unregistered_ = 0;
}

void UiSystem::SetWorldView(const Camera* camera, float minPixels) {
    view_ = WorldView{};
    if (!camera) return;
    view_.Valid = true;
    view_.ViewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    view_.Position = camera->transform()->position();
    view_.Forward = camera->transform()->forward();
    view_.Rotation = camera->transform()->rotation();
    view_.Orthographic = camera->orthographic;
    const float h = static_cast<float>(std::max(camera->pixelHeight(), 1));
    view_.PixelsPerUnit = camera->orthographic
                              ? h / (2.0f * std::max(camera->orthographicSize, 1e-4f))
                              : h / (2.0f * std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) *
                                                     Mathf::Deg2Rad * 0.5f));
    view_.MinPixels = minPixels;
}

bool UiSystem::OutOfView(const Canvas& c, const Matrix4& world) const {
    if (!view_.Valid) return false;
    const Vector3 p(world[3]);
    const float depth = glm::dot(p - view_.Position, view_.Forward);
    if (!view_.Orthographic && !(depth > 0.0f)) return true;
    if (c.cullDistance > 0.0f && glm::distance(p, view_.Position) > c.cullDistance) return true;
    const UiRect r = c.rect();
    const float across = std::max(r.width, r.height) * glm::length(Vector3(world[0])) *
                         view_.PixelsPerUnit / (view_.Orthographic ? 1.0f : depth);
    if (across < std::max(view_.MinPixels, c.cullPixels)) return true;
    // Off screen by more than its own size (the rectangle may hang off its pivot).
    const Vector4 clip = view_.ViewProjection * Vector4(p, 1.0f);
    if (!(clip.w > 1e-6f)) return false;
    const Vector2 ndc = Vector2(clip) / clip.w;
    const float w = std::max(1.0f, static_cast<float>(Screen::width()));
    const float h = std::max(1.0f, static_cast<float>(Screen::height()));
    return std::abs(ndc.x) > 1.0f + 2.0f * across / w || std::abs(ndc.y) > 1.0f + 2.0f * across / h;
}

void UiSystem::TurnToView(const Canvas& c, Matrix4& world) const {
    if (!view_.Valid || !c.faceCamera) return;
    const Vector3 p(world[3]);
    const Vector3 scale(glm::length(Vector3(world[0])), glm::length(Vector3(world[1])),
                        glm::length(Vector3(world[2])));
    world = glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(view_.Rotation) *
            glm::scale(Matrix4(1.0f), scale);
}

void UiSystem::Layout(bool withWorldSpace) {
    nodes_.clear();
    culled_ = 0;
    ++pass_;
    CloseGaps();
    // Root canvases only (a canvas inside another is laid out as part of it), by sorting order,
    // then registration order. The pass at the start of the frame reads no more of a
    // world-space canvas than its mode (a badge on each of thousands of units).
    candidates_.clear();
    for (size_t i = 0; i < canvases_.size(); ++i) {
        if (!withWorldSpace && worldSpace_[i]) continue;  // without reading the canvas itself
        const Canvas* c = canvases_[i];
        if (!c->isActiveAndEnabled()) continue;
        // Left out before anything else is read: most of an army's badges, from afar. (A
        // nested canvas left out here is still drawn as part of the canvas it sits in.)
        if (worldSpace_[i] && OutOfView(*c, c->transform()->localToWorldMatrix())) {
            ++culled_;
            continue;
        }
        candidates_.push_back(i);
    }
    // A canvas is nested when an ancestor carries an enabled canvas. A few candidates (the
    // screens of a scene) look at their ancestors' components; many (every badge, when drawn)
    // look their ancestors up in a sorted list of canvas objects instead, which costs a sort
    // but no component scan per ancestor.
    constexpr size_t kFewCanvases = 16;
    const bool few = candidates_.size() <= kFewCanvases;
    canvasOwners_.clear();
    if (!few) {
        for (const Canvas* c : canvases_)
            if (c->isActiveAndEnabled()) canvasOwners_.push_back(c->gameObject());
        std::sort(canvasOwners_.begin(), canvasOwners_.end());
    }
    auto carriesCanvas = [&](const GameObject* go) {
        if (!few) return std::binary_search(canvasOwners_.begin(), canvasOwners_.end(), go);
        for (const auto& comp : go->components()) {
            const auto* canvas = dynamic_cast<const Canvas*>(comp.get());
            if (canvas && canvas->isActiveAndEnabled()) return true;
        }
        return false;
    };
    roots_.clear();
    for (size_t i : candidates_) {
        const Canvas* c = canvases_[i];
        bool nested = false;
        for (Transform* t = c->transform()->parent(); t && !nested; t = t->parent())
            nested = carriesCanvas(t->gameObject());
        if (!nested) roots_.emplace_back(c->sortingOrder, i);
    }
    std::sort(roots_.begin(), roots_.end());

    for (const auto& [order, index] : roots_) {
        Canvas* c = canvases_[index];
        GameObject* go = c->gameObject();
        Transform* t = go->transform();
        CanvasGroup::State group = CanvasGroup::Combined(go);
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay) {
            // The canvas covers the window: centre at the window's centre, scaled to it, whatever
            // object it hangs under.
            float s = c->currentScale();
            Vector3 centre{Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f};
            if (const Transform* p = t->parent()) {
                Vector3 ps = p->lossyScale();
                auto safe = [](float v) { return std::abs(v) > 1e-6f ? v : 1.0f; };
                Vector3 local{s / safe(ps.x), s / safe(ps.y), s / safe(ps.z)};
                if (t->localScale() != local) t->SetLocalScale(local);
                if (glm::distance(t->position(), centre) > 1e-3f) t->SetPosition(centre);
                if (Quat::Angle(t->rotation(), Quat::Identity()) > 1e-3f)
                    t->SetRotation(Quat::Identity());
            } else {
                if (t->localPosition() != centre) t->SetLocalPosition(centre);
                if (t->localScale() != Vector3(s, s, s)) t->SetLocalScale({s, s, s});
                if (t->localRotation() != Quat::Identity()) t->SetLocalRotation(Quat::Identity());
            }
            UiRect r = c->rect();
            const UiParts& parts = PartsOf(*go);
            if (parts.Rect) parts.Rect->DriveRect(r);
            Matrix4 world = glm::scale(glm::translate(Matrix4(1.0f), centre), Vector3(s, s, s));
            PushNode({go, parts.Rect, c, world, r, group, false, &parts});
            for (Transform* child : t->children())
                Visit(child->gameObject(), c, world, r, group, false);
        } else {
            Matrix4 world = t->localToWorldMatrix();
            TurnToView(*c, world);
            UiRect r = c->rect();
            const UiParts& parts = PartsOf(*go);
            if (parts.Rect) parts.Rect->DriveRect(r);
            PushNode({go, parts.Rect, c, world, r, group, true, &parts});
            for (Transform* child : t->children())
                Visit(child->gameObject(), c, world, r, group, true);
        }
    }
    // Forget objects that have left every canvas (destroyed, moved out, inactive for a while).
    // Only after a full pass: the input pass leaves world-space canvases out, and sweeping their
    // parts there would rebuild every badge's parts in the draw pass of every frame.
    // Canvases left out by the view keep their parts for when they come back into it.
    if (withWorldSpace && parts_.size() > 2 * nodes_.size() + 8 * static_cast<size_t>(culled_) + 64)
        std::erase_if(parts_, [&](const auto& kv) { return kv.second.SeenInPass != pass_; });
}

void UiSystem::Visit(GameObject* go, const Canvas* root, const Matrix4& parentWorld,
                     const UiRect& parentRect, CanvasGroup::State group, bool worldSpace) {
    if (!go->activeSelf()) return;
    const UiParts& parts = PartsOf(*go);
    RectTransform* rt = parts.Rect;
    UiRect local = parentRect;
    if (rt) {
        rt->Layout(parentRect);
        local = rt->rect();
    } else {
        // No rectangle of its own: it shares its parent's, wherever its Transform puts it.
        Vector3 p = go->transform()->localPosition();
        local = {parentRect.x - p.x, parentRect.y - p.y, parentRect.width, parentRect.height};
    }
    Matrix4 world = parentWorld * LocalMatrix(*go->transform());
    CanvasGroup::State g = parts.HasGroup ? CanvasGroup::Apply(group, *go) : group;
    PushNode({go, rt, root, world, local, g, worldSpace, &parts});
    for (Transform* child : go->transform()->children())
        Visit(child->gameObject(), root, world, local, g, worldSpace);
}

const UiNode* UiSystem::NodeOf(const GameObject* go) const {
    if (!go) return nullptr;
    auto it = parts_.find(go->GetInstanceID());
    if (it == parts_.end() || it->second.SeenInPass != pass_ || it->second.Node >= nodes_.size())
        return nullptr;
    const UiNode& n = nodes_[it->second.Node];
    return n.Object == go ? &n : nullptr;
}

bool UiSystem::ScreenToLocal(const GameObject* go, Vector2 screen, Vector2& local) const {
    const UiNode* n = NodeOf(go);
    if (!n || n->WorldSpace) return false;
    Matrix4 inv = glm::inverse(n->World);
    Vector4 p = inv * Vector4(screen.x, screen.y, 0.0f, 1.0f);
    local = {p.x, p.y};
    return true;
}

std::optional<Vector2> UiSystem::ScreenCenterOf(const GameObject* go) {
    Layout(false);
    const UiNode* n = NodeOf(go);
    if (!n || n->WorldSpace) return std::nullopt;
    Vector2 c = n->Local.center();
    Vector4 p = n->World * Vector4(c.x, c.y, 0.0f, 1.0f);
    return Vector2{p.x, p.y};
}

// ---------------------------------------------------------------------------------------------
// Hit testing.

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 screen) const {
    std::vector<GameObject*> hits;
    for (size_t i = nodes_.size(); i-- > 0;) {
        const UiNode& n = nodes_[i];
        if (n.WorldSpace || !n.Group.BlocksRaycasts || !HasRaycastTarget(*n.Parts)) continue;
        // A zero-size or degenerate (scale 0) rectangle cannot be hit.
        if (std::abs(glm::determinant(Matrix4(n.World))) < 1e-12f) continue;
        Vector2 local;
        if (ScreenToLocal(n.Object, screen, local) && n.Local.Contains(local))
            hits.push_back(n.Object);
    }
    return hits;
}

GameObject* UiSystem::Raycast(Vector2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

Selectable* UiSystem::HandlerOf(GameObject* hit) const {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        std::vector<Selectable*> s;
        t->gameObject()->GetComponents(s);
        for (Selectable* x : s)
            if (x->isActiveAndEnabled()) return x;
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

GameObject* UiSystem::Selected() const {
    return selected_.Get();
}
void UiSystem::SetSelected(GameObject* go) {
    selected_ = go;
}

// ---------------------------------------------------------------------------------------------
// Pointers.

void UiSystem::BeginFrame() {
    if (Input::GetKeyDown(KeyCode::F1)) overlayVisible = !overlayVisible;
    Layout(false);
    ProcessPointers();
}

void UiSystem::ProcessPointers() {
    const auto& pointers = Engine::Get().Service<InputSystem>().Pointers();

    // A held widget that became inert or went away loses its press.
    for (auto it = presses_.begin(); it != presses_.end();) {
        Selectable* s = it->second.Target.Get();
        if (s && s->IsInteractable()) {
            ++it;
            continue;
        }
        if (s) {
            s->AddPress(-1);
            Engine::Guard("UI press cancel", [&] { s->OnPressCancelled(); });
        }
        it = presses_.erase(it);
    }

    for (const InputSystem::Pointer& p : pointers) {
        if (p.Down) {
            GameObject* hit = Raycast(p.Position);
            Selectable* handler = HandlerOf(hit);
            // Pressing anything but the selected widget clears the selection first.
            if (!handler || handler->gameObject() != selected_.Get()) selected_.Reset();
            if (handler && handler->IsInteractable()) {
                selected_ = handler->gameObject();
                presses_[p.Id] = {handler, p.Position};
                handler->AddPress(1);
                PointerEventData e{p.Id, p.Position, p.Position};
                Engine::Guard("UI pointer down", [&] { handler->OnPointerDown(e); });
            }
        }
        auto it = presses_.find(p.Id);
        if (it == presses_.end()) continue;
        Selectable* target = it->second.Target.Get();
        PointerEventData e{p.Id, p.Position, it->second.PressPosition};
        if (!target) {
            presses_.erase(it);
            continue;
        }
        if (p.Held && !p.Down) Engine::Guard("UI drag", [&] { target->OnDrag(e); });
        if (p.Up) {
            presses_.erase(it);
            target->AddPress(-1);
            Engine::Guard("UI pointer up", [&] { target->OnPointerUp(e); });
            // A click needs the finger lifted over the widget it pressed (layout may have moved).
            Layout(false);
            if (HandlerOf(Raycast(p.Position)) == target && target->IsInteractable())
                Engine::Guard("UI click", [&] { target->OnPointerClick(e); });
        }
    }
}

// ---------------------------------------------------------------------------------------------
// EventSystem facade.

GameObject* EventSystem::currentSelectedGameObject() {
    return UiSystem::Get().Selected();
}
void EventSystem::SetSelectedGameObject(GameObject* go) {
    UiSystem::Get().SetSelected(go);
}
bool EventSystem::IsPointerOverGameObject() {
    return UiSystem::Get().Raycast(Input::mousePosition()) != nullptr;
}
GameObject* EventSystem::RaycastTop(Vector2 screenPoint) {
    return UiSystem::Get().Raycast(screenPoint);
}

}  // namespace engine
