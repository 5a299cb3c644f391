/*
 * Collects the level buttons from the panels, sorts them by number and wires each to start the
 * level at its sorted position. The set-up runs in one order: progress is loaded, buttons are
 * collected, then they are marked, and only then can the screen page to the newest open one.
 * Paging shares `index`, the highlighted button, and shifts the panel at `current` by one fixed
 * step per button. Choosing a level or going back hands the target scene to `load_`, which
 * OnUpdate ticks each frame.
 */
#include "game/frontend/Tarn_LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/services/ProgressionEvents.h"
#include "game/services/Tarn_AdsManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

// The whole name must parse as an int: "10" gives 10, while "10a" fails because parsing stops
// before the end, and a number too large for an int fails through the error code.
bool LevelNumberOf(const std::string& name, int& out) {
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, out);
    return ec == std::errc() && p == end && !name.empty();
}

}  // namespace

void Tarn_LevelSelection::OnStart() {
    ProgressionEvents::LevelSelection();
    load_.LoadingScreen = LoadingScreen;
    load_.FillBar = FillBar;
    load_.Reset();
    // Time scale and listener pause are global, so values left by the previous scene would
    // otherwise carry over here.
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetPause(false);
    // Must come before MarkLevels, because IsOpen reads SaveData::Instance.
    Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized);
    if (CollectButtons()) {
        MarkLevels();
        if (OpenAtNewest) {
            // The last interactable button wins; with none open the screen stays at position 0.
            int newest = 0;
            for (size_t i = 0; i < LevelButtons.size(); ++i)
                if (LevelButtons[i] && LevelButtons[i]->interactable) newest = static_cast<int>(i);
            PageTo(newest);
        }
    }
    Tarn_AdsManager::ShowInterstitial(SequenceID, "Level Selection");
    Tarn_AdsManager::ShowBanner(0, "MainMenu");
}

bool Tarn_LevelSelection::CollectButtons() {
    struct Numbered {
        int Number;
        engine::Button* Button;
    };
    std::vector<Numbered> found;
    for (const auto& panel : LevelsPanel) {
        engine::GameObject* go = panel.Get();
        if (!go) continue;
        for (engine::Button* b : go->GetComponentsInChildren<engine::Button>()) {
            int n = 0;
            if (!LevelNumberOf(b->gameObject()->name, n)) {
                engine::Debug::LogError("Level button \"" + b->gameObject()->name +
                                        "\" is not named by its level number; the level buttons "
                                        "are not set up.");
                return false;
            }
            found.push_back({n, b});
        }
    }
    // Sorting by value puts "2" before "10", which a text sort would not. Equal numbers keep the
    // order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const Numbered& a, const Numbered& b) { return a.Number < b.Number; });
    LevelButtons.clear();
    for (size_t i = 0; i < found.size(); ++i) {
        engine::Button* b = found[i].Button;
        LevelButtons.emplace_back(b);
        engine::Ref<Tarn_LevelSelection> self = this;
        // The level comes from the position, not the name: buttons named 1, 2 and 5 play levels 1,
        // 2 and 3.
        const int level = static_cast<int>(i) + 1;
        b->onClick.AddListener([self, level] {
            if (self) self->PlayLevel(level);
        });
        b->onClick.AddListener([self] {
            if (!self) return;
            if (engine::AudioSource* click = self->ButtonClick.Get(); click && self->ClickClip)
                click->PlayOneShot(self->ClickClip);
        });
    }
    levelButtonsCache = LevelButtons;
    return true;
}

// Position is zero-based while the saved Level counts from 1, so a saved Level of 3 opens
// positions 0 to 2. PlayableLevels caps both modes, and without save data only the first level can
// be open.
bool Tarn_LevelSelection::IsOpen(int position) const {
    const int saved = SaveData::Instance ? SaveData::Instance->Level : 1;
    if (Locked) return position < saved && position < PlayableLevels;
    return position < PlayableLevels;
}

void Tarn_LevelSelection::Mark(engine::Button& button, bool open) const {
    button.interactable = open;
    engine::Transform* t = button.transform();
    // The lock picture sits on the first child; a button without children only changes its
    // interactable state.
    if (t->childCount() == 0) return;
    if (auto* image = t->GetChild(0)->gameObject()->GetComponent<engine::Image>())
        image->sprite = open ? UnlockedSprite : LockedSprite;
}

