/*
 * Keeps a list of scene recipes and swaps the open scene at the end of a frame. The static
 * SceneManager calls look the scene up and leave a request with a per-engine service, which holds
 * the active scene and at most one pending load. `BeginFrame` advances the progress of a
 * background load, and `EndFrame` opens whatever is due: old objects go first, then the active
 * scene changes, then the builder runs. The caller's AsyncOperation and the service share one
 * state object, so progress and results reach the caller without callbacks.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::detail {

// Held by shared pointer from the service and from AsyncOperation handles, so a handle can still
// be read after the load has opened or been replaced. `done` and `abandoned` are end states: the
// service has let go of the load by then.
struct SceneLoadState {
    std::string name;
    int buildIndex = -1;
    bool async = false;
    float elapsed = 0.0f;  // unscaled s since the request, counted from the next frame on
    float progress = 0.0f;
    bool allow = true;
    bool done = false;
    bool abandoned = false;
};

}  // namespace engine::detail

namespace engine {
namespace {

using detail::SceneLoadState;

// Both the cap in `BeginFrame` and the threshold in `EndFrame`; the two must stay equal or a
// background load would never open.
constexpr float kHeldProgress = 0.9f;
// Gives `sceneName` something lasting to refer to when a handle is empty.
const std::string kNoName;

struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder build;
};

// Process-wide, sorted by build index, so registrations outlive Engine::Reset.
std::vector<SceneEntry>& Registry() {
    static std::vector<SceneEntry> registry;
    return registry;
}

// The result points into the registry vector, so it is good only until the next successful
// `Register`.
const SceneEntry* FindByName(std::string_view name) {
    for (const SceneEntry& e : Registry())
        if (e.name == name) return &e;
    return nullptr;
}

const SceneEntry* FindByIndex(int buildIndex) {
    for (const SceneEntry& e : Registry())
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

std::string KnownNames() {
    std::string out;
    for (const SceneEntry& e : Registry()) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out.empty() ? "none" : out;
}

// The per-engine state: the open scene and the pending load.
class SceneService final : public EngineService {
public:
    // Scene loads go last at the end of the frame, after every other service's EndFrame.
    int Order() const override { return 1000; }

    // Progress is recomputed from the elapsed time each frame. With 0.5 s set, 0.25 s gives 0.45
    // and 0.5 s or more gives 0.9. A duration of 0 jumps straight to 0.9, which also avoids
    // dividing by zero.
    void BeginFrame() override {
        if (!pending_ || !pending_->async) return;
        pending_->elapsed += Time::unscaledDeltaTime;
        pending_->progress =
            backgroundSeconds_ > 0.0f
                ? std::min(kHeldProgress, kHeldProgress * pending_->elapsed / backgroundSeconds_)
                : kHeldProgress;
    }

    void EndFrame() override {
        if (!pending_) return;
        // Plain loads skip this test. A new background load has progress 0, so it cannot open
        // before a `BeginFrame` has run.
        if (pending_->async && !(pending_->progress >= kHeldProgress && pending_->allow)) return;
        // The slot is emptied before opening, so a load requested by an OnDestroy hook or by the
        // builder becomes the next pending one instead of being wiped out here.
        std::shared_ptr<SceneLoadState> load = std::move(pending_);
        pending_.reset();
        Open(*load);
    }

    // Replaces whatever is pending, with one exception: a background request for the scene already
    // loading in the background joins that load and keeps its progress. A plain load of the same
    // scene also takes over, without a warning, and the older handle becomes abandoned.
    std::shared_ptr<SceneLoadState> Request(const SceneEntry& entry, bool async) {
        if (pending_) {
            if (async && pending_->async && pending_->name == entry.name) return pending_;
            if (pending_->name != entry.name)
                Debug::LogWarning("Scene load of \"" + pending_->name +
                                  "\" replaced by a load of \"" + entry.name +
                                  "\" before it opened");
            pending_->abandoned = true;
        }
        // A fresh state, never a reused one, because older handles still point at the abandoned
        // one.
        pending_ = std::make_shared<SceneLoadState>();
        pending_->name = entry.name;
        pending_->buildIndex = entry.buildIndex;
        pending_->async = async;
        return pending_;
    }

    const Scene& Active() const { return active_; }
    bool Loading() const { return pending_ != nullptr; }
    float backgroundSeconds_ = 0.5f;

private:
    void Open(SceneLoadState& load) {
        // Looked up again by name because the entry may have been replaced since the request; the
        // builder registered now is the one that runs.
        const SceneEntry* entry = FindByName(load.name);
        if (!entry) {  // cannot happen today (no unregistering), but never build a stale recipe
            Debug::LogError("Scene \"" + load.name +
                            "\" is no longer registered; nothing was loaded");
            load.abandoned = true;
            return;
        }
        // Copy: hooks and builders may register scenes, which moves registry entries.
        SceneBuilder build = entry->build;
        // Also copied before the destroy step, since `entry` may dangle once hooks have run.
        Scene next{entry->name, entry->buildIndex};
        // The old scene is still the active one while its objects hear OnDestroy.
        Engine::Get().DestroySceneObjects();
        // The scene and the flags are set before the builder runs, so code in the builder already
        // sees the new scene as active and the load as done.
        active_ = std::move(next);
        load.progress = 1.0f;
        load.done = true;
        std::string what = "building scene \"" + active_.name + "\"";
        Engine::Guard(what.c_str(), build);
    }

    Scene active_;
    std::shared_ptr<SceneLoadState> pending_;
};

// The service belongs to the current engine, unlike the registry, so the open scene and pending
// load do not outlive it.
SceneService& Service() {
    return Engine::Get().Service<SceneService>();
}

// `what` is the name of the public call, so the error tells the user which one failed.
const SceneEntry* LookUp(std::string_view name, const char* what) {
    const SceneEntry* e = FindByName(name);
    if (!e)
        Debug::LogError(std::string(what) + ": no scene named \"" + std::string(name) +
                        "\" is registered (known: " + KnownNames() +
                        "); register it with SceneManager::Register");
    return e;
}

const SceneEntry* LookUp(int buildIndex, const char* what) {
    const SceneEntry* e = FindByIndex(buildIndex);
    if (!e)
        Debug::LogError(std::string(what) + ": no scene has build index " +
                        std::to_string(buildIndex) + " (known: " + KnownNames() + ")");
    return e;
}

}  // namespace

// --- AsyncOperation ---

float AsyncOperation::progress() const {
    return state_ ? state_->progress : 0.0f;
}
bool AsyncOperation::isDone() const {
    return state_ && state_->done;
}
// An empty handle answers false here, although a real load starts out allowed.
bool AsyncOperation::allowSceneActivation() const {
    return state_ && state_->allow;
}
// Only stores the wish; `EndFrame` reads it, so allowing a load that waits at 0.9 opens it at the
// end of the frame. It has no effect on an empty handle or after the scene has opened.
void AsyncOperation::SetAllowSceneActivation(bool allow) {
    if (state_) state_->allow = allow;
}
const std::string& AsyncOperation::sceneName() const {
    return state_ ? state_->name : kNoName;
}
bool AsyncOperation::isAbandoned() const {
    return state_ && state_->abandoned;
}

// --- registry ---

bool SceneManager::Register(std::string name, int buildIndex, SceneBuilder build) {
    if (name.empty()) {
        Debug::LogError("SceneManager::Register: a scene needs a name");
        return false;
    }
    if (buildIndex < 0) {
        Debug::LogError("SceneManager::Register: scene \"" + name + "\" has build index " +
                        std::to_string(buildIndex) + "; build indices start at 0");
        return false;
    }
    if (!build) {
        Debug::LogError("SceneManager::Register: scene \"" + name + "\" has no builder");
        return false;
    }
    auto& reg = Registry();
    const SceneEntry* other = FindByIndex(buildIndex);
    // The same name on the same index is a replacement, not a clash. All checks come before the
    // first change, so a refused call leaves the registry as it was.
    if (other && other->name != name) {
        Debug::LogError("SceneManager::Register: build index " + std::to_string(buildIndex) +
                        " is already used by scene \"" + other->name + "\"; give \"" + name +
                        "\" another index");
        return false;
    }
    // Drops the scene's earlier entry, which may sit at another index. This must come before the
    // search below, because erasing would invalidate `at`.
    std::erase_if(reg, [&](const SceneEntry& e) { return e.name == name; });
    // Finds the first entry with an index not below the new one, which keeps the list sorted:
    // adding 3 to 0, 2, 5 inserts it before 5.
    auto at = std::lower_bound(reg.begin(), reg.end(), buildIndex,
                               [](const SceneEntry& e, int i) { return e.buildIndex < i; });
    reg.insert(at, SceneEntry{std::move(name), buildIndex, std::move(build)});
    return true;
}

bool SceneManager::Exists(std::string_view name) {
    return FindByName(name) != nullptr;
}

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> names;
    for (const SceneEntry& e : Registry()) names.push_back(e.name);
    return names;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Registry().size());
}

// --- loading ---

bool SceneManager::LoadScene(std::string_view name) {
    const SceneEntry* e = LookUp(name, "LoadScene");
    if (!e) return false;
    Service().Request(*e, false);
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const SceneEntry* e = LookUp(buildIndex, "LoadScene");
    if (!e) return false;
    Service().Request(*e, false);
    return true;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) {
    const SceneEntry* e = LookUp(name, "LoadSceneAsync");
    // An empty handle tells the caller that the load was refused; the error is already logged.
    if (!e) return {};
    return AsyncOperation(Service().Request(*e, true));
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex) {
    const SceneEntry* e = LookUp(buildIndex, "LoadSceneAsync");
    if (!e) return {};
    return AsyncOperation(Service().Request(*e, true));
}

bool SceneManager::ReloadActiveScene() {
    const Scene& active = Service().Active();
    if (!active.IsValid()) {
        Debug::LogError("ReloadActiveScene: no scene is open yet; load one by name first");
        return false;
    }
    // The view into the active scene's name is enough, since `LoadScene` only files a request and
    // the active scene does not change until the end of the frame.
    return LoadScene(std::string_view(active.name));
}

Scene SceneManager::GetActiveScene() {
    return Service().Active();
}

bool SceneManager::IsLoading() {
    return Service().Loading();
}

void SceneManager::SetBackgroundLoadSeconds(float seconds) {
    // Negative values and NaN become 0. A load already under way is affected too, because its
    // progress is worked out anew each frame: at 0.25 s elapsed, going from 0.5 s to 1 s drops it
    // from 0.45 to 0.225.
    Service().backgroundSeconds_ = seconds > 0.0f ? seconds : 0.0f;
}

float SceneManager::BackgroundLoadSeconds() {
    return Service().backgroundSeconds_;
}

}  // namespace engine
