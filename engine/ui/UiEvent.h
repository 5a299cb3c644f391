// UiEvent: the list of actions a widget runs when it is clicked or changes (a button's onClick, a
// slider's onValueChanged). Actions run in the order they were added. Invoke() works on a snapshot:
// an action may add or remove actions (even all of them, as the upgrade button does when it
// re-binds itself) and the change applies from the next Invoke on. An exception thrown by one
// action is logged and the others still run.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Action = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Action action) {
        if (!action) return 0;
        actions_.push_back({++lastId_, std::move(action)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(actions_, [id](const Entry& e) { return e.Id == id; });
    }
    void RemoveAllListeners() { actions_.clear(); }
    int listenerCount() const { return static_cast<int>(actions_.size()); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = actions_;
        for (const Entry& e : snapshot) Engine::Guard("UI action", [&] { e.Fn(args...); });
    }

private:
    struct Entry {
        int Id;
        Action Fn;
    };
    std::vector<Entry> actions_;
    int lastId_ = 0;
};

}  // namespace engine
