// The page probe of the browser build: lets the page (and the browser tests) ask the running game
// where things are, so that they can touch them as a player would. It only reads: every press
// still goes through the browser's touch and mouse events, SDL and the game's input path.
//
//   Module.ccall('skirmish_probe', 'string', ['string'], [QUERY])
//
// QUERY, answered with one JSON object:
//   "state"             {"scene":S,"frames":N,"time":T}  (T: unscaled seconds since start)
//   "widget NAME"       {"x":X,"y":Y} the centre of the active widget NAME, in CSS pixels of the
//                       page (origin top left), or {"error":WHY}
//   "cell A|B INDEX"    {"x":X,"y":Y} cell INDEX of that team's grid, or {"error":WHY}
//   "label NAME"        {"text":T} the text of label NAME, or {"error":WHY}
//   "active NAME"       {"active":true|false}
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "content/ScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"

namespace {

// Screen pixels (origin bottom left) to the page's CSS pixels (origin top left).
nlohmann::json PagePoint(const engine::Vector2& p) {
    const float ppp =
        engine::Screen::pixelsPerPoint() > 0 ? engine::Screen::pixelsPerPoint() : 1.0f;
    return {{"x", p.x / ppp}, {"y", (static_cast<float>(engine::Screen::height()) - p.y) / ppp}};
}

nlohmann::json Answer(const std::string& query) {
    std::istringstream words(query);
    std::string verb, name;
    words >> verb;
    std::getline(words >> std::ws, name);
    std::string why;
    if (verb == "state")
        return {{"scene", engine::SceneManager::GetActiveScene().name},
                {"frames", engine::Time::frameCount},
                {"time", engine::Time::realtimeSinceStartup}};
    if (verb == "widget") {
        if (auto p = game::WidgetScreenPoint(name, &why)) return PagePoint(*p);
        return {{"error", why}};
    }
    if (verb == "cell") {
        std::istringstream args(name);
        std::string team;
        int index = -1;
        if (!(args >> team >> index) || (team != "A" && team != "B"))
            return {{"error", "cell needs A or B and an index"}};
        if (auto p = game::CellScreenPoint(team[0], index, &why)) return PagePoint(*p);
        return {{"error", why}};
    }
    if (verb == "label") {
        if (auto text = game::LabelTextOf(name, &why)) return {{"text", *text}};
        return {{"error", why}};
    }
    if (verb == "active") {
        const engine::GameObject* go = engine::GameObject::Find(name);
        return {{"active", go != nullptr && go->activeInHierarchy()}};
    }
    return {{"error", "unknown query '" + verb + "'"}};
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* skirmish_probe(const char* query) {
    static std::string reply;
    reply = Answer(query ? query : "").dump();
    return reply.c_str();
}
