// Base of everything the engine hands out by reference (objects and components), and Ref<T>, the
// non-owning reference game code keeps. A Ref is a generational handle: slot index + generation.
// Once the target is destroyed its slot's generation moves on, so every Ref to it reads empty,
// even after the slot is reused. Cost: one table lookup per dereference, no allocation per Ref.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole process run; never reused.
    int64_t GetInstanceID() const { return instanceId_; }
    uint32_t HandleSlot() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }

    // True once a destroy request was made (the object still exists until the end of the frame).
    bool IsDestroyRequested() const;

protected:
    friend class EngineAccess;
    // Marks the destroy request. The flag lives in the object's handle slot, in room the slot has
    // spare: every object, component and transform is 8 bytes smaller for it.
    void MarkDestroyRequested();

private:
    int64_t instanceId_;
    uint32_t slot_;
    uint32_t generation_;
};

namespace detail {
struct HandleSlot {
    Object* target = nullptr;
    uint32_t generation = 1;
    bool destroyRequested = false;  // of the object in the slot now
};
// The handle table, read inline by every Ref dereference (the hottest call of a battle). Kept in
// step with the table's storage by Object's constructor.
inline HandleSlot* gHandleSlots = nullptr;
inline uint32_t gHandleSlotCount = 0;

// Target of the slot if its generation still matches, else nullptr.
inline Object* ResolveHandle(uint32_t slot, uint32_t generation) {
    if (slot >= gHandleSlotCount) return nullptr;
    const HandleSlot& s = gHandleSlots[slot];
    return s.generation == generation ? s.target : nullptr;
}
}  // namespace detail

inline bool Object::IsDestroyRequested() const {
    return detail::gHandleSlots[slot_].destroyRequested;
}
inline void Object::MarkDestroyRequested() {
    detail::gHandleSlots[slot_].destroyRequested = true;
}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, like assigning a scene reference
        if (target) {
            slot_ = target->HandleSlot();
            generation_ = target->HandleGeneration();
        }
    }
    template <class U>
    Ref(const Ref<U>& other) requires std::is_convertible_v<U*, T*>
        : Ref(static_cast<T*>(other.Get())) {}

    // The target, or nullptr once it has been destroyed (end of the frame of its destroy request).
    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(detail::ResolveHandle(slot_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { slot_ = 0, generation_ = 0; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 = empty
};

}  // namespace engine