void Tarn_LevelSelection::MarkLevels() {
    for (size_t i = 0; i < LevelButtons.size(); ++i)
        if (engine::Button* b = LevelButtons[i].Get()) Mark(*b, IsOpen(static_cast<int>(i)));
}

void Tarn_LevelSelection::OnUpdate() {
    // Escape is ignored once a load has begun, so it cannot start a second scene change. Unlike
    // BackBtn, it switches scenes directly, without the loading bar.
    if (engine::Input::GetKey(engine::KeyCode::Escape) && !load_.Loading()) {
        engine::SceneManager::LoadScene(SceneName(PreviousScene));
        return;
    }
    load_.Tick();
}

void Tarn_LevelSelection::PlayLevel(int level) {
    GameManager& gm = GameManager::Instance();
    // The game state is written before the load begins, so the next scene finds the chosen level,
    // counted from 1.
    gm.CurrentLevel = level;
    gm.SessionStatus = 1;
    load_.Begin(NextScene);
}

void Tarn_LevelSelection::BackBtn() {
    load_.Begin(PreviousScene);
}

// Positions out of range are ignored, so callers may pass `index` even when there are no buttons.
void Tarn_LevelSelection::Highlight(int at, float scale) {
    if (at < 0 || at >= static_cast<int>(LevelButtons.size())) return;
    if (engine::Button* b = LevelButtons[static_cast<size_t>(at)].Get())
        engine::Tweens::Scale(b->transform(), engine::Vector3(scale), kPageSeconds);
}

void Tarn_LevelSelection::PageTo(int at) {
    const int n = static_cast<int>(LevelButtons.size());
    if (n == 0) return;
    at = std::clamp(at, 0, n - 1);
    Highlight(index, 1.0f);
    if (current >= 0 && current < static_cast<int>(LevelsPanel.size()))
        if (engine::GameObject* panel = LevelsPanel[static_cast<size_t>(current)].Get()) {
            engine::Transform* t = panel->transform();
            engine::Vector3 p = t->localPosition();
            // The shift is relative to the old `index`, so it must be computed before `index`
            // changes: from 0 to 4 the panel moves 1152 units left, from 4 to 1 it moves 864
            // right.
            p.x -= kPageStep * static_cast<float>(at - index);
            t->SetLocalPosition(p);
        }
    index = at;
    Highlight(index, 1.2f);
    if (engine::Button* left = Left.Get()) left->interactable = index > 0;
    if (engine::Button* right = Right.Get()) right->interactable = index < n - 1;
}

void Tarn_LevelSelection::ShowNext() {
    if (engine::Button* left = Left.Get()) left->interactable = true;
    Highlight(index, 1.0f);
    ++index;
    // True on the last button: with six buttons, index 5 exceeds 4. The cast to int keeps the
    // subtraction from wrapping when the list is empty.
    if (index > static_cast<int>(LevelButtons.size()) - 2)
        if (engine::Button* right = Right.Get()) right->interactable = false;
    Highlight(index, 1.2f);
    if (current >= 0 && current < static_cast<int>(LevelsPanel.size()))
        if (engine::GameObject* panel = LevelsPanel[static_cast<size_t>(current)].Get()) {
            engine::Transform* t = panel->transform();
            engine::Tweens::MoveLocalX(t, t->localPosition().x - kPageStep, kPageSeconds)
                .SetEase(engine::Ease::InOutBounce);
        }
}

// Mirrors ShowNext: a step back means there is a next button again, so Right is enabled, and Left
// is disabled on reaching position 0.
void Tarn_LevelSelection::ShowPrevious() {
    if (engine::Button* right = Right.Get()) right->interactable = true;
    Highlight(index, 1.0f);
    --index;
    if (index <= 0)
        if (engine::Button* left = Left.Get()) left->interactable = false;
    Highlight(index, 1.2f);
    if (current >= 0 && current < static_cast<int>(LevelsPanel.size()))
        if (engine::GameObject* panel = LevelsPanel[static_cast<size_t>(current)].Get()) {
            engine::Transform* t = panel->transform();
            engine::Tweens::MoveLocalX(t, t->localPosition().x + kPageStep, kPageSeconds)
                .SetEase(engine::Ease::InOutBounce);
        }
}

}  // namespace game
