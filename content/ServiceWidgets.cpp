/*
 * Builds the offer-wall and leaderboard widgets in code and connects them to the components that
 * do the work. Settings are read first and passed to the builders, which copy the values they need
 * into the component, create the panels and buttons, and store the objects the component has to
 * show or fill. Button handlers hold Refs and test them before use, since they run long after the
 * builder has returned. Closing a panel only deactivates it, so the component's links to it stay
 * usable for the next opening.
 */
#include "content/ServiceWidgets.h"

#include "engine/core/Debug.h"
#include "engine/data/Resources.h"
#include "engine/ui/UiFactory.h"
#include "game/services/LeaderBoardScript.h"
#include "game/services/Tarn_OfferWall.h"

namespace game {

using engine::Ref;
using engine::UiFactory;
using engine::UiPlace;

// Each value is taken on its own, so one bad entry leaves the others intact and keeps its own
// default.
ServiceSettings LoadServiceSettings() {
    ServiceSettings settings;
    const auto json = engine::Resources::LoadJson("services");
    if (!json) return settings;  // logged by LoadJson
    const auto leaderboard = json->find("Leaderboard");
    // is_object is tested first, so a file whose top level is a list or a bare value also ends in
    // the error below.
    if (json->is_object() && leaderboard != json->end() && leaderboard->is_string())
        settings.Leaderboard = leaderboard->get<std::string>();
    else
        engine::Debug::LogError(
            "assets/services.json needs \"Leaderboard\": the leaderboard identifier as text.");
    // These two entries are optional: a missing or wrongly typed one is skipped without a log
    // line, unlike the leaderboard identifier.
    if (json->is_object()) {
        const auto seq = json->find("OfferWallSequenceID");
        // Only a whole number is accepted. 7 is taken over, while "7" in quotes or 7.5 leaves the
        // default 0.
        if (seq != json->end() && seq->is_number_integer())
            settings.OfferWallSequenceID = seq->get<int>();
        const auto more = json->find("MoreGamesAddress");
        if (more != json->end() && more->is_string())
            settings.MoreGamesAddress = more->get<std::string>();
    }
    return settings;
}

// The component gets an object of its own beside the two panels, so hiding a panel does not
// deactivate the component.
Tarn_OfferWall* BuildOfferWall(engine::Transform* canvas, const ServiceSettings& settings) {
    auto* wall = engine::GameObject::Create("Tarn_OfferWall")->AddComponent<Tarn_OfferWall>();
    wall->transform()->SetParent(canvas, false);
    wall->SequenceID = settings.OfferWallSequenceID;
    // The wall and the panel are siblings under the canvas, so a button could outlive the
    // component it calls; the handler therefore checks this Ref.
    Ref<Tarn_OfferWall> w = wall;

    auto* panel = UiFactory::CreatePanel(canvas, "OfferWall", {{0, 0}, {520, 300}, {0.5f, 0.5f}},
                                         engine::Color{0.08f, 0.10f, 0.16f, 0.94f});
    engine::Transform* p = panel->transform();
    UiFactory::CreateText(p, "Title", "Free gems", 40, {{0, -20}, {480, 56}, {0.5f, 1.0f}});
    UiFactory::CreateText(p, "Offer", "Watch a video and get 10 gems.", 26,
                          {{0, -90}, {480, 40}, {0.5f, 1.0f}});
    // With centres at -125 and 125 and a width of 230, the two buttons span -240 to -10 and 10 to
    // 240, leaving a gap of 20 inside the 520 wide panel.
    UiFactory::CreateButton(p, "ShowRewardedVideo", "Watch video",
                            {{-125, 90}, {230, 56}, {0.5f, 0}})
        ->onClick.AddListener([w] {
            if (w) w->ShowRewardedVideo();
        });
    // The reward waits for a watched video (RewardedVideoCompleted, a provider's answer); with no
    // provider the watch button says that no video is there.
    engine::Text* noVideo = UiFactory::CreateText(p, "NoVideo", "No video is available right now.",
                                                  22, {{0, -140}, {480, 34}, {0.5f, 1.0f}});
    noVideo->color = engine::Color{1.0f, 0.42f, 0.38f, 1.0f};
    // Hidden from the start and handed to the wall, which needs the object rather than the text to
    // switch it on.
    noVideo->gameObject()->SetActive(false);
    wall->NoVideo = noVideo->gameObject();
    Ref<engine::GameObject> panelObj = panel->gameObject();
    UiFactory::CreateButton(p, "Close", "Not now", {{125, 90}, {230, 56}, {0.5f, 0}})
        ->onClick.AddListener([panelObj] {
            if (panelObj) panelObj->SetActive(false);
        });

    auto* notice =
        UiFactory::CreatePanel(canvas, "RewardCollected", {{0, 0}, {420, 200}, {0.5f, 0.5f}},
                               engine::Color{0.10f, 0.22f, 0.12f, 0.94f});
    UiFactory::CreateText(notice->transform(), "Text", "10 gems collected!", 34,
                          {{0, -30}, {400, 60}, {0.5f, 1.0f}});
    Ref<engine::GameObject> noticeObj = notice->gameObject();
    UiFactory::CreateButton(notice->transform(), "Close", "OK", {{0, 25}, {160, 50}, {0.5f, 0}})
        ->onClick.AddListener([noticeObj] {
            if (noticeObj) noticeObj->SetActive(false);
        });
    // Only the notice is switched off here; the offer panel's active state is not touched.
    notice->gameObject()->SetActive(false);

    // These links are set last, after AddComponent, so code of the component that needs them must
    // not run before this function is done.
    wall->OfferWall = panel->gameObject();
    wall->RewardCollected = notice->gameObject();
    return wall;
}

LeaderBoardScript* BuildLeaderboardButtons(engine::Transform* canvas,
                                           const ServiceSettings& settings) {
    auto* row = UiFactory::CreateRect(canvas, "Leaderboard", {{-20, 20}, {600, 56}, {1, 0}});
    // Here the component sits on the row itself, so it shares the active state and lifetime of its
    // buttons.
    auto* board = row->gameObject()->AddComponent<LeaderBoardScript>();
    board->leaderboard = settings.Leaderboard;
    Ref<LeaderBoardScript> b = board;
    // One row per button: the object name, the caption and the method a click calls. The object
    // names match the method names letter for letter, unusual spelling included, and lookups by
    // name depend on that.
    struct Entry {
        const char* name;
        const char* label;
        void (LeaderBoardScript::*call)();
    };
    const Entry entries[] = {
        {"LogIn", "Sign in", &LeaderBoardScript::LogIn},
        {"OnShowLeaderBoard", "Leaderboard", &LeaderBoardScript::OnShowLeaderBoard},
        {"OnAddScoreToLeaderBorad", "Send score", &LeaderBoardScript::OnAddScoreToLeaderBorad},
    };
    // The centres come out at -200, 0 and 200. With buttons 190 wide this leaves gaps of 10 and
    // covers -295 to 295 of the 600 wide row.
    float x = -200;
    for (const Entry& e : entries) {
        // The handler copies the method pointer out of the entry, because the table is a local
        // that no longer exists when a click arrives.
        UiFactory::CreateButton(row->transform(), e.name, e.label,
                                {{x, 0}, {190, 56}, {0.5f, 0.5f}})
            ->onClick.AddListener([b, call = e.call] {
                if (b) (b.Get()->*call)();
            });
        x += 200;
    }
    // What the buttons answer: the best score with its date, or why there is none.
    auto* panel = UiFactory::CreatePanel(canvas, "LeaderboardPanel", {{0, 0}, {1280, 720}},
                                         engine::Color{0.02f, 0.03f, 0.05f, 0.6f});
    auto* box = UiFactory::CreatePanel(panel->transform(), "LeaderboardBox", {{0, 0}, {640, 300}},
                                       engine::Color{0.10f, 0.13f, 0.22f, 0.95f});
    UiFactory::CreateText(box->transform(), "LeaderboardTitle", "LEADERBOARD", 34,
                          {{0, -30}, {600, 50}, {0.5f, 1.0f}}, engine::TextAnchor::MiddleCenter,
                          engine::Color{1.0f, 0.85f, 0.35f, 1.0f});
    // The text starts empty, and the component keeps the pointer so that it can fill in an answer
    // later.
    board->BoardText =
        UiFactory::CreateText(box->transform(), "LeaderboardText", "", 24, {{0, 10}, {600, 120}});
    Ref<engine::GameObject> panelObj = panel->gameObject();
    UiFactory::CreateButton(box->transform(), "CloseLeaderboard", "OK",
                            {{0, 25}, {180, 50}, {0.5f, 0}})
        ->onClick.AddListener([panelObj] {
            if (panelObj) panelObj->SetActive(false);
        });
    // The box is a child of the panel, so this one switch hides the shade, the box and its
    // contents together.
    panel->gameObject()->SetActive(false);
    board->Board = panel->gameObject();
    return board;
}

}  // namespace game
