// Engine-internal: the lists of live cameras, lights and renderers the render system draws.
// Components add themselves when enabled on an active object and leave when disabled or
// destroyed. The registry outlives Engine::Reset (it is not a service), so components that go
// away during a reset never touch a destroyed service. Removal swaps with the last entry: O(1).
#pragma once

#include <vector>

namespace engine {

class Renderer;
class Camera;
class Light;
class DrawGroup;

struct RenderRegistry {
    // Renderers drawn one by one; the members of a draw group are listed by their group instead.
    std::vector<Renderer*> renderers;
    std::vector<DrawGroup*> groups;  // enabled, unbroken draw groups (any order)
    std::vector<Camera*> cameras;    // in enabling order: Camera::main() is the first tagged one
    std::vector<Light*> lights;

    static RenderRegistry& Get();
    void Add(Renderer* r);
    void Remove(Renderer* r);
    static void AddGroup(DrawGroup* g);
    static void RemoveGroup(DrawGroup* g);
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item) {
        for (T* x : list)
            if (x == item) return;
        list.push_back(item);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item) {
        // Order kept: cameras and lights are few and their order is visible (main camera).
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
    }
};

}  // namespace engine
